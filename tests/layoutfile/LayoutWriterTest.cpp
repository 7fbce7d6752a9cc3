#include "common/FieldNames.h"
#include "layoutfile/LayoutFixture.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutValueIo.h"
#include "layoutfile/LayoutWriter.h"
#include "layoutfile/PrintSettings.h"
#include "layoutfile/StampDate.h"
#include "platform/system/CodePage.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

class LayoutWriterTest : public ::testing::Test {
protected:
    LayoutFixture f;
    TestContext& t = f.t;
    QString file = t.Path("out.lay");

    void WriteOk(bool expand = false, std::int16_t envMode = EnvMode::Save) {
        bool ok = false;
        ASSERT_TRUE(f.Write("out.lay", ok, expand, envMode));
        ASSERT_TRUE(ok);
    }
    QString Value(const QString& section, const QString& key) {
        QString value = "untouched";
        EXPECT_TRUE(ReadLayoutValue(t.ctx, file, section, key, value));
        return value;
    }
    QString Value(const QString& section, FieldKey key) { return Value(section, KeyName(key)); }
    QStringList Sections() {
        QStringList names;
        EXPECT_TRUE(ReadSectionNames(t.ctx, file, names));
        return names;
    }
    QStringList Keys(const QString& section) {
        QStringList names;
        EXPECT_TRUE(ReadKeyNames(t.ctx, file, section, names));
        return names;
    }
};

TEST_F(LayoutWriterTest, AnEmptyLayoutGivesConfigVagueAreaAndPrint) {
    t.ctx.editor.VagueOrigin = 3;
    WriteOk();
    EXPECT_EQ(Sections(), QStringList({"config", "vaguearea", "Print"}));
    QStringList config;
    for (const ConfigKey key : kConfigKeys) config << KeyName(key);
    EXPECT_EQ(Keys("config"), config);
    // Without a vague area the element holds zeros; the marks follow the
    // corner setting.
    QStringList vague;
    for (const FieldKey key : kVagueAreaKeys) vague << Value("vaguearea", key);
    EXPECT_EQ(vague, QStringList({"-0", "-0", "0", "0"}));
    // No "PrintInfo.ini": every print key takes its default.
    QStringList print;
    for (const PrintKey key : kPrintKeys) print << Value("Print", KeyName(key));
    EXPECT_EQ(print, QStringList({"0", "0", "", "0", "1", "0", "100", "2"}));
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(LayoutWriterTest, ConfigRecordsTheBaseImageTheViewAndItsTools) {
    t.ctx.layoutFile.LayoutConfig.ColorMode = 2;  // shown as colour, kept as it is
    f.SetZoomText("75%");
    t.ctx.frmMain.ledWorkArea.ImageDisplayLeft = -12.5f;
    t.ctx.frmMain.ledWorkArea.ImageDisplayTop = 0;
    f.SetTool("ID_ScalingHigh", true);
    f.SetTool("ID_Statusbar", false);
    f.SetTool("ID_Ruler", true);
    f.SetTool("ID_Thumbnail", true);
    WriteOk();
    const std::pair<ConfigKey, const char*> expected[] = {
        {ConfigKey::ImageName, "TIFF\\base.tif"}, {ConfigKey::ColorMode, "2"},
        {ConfigKey::Zoom, "75"},                  {ConfigKey::DisplayX, "12.5"},
        {ConfigKey::DisplayY, "0"},               {ConfigKey::ImageQuality, "1"},
        {ConfigKey::StatusBar, "0"},              {ConfigKey::Ruler, "1"},
        {ConfigKey::Thumbnail, "1"},
    };
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(Value("config", KeyName(key)), QString(text)) << KeyName(key).toStdString();
    }

    // A base image outside the work folder is stored with its absolute path;
    // an empty zoom tool (no image shown) writes 0.
    t.ctx.editor.baseImage.BaseImagePath = "/srv/images/帳票.tif";
    f.SetZoomText("");
    WriteOk();
    EXPECT_EQ(Value("config", KeyName(ConfigKey::ImageName)), "/srv/images/帳票.tif");
    EXPECT_EQ(Value("config", KeyName(ConfigKey::Zoom)), "0");
}

TEST_F(LayoutWriterTest, FieldSectionsFollowTheZOrderWithTheCornerMarks) {
    LayoutFieldModel& bottom = f.AddField(FieldKindCode::Rectangle);
    LayoutFieldModel& line = f.AddField(FieldKindCode::Line);
    LayoutFieldModel& top = f.AddField(FieldKindCode::Circle);
    // Slots no longer follow the z-order.
    f.Slot(bottom).Order = 1;
    f.Slot(line).Order = 2;
    f.Slot(top).Order = 0;
    top.Origin = 0;
    top.PosX = 0;
    top.PosY = 0;
    bottom.Origin = 3;
    bottom.PosX = 12;
    bottom.PosY = 7;
    line.Origin = 2;
    line.PosX = 10;
    line.PosY = 50;
    line.FieldWidth = 150;
    line.FieldHeight = 60;
    WriteOk();
    EXPECT_EQ(Sections(), QStringList({"config", "vaguearea", "0", "1", "2", "Print"}));
    EXPECT_EQ(Value("0", FieldKey::Kind), "円");
    EXPECT_EQ(Value("0", FieldKey::PosX), "0");
    EXPECT_EQ(Value("0", FieldKey::PosY), "0");
    EXPECT_EQ(Value("1", FieldKey::Kind), "四角");
    EXPECT_EQ(Value("1", FieldKey::PosX), "-12");
    EXPECT_EQ(Value("1", FieldKey::PosY), "-7");
    EXPECT_EQ(Value("1", FieldKey::Width), "30");  // a size carries no mark
    EXPECT_EQ(Value("2", FieldKey::Kind), "直線");
    const QStringList lineValues = {Value("2", FieldKey::PosX), Value("2", FieldKey::PosY),
                                    Value("2", FieldKey::Width), Value("2", FieldKey::Height)};
    EXPECT_EQ(lineValues, QStringList({"-10", "50", "-150", "60"}));
    // A rectangle gets the ten common keys and the line keys only.
    EXPECT_EQ(Keys("1").size(), 12);
}

TEST_F(LayoutWriterTest, GroupsAreNumberedByTheirFirstAppearanceInZOrder) {
    struct Case {
        std::vector<std::int16_t> inMemory;
        QStringList written;
    } cases[] = {
        {{7, 7, 0, 3, 3}, {"1", "1", "0", "2", "2"}},
        // A group split apart by another group stays one group.
        {{4, 9, 4, 0, 9}, {"1", "2", "1", "0", "2"}},
    };
    for (const Case& c : cases) {
        LayoutFixture fresh;
        for (const std::int16_t group : c.inMemory) fresh.AddField(FieldKindCode::Circle, group);
        bool ok = false;
        ASSERT_TRUE(fresh.Write("out.lay", ok));
        ASSERT_TRUE(ok);
        QStringList written;
        for (size_t i = 0; i < c.inMemory.size(); ++i) {
            QString value;
            ASSERT_TRUE(ReadLayoutValue(fresh.ctx, fresh.t.Path("out.lay"), QString::number(i),
                                        KeyName(FieldKey::Group), value));
            written << value;
        }
        EXPECT_EQ(written, c.written);
    }
}

TEST_F(LayoutWriterTest, GuidelinesStandInTheOrderOfTheirOrdersUnderTheirNumbers) {
    f.AddGuideline(0, 0, 30);
    f.AddGuideline(3, 1, 45);
    f.AddGuideline(1, 1, 120);
    t.ctx.overlays.GuidelineTable[3].Order = 5;  // shown last
    LayoutFieldModel& field = f.AddField(FieldKindCode::String);
    field.AbsorbState = 5;
    f.Slot(field).HGuideNo = 0;
    f.Slot(field).VGuideNo = 3;
    WriteOk();
    EXPECT_EQ(Keys("guideline"), QStringList({"ガイドライン0", "ガイドライン1", "ガイドライン3"}));
    EXPECT_EQ(Value("guideline", "ガイドライン3"), "1,45");
    EXPECT_EQ(Value("guideline", "ガイドライン1"), "1,120");
    EXPECT_EQ(Value("0", FieldKey::AbsorbState), "5");
    EXPECT_EQ(Value("0", FieldKey::HGuide), "0");
    EXPECT_EQ(Value("0", FieldKey::VGuide), "3");
}

TEST_F(LayoutWriterTest, StampRowsGetTodaysDateOnlyInThePrintCopy) {
    f.t.clock->now = QDateTime(QDate(2025, 7, 4), QTime(23, 59));
    LayoutFieldModel& stamp = f.AddField(FieldKindCode::Stamp);
    stamp.StampDateType = 2;
    stamp.TopFieldName = FieldNameText::SystemDate;
    stamp.BottomFieldName = FieldNameText::SystemDate;
    LayoutFieldModel& other = f.AddField(FieldKindCode::Stamp);
    other.StampDateType = 7;  // no date type: the marker stays
    other.CenterFieldName = FieldNameText::SystemDate;

    WriteOk(true, EnvMode::PrintCopy);
    EXPECT_EQ(Value("0", FieldKey::TopString), "2025年7月4日");
    EXPECT_EQ(Value("0", FieldKey::TopFieldName), "");
    EXPECT_EQ(Value("0", FieldKey::CenterString), "中");
    EXPECT_EQ(Value("0", FieldKey::CenterFieldName), "中段文字列項目");
    EXPECT_EQ(Value("0", FieldKey::BottomString), "2025年7月4日");
    EXPECT_EQ(Value("1", FieldKey::CenterFieldName), FieldNameText::SystemDate);
    EXPECT_EQ(Value("1", FieldKey::CenterString), "中");
    // The fields themselves keep their rows.
    EXPECT_EQ(stamp.TopFieldName, FieldNameText::SystemDate);
    EXPECT_EQ(stamp.TopString, "上");

    WriteOk(false, EnvMode::Save);
    EXPECT_EQ(Value("0", FieldKey::TopFieldName), FieldNameText::SystemDate);
    EXPECT_EQ(Value("0", FieldKey::TopString), "上");
}

TEST(StampDate, EachDateTypeHasItsForm) {
    struct Case {
        QDate date;
        std::int32_t type;
        const char16_t* text;
    } cases[] = {
        {{2025, 7, 4}, 0, u"2025/07/04"},     {{2025, 7, 4}, 1, u"25/07/04"},
        {{2025, 7, 4}, 2, u"2025年7月4日"},   {{2025, 7, 4}, 3, u"令和7年7月4日"},
        {{2025, 7, 4}, 4, u"7年7月4日"},      {{2019, 4, 30}, 3, u"平成31年4月30日"},
        {{2019, 5, 1}, 3, u"令和1年5月1日"},  {{1989, 1, 7}, 3, u"昭和64年1月7日"},
        {{1989, 1, 8}, 4, u"1年1月8日"},      {{2005, 12, 31}, 1, u"05/12/31"},
        {{2025, 7, 4}, 5, u""},               {{2025, 7, 4}, -1, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatStampDate(c.date, c.type), QString::fromUtf16(c.text))
            << c.date.toString(Qt::ISODate).toStdString() << " " << c.type;
    }
}

TEST(StampDate, SetStampSysDateChangesOnlySystemDateRowsOfAKnownType) {
    TestContext t;
    t.clock->now = QDateTime(QDate(2024, 2, 29), QTime(12, 0));
    struct Case {
        QString name;
        std::int32_t type;
        QString nameAfter, textAfter;
    } cases[] = {
        {FieldNameText::SystemDate, 0, "", "2024/02/29"},
        {FieldNameText::SystemDate, 4, "", "6年2月29日"},
        {FieldNameText::SystemDate, 7, FieldNameText::SystemDate, "行"},
        {"※システム日付 ", 0, "※システム日付 ", "行"},  // exactly the marker only
        {"担当者名", 0, "担当者名", "行"},
    };
    for (const Case& c : cases) {
        QString name = c.name;
        QString text = "行";
        SetStampSysDate(t.ctx, c.type, name, text);
        EXPECT_EQ(name, c.nameAfter);
        EXPECT_EQ(text, c.textAfter);
    }
}

// The path library's failure ends the writer with false and no message of
// its own, for the base image and for a picture.
TEST_F(LayoutWriterTest, APathTheLibraryRefusesEndsTheWriterWithoutAMessage) {
    f.AddField(FieldKindCode::Image);
    for (const int failingCall : {1, 2}) {
        int calls = 0;
        t.compImage->failRelPath = false;
        t.compImage->onCall = [&] { t.compImage->failRelPath = ++calls == failingCall; };
        bool ok = true;
        EXPECT_FALSE(f.Write("out.lay", ok)) << failingCall;
        EXPECT_FALSE(ok);
        EXPECT_EQ(calls, failingCall);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// A character outside code page 932 is refused, never written as "?": the
// write reports `ok` false (the save flow then shows message 1205) and the
// keys after it are missing.
TEST_F(LayoutWriterTest, AValueOutsideTheCodePageIsRefusedNotWrittenAsAQuestionMark) {
    LayoutFieldModel& field = f.AddField(FieldKindCode::String);
    field.DispString = QString::fromUtf16(u"Caf\u00e9");
    bool ok = true;
    ASSERT_TRUE(f.Write("out.lay", ok));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(t.ReadBytes("out.lay").contains('?'));
    EXPECT_EQ(Keys("0").last(), KeyName(FieldKey::SizePriority));
    EXPECT_FALSE(Sections().contains("Print"));

    // The same for a path: it never reaches the path library.
    field.DispString = "ok";
    t.compImage->relPathCalls.clear();
    t.ctx.editor.baseImage.BaseImagePath = QString::fromUtf16(u"/srv/\u00e9t\u00e9.tif");
    ASSERT_TRUE(f.Write("out.lay", ok));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(t.compImage->relPathCalls.isEmpty());
    EXPECT_TRUE(t.messages->calls.empty());
}

// The keys reach the disk in one write at the end; when that write fails,
// the writer's `ok` is false.
TEST_F(LayoutWriterTest, AFailedWriteToDiskIsAFailedWrite) {
    f.AddField(FieldKindCode::Image);
    QDir().mkpath(t.Path("TEMP"));
    const QString target = t.Path("TEMP/TempLyt.lay");
    // The folder goes away while the picture's path is made relative: the
    // keys before it were accepted, and so are those after it, as the file
    // is already being written; only the final write to disk fails.
    int calls = 0;
    t.compImage->onCall = [&] {
        if (++calls == 2) QDir(t.Path("TEMP")).removeRecursively();
    };
    bool ok = true;
    ASSERT_TRUE(WriteLayoutFile(t.ctx, target, ok, false, EnvMode::Save));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(t.messages->calls.empty());

    t.compImage->onCall = nullptr;
    QDir().mkpath(t.Path("TEMP"));
    ASSERT_TRUE(WriteLayoutFile(t.ctx, target, ok, false, EnvMode::Save));
    EXPECT_TRUE(ok);
}

// A key the system refuses stops the writer with `ok` false and the keys
// after it missing; the result stays true, except for a "guideline" key,
// which ends the writer with false. Neither shows a message.
TEST_F(LayoutWriterTest, ARefusedKeyStopsTheWriterAndOnlyAGuidelineFailsIt) {
    struct Case {
        const char* section;
        const char* key;
        bool result;
    } cases[] = {
        {"config", "ズーム", true},          {"vaguearea", "幅", true},
        {"guideline", "ガイドライン1", false}, {"0", "属性", true},
        {"Print", "PrintPercent", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        LayoutFixture fresh;
        fresh.AddGuideline(0, 0, 30);
        fresh.AddGuideline(1, 1, 45);
        fresh.AddGuideline(2, 0, 60);
        fresh.AddField(FieldKindCode::Circle);
        IniStore& ini = fresh.ctx.services.ini;
        ini.refuseWrite = [&](const QString&, const QString& section, const QString& key) {
            return section == c.section && key == c.key;
        };
        bool ok = true;
        EXPECT_EQ(fresh.Write("out.lay", ok), c.result);
        EXPECT_FALSE(ok);
        ini.refuseWrite = nullptr;
        QString value = "untouched";
        ASSERT_TRUE(ReadLayoutValue(fresh.ctx, fresh.t.Path("out.lay"), c.section, c.key, value));
        EXPECT_EQ(value, "");
        QStringList sections;
        ASSERT_TRUE(ReadSectionNames(fresh.ctx, fresh.t.Path("out.lay"), sections));
        EXPECT_EQ(sections.contains("Print"), QString(c.section) == "Print");
        EXPECT_TRUE(fresh.t.messages->calls.empty());
    }
}

// A "Print" key the file refuses is a failed write of the layout: here a
// lone CR inside a value of "PrintInfo.ini", which the INI store never
// writes as it would break the line.
TEST_F(LayoutWriterTest, ARefusedPrintKeyIsAFailedWrite) {
    t.WriteBytes("PrintInfo.ini", "[Print]\r\nPrintAddPageFilePath=a\rb.pdf\r\n");
    bool ok = true;
    ASSERT_TRUE(f.Write("out.lay", ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(Keys("Print"), QStringList({"PrintCompType", "PrintAddPageType"}));
    EXPECT_TRUE(t.messages->calls.empty());
}

// A print settings' source that cannot be read is reported, and the layout
// is written without its "Print" section, with `ok` false.
TEST_F(LayoutWriterTest, AFailedReadOfThePrintSourceIsAFailedWrite) {
    t.WriteFile("PrintInfo.ini", "[Print]\r\nPrintPercent=50\r\n");
    f.AddField(FieldKindCode::Circle);
    t.ctx.services.ini.onRead = [](const QString& file, const QString&, const QString&) {
        if (file.endsWith("PrintInfo.ini")) throw std::runtime_error("I/O error");
    };
    bool ok = true;
    ASSERT_TRUE(f.Write("out.lay", ok));
    EXPECT_FALSE(ok);
    t.ctx.services.ini.onRead = nullptr;
    EXPECT_EQ(Sections(), QStringList({"config", "vaguearea", "0"}));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" GetLytString"));
}

// ------------------------------------------------------------ WriteEnvInfo

class WriteEnvInfoTest : public LayoutWriterTest {
protected:
    QString current = t.WriteFile("LAY/current.lay",
                                  "[Print]\r\nPrintCompType=2\r\nPrintPercent=50\r\n");
    QString previous = t.WriteFile("LAY/previous.lay",
                                   "[Print]\r\nPrintCompType=1\r\nPrintAddPageFilePath=..\\a.pdf\r\n");
    QString printInfo = t.WriteFile("PrintInfo.ini", "[Print]\r\nPrintVaguePutField=1\r\n");

    PrintSettings Written(std::int16_t envMode) {
        bool ok = false;
        QFile::remove(file);
        IniStore::Batch batch(t.ctx.services.ini);  // one write of the file
        EXPECT_TRUE(WriteEnvInfo(t.ctx, file, envMode, ok));
        EXPECT_TRUE(batch.End());
        EXPECT_TRUE(ok);
        PrintSettings s;
        EXPECT_TRUE(ReadPrintSettings(t.ctx, file, s));
        EXPECT_EQ(s, t.ctx.layoutFile.Print);
        return s;
    }
};

TEST_F(WriteEnvInfoTest, TheSourceFollowsTheModeAndTheFilesAtHand) {
    LayoutFileState& lf = t.ctx.layoutFile;
    // A new layout: "PrintInfo.ini" in both modes.
    EXPECT_EQ(Written(EnvMode::PrintCopy).PrintVaguePutField, 1);
    EXPECT_EQ(Written(EnvMode::Save).PrintVaguePutField, 1);
    // The print copy of an opened layout: the layout's own settings ...
    lf.CurrentLayoutPath = current;
    EXPECT_EQ(Written(EnvMode::PrintCopy).PrintPercent, 50);
    // ... unless it has none.
    lf.CurrentLayoutPath = t.WriteFile("LAY/bare.lay", "[Print]\r\nPrintPercent=50\r\n");
    EXPECT_EQ(Written(EnvMode::PrintCopy).PrintPercent, 100);
    // A save: the file that was current before the save.
    lf.PreviousLayoutPath = previous;
    const PrintSettings saved = Written(EnvMode::Save);
    EXPECT_EQ(saved.PrintCompType, 1);
    EXPECT_EQ(saved.PrintAddPageFilePath, "..\\a.pdf");
    lf.PreviousLayoutPath.clear();
    EXPECT_EQ(Written(EnvMode::Save).PrintVaguePutField, 1);
}

TEST_F(WriteEnvInfoTest, EachPrintKeyFollowsItsReadingRule) {
    struct Case {
        PrintKey key;
        const char* text;
        std::int32_t value;
    } cases[] = {
        {PrintKey::CompType, "2", 2},        {PrintKey::CompType, "3", 0},
        {PrintKey::CompType, "", 0},         {PrintKey::AddPageType, "1", 1},
        {PrintKey::AddPageType, "01", 0},    {PrintKey::AddNotFileType, "1", 1},
        {PrintKey::AddPageOrder, "0", 0},    {PrintKey::AddPageOrder, "", 1},
        {PrintKey::AddPageOrder, "x", 1},    {PrintKey::VaguePutField, "1", 1},
        {PrintKey::Percent, "150", 100},     {PrintKey::Percent, "0", 100},
        {PrintKey::Percent, "75.5", 76},     {PrintKey::Percent, "abc", 100},
        {PrintKey::Percent, "1e300", 100},   {PrintKey::PercentPosi, "9", 2},
        {PrintKey::PercentPosi, "abc", 2},   {PrintKey::PercentPosi, "6", 6},
        {PrintKey::PercentPosi, "0.5", 0},
    };
    for (const Case& c : cases) {
        const QString source =
            t.WriteFile(QString("p%1.ini").arg(&c - cases), "[Print]\r\n" + KeyName(c.key) + "=" + c.text + "\r\n");
        PrintSettings s;
        ASSERT_TRUE(ReadPrintSettings(t.ctx, source, s));
        const std::int32_t values[] = {s.PrintCompType,      s.PrintAddPageType, 0,
                                       s.PrintAddNotFileType, s.PrintAddPageOrder,
                                       s.PrintVaguePutField,  s.PrintPercent,     s.PrintPercentPosi};
        EXPECT_EQ(values[static_cast<int>(c.key)], c.value) << KeyName(c.key).toStdString() << "=" << c.text;
    }
}

// A refused "Print" key is part of `ok`.
TEST_F(WriteEnvInfoTest, ARefusedKeyGivesOkFalse) {
    t.WriteFile("out.lay", "[config]\r\n");
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    bool ok = true;
    EXPECT_TRUE(WriteEnvInfo(t.ctx, file, EnvMode::Save, ok));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
