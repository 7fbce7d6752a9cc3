#include "fakes/TestContext.h"
#include "layoutfile/DefProp.h"
#include "layoutfile/DefaultFieldProps.h"
#include "layoutfile/FieldKeyValues.h"
#include "layoutfile/LayoutCodec.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutValueIo.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace LayoutCodec;

namespace {

QByteArray GoldenBytes(const QString& name) {
    QFile f(QStringLiteral(VELMORA_TEST_DATA "/layoutfile/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// ------------------------------------------------------------ golden.lay

const std::pair<ConfigKey, const char*> kConfig[] = {
    {ConfigKey::ImageName, "..\\TIFF\\請求書.tif"},
    {ConfigKey::ColorMode, "1"},
    {ConfigKey::Zoom, "75"},
    {ConfigKey::DisplayX, "12.5"},
    {ConfigKey::DisplayY, "0"},
    {ConfigKey::ImageQuality, "1"},
    {ConfigKey::StatusBar, "1"},
    {ConfigKey::Ruler, "0"},
    {ConfigKey::Thumbnail, "1"},
};

// The vague area, measured from the top-right corner (the setting 2).
constexpr std::int32_t kVagueOrigin = 2;
constexpr std::int32_t kVague[] = {80, 30, 60, 40};

// In order of the guidelines' order numbers, not of their numbers.
const std::pair<std::int32_t, GuidelineEntry> kGuidelines[] = {
    {0, {0, 30}}, {3, {1, 45}}, {1, {1, 120}}};

const std::pair<PrintKey, const char*> kPrint[] = {
    {PrintKey::CompType, "1"},
    {PrintKey::AddPageType, "1"},
    {PrintKey::AddPageFilePath, "..\\ADD\\約款.pdf"},
    {PrintKey::AddNotFileType, "0"},
    {PrintKey::AddPageOrder, "1"},
    {PrintKey::VaguePutField, "1"},
    {PrintKey::Percent, "95"},
    {PrintKey::PercentPosi, "2"},
};

DefProp Field(std::int32_t kind, std::int32_t origin, std::int32_t x, std::int32_t y,
              std::int32_t w, std::int32_t h, std::int16_t group) {
    DefProp f;
    f.FieldKind = kind;
    f.Origin = origin;
    f.PosX = x;
    f.PosY = y;
    f.FieldWidth = w;
    f.FieldHeight = h;
    f.GroupNo = group;
    f.HGuideNo = -1;
    f.VGuideNo = -1;
    f.CompPattern = 1;
    return f;
}

// The fields of golden.lay in z-order, as the writer hands them over.
std::vector<DefProp> GoldenFields() {
    DefProp str = Field(FieldKindCode::String, 0, 20, 30, 80, 10, 1);
    str.AbsorbState = 5;
    str.HGuideNo = 0;
    str.VGuideNo = 3;
    str.FontName = "ＭＳ 明朝";
    str.FontBold = true;
    str.FontSize = 14;
    str.DispFontSize = 10.5f;
    str.ForeColor = 16711680;
    str.BackStyle = 0;
    str.BackColor = 16777215;
    str.TextAlign = 1;
    str.SizePriority = 2;
    str.DispString = "お客様名";
    str.FieldFrame = true;
    str.FieldName = "顧客名";
    str.LineWidth = 2;
    str.LineColor = 128 + 64 * 256;

    DefProp img = Field(FieldKindCode::Image, 1, 15, 120, 50, 40, 1);
    img.CompPattern = 0;
    img.FitMode = 2;
    img.DispImage = "..\\IMAGE\\社印.bmp";
    img.FieldName = "社印";
    img.RotationAngle = 90;

    DefProp line = Field(FieldKindCode::Line, 2, 10, 50, 150, 50, 0);
    line.ArrowType = 3;
    line.LineWidth = 3;
    line.LineColor = 255;

    DefProp rect = Field(FieldKindCode::Rectangle, 3, 120, 60, 100, 20, 2);
    rect.CompPattern = 6;
    rect.LineWidth = 1;

    DefProp circle = Field(FieldKindCode::Circle, 0, 130, 200, 30, 30, 2);
    circle.LineWidth = 1;
    circle.LineColor = 128 * 256;

    DefProp stamp = Field(FieldKindCode::Stamp, 3, 40, 45, 25, 25, 0);
    stamp.AbsorbState = 10;
    stamp.HGuideNo = 0;
    stamp.VGuideNo = 1;
    stamp.FieldName = "承認印";
    stamp.StampType = 1;
    stamp.FontName = "ＭＳ ゴシック";
    stamp.ForeColor = 255;
    stamp.VagueFlag = true;
    stamp.TopString = "経理部";
    stamp.CenterString = "日付";
    stamp.BottomString = "山田";
    stamp.CenterFieldName = "※システム日付";
    stamp.BottomFieldName = "担当者名";
    stamp.StampDateType = 2;
    return {str, img, line, rect, circle, stamp};
}

class GoldenLayout : public ::testing::Test {
   protected:
    TestContext t;

    QString Read(const QString& file, const QString& section, const QString& key) {
        QString value = "untouched";
        EXPECT_TRUE(ReadLayoutValue(t.ctx, file, section, key, value));
        return value;
    }
    QStringList Keys(const QString& file, const QString& section) {
        QStringList keys;
        EXPECT_TRUE(ReadKeyNames(t.ctx, file, section, keys));
        return keys;
    }
};

TEST_F(GoldenLayout, EveryValueReadsAsWritten) {
    const QString file = t.WriteBytes("golden.lay", GoldenBytes("golden.lay"));
    const std::vector<DefProp> fields = GoldenFields();

    QStringList sections;
    ASSERT_TRUE(ReadSectionNames(t.ctx, file, sections));
    EXPECT_EQ(sections, QStringList({"config", "vaguearea", "guideline", "0", "1", "2", "3", "4",
                                     "5", "Print"}));

    QStringList names;
    for (const auto& [key, text] : kConfig) {
        names << KeyName(key);
        EXPECT_EQ(Read(file, LayoutSection::Config, KeyName(key)), QString(text));
    }
    EXPECT_EQ(Keys(file, LayoutSection::Config), names);
    EXPECT_EQ(SingleFromText(Read(file, LayoutSection::Config, KeyName(ConfigKey::DisplayX))),
              12.5f);

    // The vague area: the marks give the corner back.
    QStringList vague;
    for (size_t i = 0; i < kVagueAreaKeys.size(); ++i) {
        vague << Read(file, LayoutSection::VagueArea, KeyName(kVagueAreaKeys[i]));
    }
    EXPECT_EQ(vague, QStringList({"-80", "30", "60", "40"}));
    EXPECT_EQ(OriginFromMarks(HasCornerMark(vague[0]), HasCornerMark(vague[1])), kVagueOrigin);

    names.clear();
    for (const auto& [number, entry] : kGuidelines) {
        names << GuidelineKey(number);
        EXPECT_EQ(GuidelineFromText(Read(file, LayoutSection::Guideline, GuidelineKey(number))),
                  entry);
    }
    EXPECT_EQ(Keys(file, LayoutSection::Guideline), names);

    for (size_t i = 0; i < fields.size(); ++i) {
        const DefProp& f = fields[i];
        const QString section = LayoutSection::Field(static_cast<std::int32_t>(i));
        SCOPED_TRACE(section.toStdString());
        names.clear();
        for (const FieldKey key : KeysOfKind(kLayoutFieldKeys, f.FieldKind)) {
            names << KeyName(key);
            EXPECT_EQ(Read(file, section, KeyName(key)),
                      FieldValueText(t.ctx, key, f, FieldFileFormat::Layout))
                << KeyName(key).toStdString();
        }
        EXPECT_EQ(Keys(file, section), names);
        // The encodings that carry more than a number, decoded.
        const auto read = [&](FieldKey key) { return Read(file, section, KeyName(key)); };
        EXPECT_EQ(FieldKindFromName(read(FieldKey::Kind)), f.FieldKind);
        EXPECT_EQ(OriginFromMarks(HasCornerMark(read(FieldKey::PosX)),
                                  HasCornerMark(read(FieldKey::PosY))),
                  f.Origin);
    }
    // Colours, the inverted back style, the weight and the arrows.
    EXPECT_EQ(ColorFromText(Read(file, "0", "前景色")), fields[0].ForeColor);
    EXPECT_EQ(ColorFromText(Read(file, "0", "線色")), fields[0].LineColor);
    EXPECT_EQ(BackStyleFromNumber(Read(file, "0", "背景スタイル").toInt()), fields[0].BackStyle);
    EXPECT_EQ(BoldFromWeight(Read(file, "0", "フォント太さ").toInt()), true);
    EXPECT_EQ(SingleFromText(Read(file, "0", "表示フォントサイズ")), 10.5f);
    EXPECT_EQ(ArrowTypeFromFlags(Read(file, "2", "始点矢印").toInt(),
                                 Read(file, "2", "終点矢印").toInt()),
              3);
    EXPECT_EQ(Read(file, "2", "幅"), "-150");  // a line's end point carries the mark
    EXPECT_EQ(ColorFromText(Read(file, "5", "スタンプ色")), 255);
    EXPECT_EQ(TruthFromText(Read(file, "5", "位置指定")), true);

    names.clear();
    for (const auto& [key, text] : kPrint) {
        names << KeyName(key);
        EXPECT_EQ(Read(file, LayoutSection::Print, KeyName(key)), QString(text));
    }
    EXPECT_EQ(Keys(file, LayoutSection::Print), names);
    EXPECT_TRUE(t.messages->calls.empty());
}

// Written key by key in the layout writer's order into a new file: the
// golden bytes, code page 932 and CR LF.
TEST_F(GoldenLayout, WritingItBackGivesTheSameBytes) {
    const QString file = t.Path("written.lay");
    const auto write = [&](const QString& section, const QString& key, const QString& value) {
        bool ok = false;
        ASSERT_TRUE(WriteLayoutValue(t.ctx, file, section, key, value, ok));
        ASSERT_TRUE(ok) << key.toStdString();
    };
    // "画像名" and "カラーモード" come before the vague area; the other
    // config keys join their section afterwards.
    for (int i = 0; i < 2; ++i)
        write(LayoutSection::Config, KeyName(kConfig[i].first), kConfig[i].second);
    const bool marks[] = {MarksX(kVagueOrigin), MarksY(kVagueOrigin), false, false};
    for (size_t i = 0; i < kVagueAreaKeys.size(); ++i) {
        write(LayoutSection::VagueArea, KeyName(kVagueAreaKeys[i]),
              CornerText(kVague[i], marks[i]));
    }
    for (size_t i = 2; i < std::size(kConfig); ++i) {
        write(LayoutSection::Config, KeyName(kConfig[i].first), kConfig[i].second);
    }
    for (const auto& [number, entry] : kGuidelines) {
        write(LayoutSection::Guideline, GuidelineKey(number), GuidelineText(entry));
    }
    const std::vector<DefProp> fields = GoldenFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        bool ok = false;
        WriteFieldSection(t.ctx, file, LayoutSection::Field(static_cast<std::int32_t>(i)),
                          fields[i], ok);
        ASSERT_TRUE(ok) << i;
    }
    for (const auto& [key, text] : kPrint) write(LayoutSection::Print, KeyName(key), text);

    EXPECT_EQ(t.ReadBytes("written.lay"), GoldenBytes("golden.lay"));
    EXPECT_TRUE(t.messages->calls.empty());
}

// ------------------------------------------------------- DefFieldProp.dp

std::array<DefProp, FieldKindCode::Count> GoldenDefaults(EditorContext& ctx) {
    std::array<DefProp, FieldKindCode::Count> table{};
    for (std::int16_t kind = 0; kind < FieldKindCode::Count; ++kind) {
        EXPECT_TRUE(ClrDefProp(ctx, kind, table[static_cast<size_t>(kind)]));
    }
    DefProp& str = table[FieldKindCode::String];
    str.Origin = 2;
    str.CompPattern = 3;
    str.FontName = "ＭＳ 明朝";
    str.FontBold = true;
    str.FontItalic = true;
    str.FontSize = 14;
    str.DispFontSize = 10.5f;
    str.ForeColor = 16711680;
    str.BackStyle = 1;
    str.BackColor = 12648447;
    str.TextAlign = 2;
    str.SizePriority = 1;
    str.DispString = "御中";
    str.FieldFrame = true;
    str.FieldName = "宛名";
    str.RotationAngle = 270;
    str.LineWidth = 2;
    str.LineColor = 32768;

    DefProp& img = table[FieldKindCode::Image];
    img.Origin = 1;
    img.CompPattern = 4;
    img.FitMode = 0;
    img.DispImage = "..\\IMAGE\\ロゴ.bmp";
    img.FieldName = "ロゴ";
    img.RotationAngle = 180;

    DefProp& line = table[FieldKindCode::Line];
    line.Origin = 3;
    line.ArrowType = 2;
    line.LineWidth = 4;
    line.LineColor = 255;

    DefProp& rect = table[FieldKindCode::Rectangle];
    rect.CompPattern = 5;
    rect.LineWidth = 3;
    rect.LineColor = 8388608;

    table[FieldKindCode::Circle].Origin = 1;

    DefProp& stamp = table[FieldKindCode::Stamp];
    stamp.CompPattern = 2;
    stamp.StampType = 2;
    stamp.FontName = "ＭＳ ゴシック";
    stamp.ForeColor = 255;
    stamp.VagueFlag = true;
    stamp.TopString = "総務部";
    stamp.CenterString = "受付";
    stamp.BottomString = "佐藤";
    stamp.TopFieldName = "部署名";
    stamp.CenterFieldName = "※システム日付";
    stamp.BottomFieldName = "担当者名";
    stamp.StampDateType = 3;
    stamp.FieldName = "受付印";
    stamp.LineWidth = 2;
    stamp.LineColor = 16711680;
    return table;
}

TEST(GoldenDefaults, EveryKeyLoads) {
    TestContext t;
    t.WriteBytes("DefFieldProp.dp", GoldenBytes("DefFieldProp.dp"));
    ASSERT_TRUE(LoadDefProp(t.ctx));
    const auto expected = GoldenDefaults(t.ctx);
    for (std::int32_t kind = 0; kind < FieldKindCode::Count; ++kind) {
        EXPECT_EQ(t.ctx.layoutFile.DefPropTable[static_cast<size_t>(kind)],
                  expected[static_cast<size_t>(kind)])
            << kind;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST(GoldenDefaults, WritingThemGivesTheSameBytes) {
    TestContext t;
    t.ctx.layoutFile.DefPropTable = GoldenDefaults(t.ctx);
    ASSERT_TRUE(WriteDefProp(t.ctx));
    EXPECT_EQ(t.ReadBytes("DefFieldProp.dp"), GoldenBytes("DefFieldProp.dp"));
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
