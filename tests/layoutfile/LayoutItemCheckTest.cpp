/*
 * Checks how one value read from a layout file is cleaned and judged by CheckLayoutItem and
 * CheckLayoutItem2. Both strip the value and apply the flag bits for "required" and "config"; only
 * the second also looks at the image file a value names, and can give a reason for refusing it.
 * The first tests need just a context, while the fixture further down adds a fake codec with
 * images described in advance. Output variables are filled with marker values before most calls,
 * which shows whether a call wrote them or left them alone.
 */
#include "fakes/TestContext.h"
#include "fakes/FakeImageCodec.h"
#include "layoutfile/LayoutItemCheck.h"

#include <gtest/gtest.h>

namespace {

// The size has to be given because a plain conversion would stop at the first NUL. It leaves out
// the literal's own terminator: u"a\0b\0\0" with 5 is a, NUL, b, NUL, NUL.
QString Nul(const char16_t* text, qsizetype size) {
    return QString::fromUtf16(text, size);
}

// The cleaning and the required and "config" bits, which both checks share:
// each case runs through CheckLayoutItem and through CheckLayoutItem2 (whose
// reason stays the caller's).
TEST(CheckLayoutItem, BothChecksCleanAndDecideAlike) {
    // Bit 1 refuses a value that is empty after cleaning: three spaces fail with flags 1 and pass
    // as "" with flags 0. Bit 0x200 asks for the text "config", and 0x201 combines both. Spaces
    // and NULs at the end go even when mixed, so "abc", space, NUL, NUL, space becomes "abc". A
    // refused value comes back empty.
    const struct {
        QString value;
        std::int16_t flags;
        bool ok;
        QString result;
    } cases[] = {
        {"  50 ", 1, true, "50"},
        {" x ", 25, true, "x"},
        {"   ", 1, false, ""},
        {"   ", 0, true, ""},
        {"", 1, false, ""},
        {"", 25, false, ""},
        {"x", 29, true, "x"},
        {"300", 289, true, "300"},  // no range check: the reader's business
        {Nul(u"abc \0\0 ", 7), 1, true, "abc"},
        {Nul(u"a\0b\0\0", 5), 0, true, Nul(u"a\0b", 3)},  // a NUL between names stays
        {"\t50\t", 0, true, "\t50\t"},                    // only spaces are blanks here
        // "config" anywhere, case-sensitive.
        {Nul(u"0\0config\0"
             u"1",
             10),
         0x200, true,
         Nul(u"0\0config\0"
             u"1",
             10)},
        {Nul(u"0\0Config", 8), 0x200, false, ""},
        {"Config", 0x200, false, ""},
        {Nul(u"0\0myconfig2", 11), 0x200, true, Nul(u"0\0myconfig2", 11)},
        {"a config b", 0x201, true, "a config b"},
        {"", 0x200, false, ""},
    };
    TestContext t;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value.toStdString() << " flags " << c.flags);
        // Starts at the opposite of the expected answer, so a call that forgets to set `ok` fails
        // the case.
        bool ok = !c.ok;
        QString result = "untouched";
        ASSERT_TRUE(CheckLayoutItem(t.ctx, c.value, c.flags, ok, result));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(result, c.result);

        ok = !c.ok;
        result = "untouched";
        QString reason = "caller's";
        ASSERT_TRUE(CheckLayoutItem2(t.ctx, c.value, LytCheckStruct{c.flags, false}, ok, result, reason));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(reason, "caller's");
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// Flags 3 are the required bit and the image bit 2. This check passes a path without a file, where
// CheckLayoutItem2 refuses one.
TEST(CheckLayoutItem, TheImageBitHasNoEffect) {
    TestContext t;
    bool ok = false;
    QString result;
    ASSERT_TRUE(CheckLayoutItem(t.ctx, "/no/such/file.tif", 3, ok, result));
    EXPECT_TRUE(ok);
    EXPECT_EQ(result, "/no/such/file.tif");
}

// Callers may clean a variable in place, so the input must not be cleared before it has been read.
// In the second call the reason is the same variable too, and must not be written when no image
// check takes place.
TEST(CheckLayoutItem, ValueAndResultMayBeOneVariable) {
    TestContext t;
    QString text = "  value  ";
    bool ok = false;
    ASSERT_TRUE(CheckLayoutItem(t.ctx, text, 1, ok, text));
    EXPECT_EQ(text, "value");
    ASSERT_TRUE(CheckLayoutItem2(t.ctx, text, LytCheckStruct{1, false}, ok, text, text));
    EXPECT_EQ(text, "value");
}

TEST(ClrLytCheckStruct, ClearsBothFields) {
    TestContext t;
    LytCheckStruct request{0x203, true};
    ASSERT_TRUE(ClrLytCheckStruct(t.ctx, request));
    EXPECT_EQ(request.Flags, 0);
    EXPECT_FALSE(request.ResolutionCheck);
}

// CheckLayoutItem2 on the work area's image reader, with images described
// in advance: "base.tif" at 200 dpi, "coarse.tif" at 72 dpi and "junk.tif",
// which the reader cannot read.
class CheckLayoutItem2Test : public ::testing::Test {
   protected:
    // Must stay ahead of the paths below: members are initialized in the order of declaration, and
    // those initializers write their files through it.
    TestContext t;
    FakeImageCodec codec;
    QString image = t.WriteFile("base.tif", "page");
    QString coarse = t.WriteFile("coarse.tif", "page");
    QString junk = t.WriteFile("junk.tif", "not an image");

    void SetUp() override {
        // `junk` gets no record, so it exists on disk but cannot be read as an image. That is a
        // different case from a missing file.
        codec.files.insert(image, ImageFileInfo{1654, 2339, 1, 200, 200});
        codec.files.insert(coarse, ImageFileInfo{595, 842, 1, 72, 72});
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
    }

    struct Outcome {
        bool ok;
        QString result;
        QString reason;
    };
    // Clears the request before setting it, as a caller would, and returns the three outputs
    // together. `ok` starts as true, so a refusal has to be written by the check.
    Outcome Check(const QString& value, std::int16_t flags, bool resolution = false) {
        LytCheckStruct request;
        EXPECT_TRUE(ClrLytCheckStruct(t.ctx, request));
        request.Flags = flags;
        request.ResolutionCheck = resolution;
        Outcome out{true, "untouched", "caller's"};
        EXPECT_TRUE(CheckLayoutItem2(t.ctx, value, request, out.ok, out.result, out.reason));
        return out;
    }
};

TEST_F(CheckLayoutItem2Test, AMissingFileFailsWithoutReason) {
    const Outcome out = Check(t.Path("missing.tif"), 3, true);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result, "");
    EXPECT_EQ(out.reason, "caller's");
    // Without bit 1 an empty path is no file either.
    EXPECT_FALSE(Check("", 2).ok);
}

TEST_F(CheckLayoutItem2Test, AnImageThatFailsTheImageCheckGivesItsReason) {
    const struct {
        QString path;
        bool resolution;
        bool ok;
        QString reason;
    } cases[] = {
        {junk, false, false, QStringLiteral("ファイルフォーマットが不正です。")},
        {coarse, true, false, QStringLiteral("解像度が範囲外です。")},
        {coarse, false, true, QStringLiteral("caller's")},  // resolution not asked for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The path is padded with spaces to show that cleaning comes before the file is looked up;
        // an accepted path is returned without them.
        const Outcome out = Check("  " + c.path + "  ", 3, c.resolution);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(out.result, c.ok ? c.path : QString());
        EXPECT_EQ(out.reason, c.reason);
    }
}

TEST_F(CheckLayoutItem2Test, AnImageThatPassesComesBackCleaned) {
    const Outcome out = Check(image + "   ", 3, true);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.result, image);
    EXPECT_EQ(out.reason, "caller's");
}

}  // namespace
