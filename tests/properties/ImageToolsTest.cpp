#include "properties/ImageTools.h"

#include "properties/ApplyCommands.h"
#include "properties/ToolTesting.h"

namespace {

const QString kFit = QStringLiteral("ID_ChgMag");
const QString kPath = QStringLiteral("ID_DispImg");
const QString kRefer = QStringLiteral("ID_Refer");

class ImageTools : public PropertyToolFixture {
protected:
    std::int16_t Image(std::int32_t y = 30) { return Add(FieldKindCode::Image, 20, y); }
};

TEST_F(ImageTools, TheFitModeShowsAndAppliesItsListIndex) {
    const std::int16_t a = Image();
    const std::int16_t b = Image(60);
    E(a).FitMode = 1;
    E(b).FitMode = 1;
    Select({a, b});
    EXPECT_EQ(Text(kFit), "等倍");
    EXPECT_EQ(Entry(PropCacheEntry::FitMode), Number(1));
    E(b).FitMode = 2;
    Select({a, b});
    EXPECT_EQ(Text(kFit), "");
    EXPECT_FALSE(Entry(PropCacheEntry::FitMode));
    Type(kFit, "変倍");
    ASSERT_TRUE(EditFitMode(t.ctx));
    EXPECT_EQ(E(a).FitMode, 2);
    EXPECT_EQ(E(b).FitMode, 2);
    EXPECT_EQ(Entry(PropCacheEntry::FitMode), Number(2));
    // The digit and an entry with a blank are refused silently.
    for (const char* refused : {"1", "等倍 ", ""}) {
        Type(kFit, refused);
        ASSERT_TRUE(EditFitMode(t.ctx)) << refused;
        EXPECT_EQ(E(a).FitMode, 2) << refused;
        EXPECT_EQ(Text(kFit), "変倍") << refused;
    }
    // The entry shown writes nothing.
    E(a).FitMode = 0;  // behind the tool's back
    Type(kFit, "変倍");
    ASSERT_TRUE(CtlCboFitMode(t.ctx, ToolMode::Apply, {a}));
    EXPECT_EQ(E(a).FitMode, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ImageTools, ThePathToolsGoWithImageSelectionsOnly) {
    const std::int16_t i = Image();
    const std::int16_t s = Add(FieldKindCode::String, 20, 60);
    E(i).DispImage = "/pictures/logo.tif";
    Select({i});
    EXPECT_TRUE(T(kPath).Enabled());
    EXPECT_TRUE(T(kRefer).Enabled());
    EXPECT_TRUE(T(kFit).Enabled());
    EXPECT_EQ(Text(kPath), "/pictures/logo.tif");
    Select({i, s});
    EXPECT_FALSE(T(kPath).Enabled());
    EXPECT_FALSE(T(kRefer).Enabled());
    EXPECT_FALSE(T(kFit).Enabled());
    EXPECT_EQ(Text(kPath), "");
    EXPECT_FALSE(Entry(PropCacheEntry::SrcPath));
    EXPECT_FALSE(Entry(PropCacheEntry::FitMode));
}

TEST_F(ImageTools, APathIsComparedExactlyAndWrittenAsTyped) {
    const std::int16_t a = Image();
    const std::int16_t b = Image(60);
    E(a).DispImage = "/p/Logo.tif";
    E(b).DispImage = "/p/logo.tif";
    Select({a, b});
    EXPECT_EQ(Text(kPath), "");
    EXPECT_FALSE(Entry(PropCacheEntry::SrcPath));
    // Emptying a mixed box changes nothing.
    Type(kPath, "");
    ASSERT_TRUE(EditSrcPath(t.ctx));
    EXPECT_EQ(E(a).DispImage, "/p/Logo.tif");
    EXPECT_EQ(Text(kPath), "");
    // A missing file is stored all the same.
    Type(kPath, "/nowhere/Logo.tif");
    ASSERT_TRUE(EditSrcPath(t.ctx));
    EXPECT_EQ(E(a).DispImage, "/nowhere/Logo.tif");
    EXPECT_EQ(E(b).DispImage, "/nowhere/Logo.tif");
    // Emptying it puts the path back.
    Type(kPath, "");
    ASSERT_TRUE(EditSrcPath(t.ctx));
    EXPECT_EQ(Text(kPath), "/nowhere/Logo.tif");
    // The path shown writes nothing; one differing in case does.
    E(b).DispImage = "/other.tif";  // behind the tool's back
    Type(kPath, "/nowhere/Logo.tif");
    ASSERT_TRUE(EditSrcPath(t.ctx));
    EXPECT_EQ(E(b).DispImage, "/other.tif");
    Type(kPath, "/nowhere/logo.tif");
    ASSERT_TRUE(EditSrcPath(t.ctx));
    EXPECT_EQ(E(b).DispImage, "/nowhere/logo.tif");
    EXPECT_TRUE(Messages().empty());
}

// A path of 128 characters is taken; one of 129 is refused after message
// 1203 and the box shows the path in force: cut short, it would name
// another file.
TEST_F(ImageTools, APathOverTheLimitIsRefusedNotCut) {
    const std::int16_t n = Image();
    E(n).DispImage = "/p/a.tif";
    Select({n});
    const QString longest = "/" + QString(123, u'x') + ".tif";
    ASSERT_EQ(longest.size(), 128);
    Type(kPath, longest);
    ASSERT_TRUE(EditSrcPath(t.ctx));
    EXPECT_EQ(E(n).DispImage, longest);
    EXPECT_TRUE(Messages().empty());
    const QString tooLong = "/" + QString(124, u'y') + ".tif";
    Type(kPath, tooLong);
    ASSERT_TRUE(EditSrcPath(t.ctx));
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{1203});
    EXPECT_EQ(t.messages->Texts()[0], "文字数が制限を越えています。");
    EXPECT_EQ(E(n).DispImage, longest);
    EXPECT_EQ(Text(kPath), longest);
    EXPECT_EQ(Entry(PropCacheEntry::SrcPath), std::optional<PropToolValue>(longest));
}

}  // namespace
