/*
 * Tests how the installed faces reported by a fake font source become the entries of the font and
 * stamp-font combo boxes. SetTrueTypeFont runs the enumeration, EnumFontFamExProc accepts or
 * refuses each report and gathers the names, and the result is appended to both lists, sorted and
 * without repeats. Most tests replace the fake's reports and read the lists back; one calls the
 * callback directly to see its filter alone.
 */
#include "editor/FontList.h"

#include "common/ToolIds.h"
#include "editor/InitFirst.h"
#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Builds a report that passes the filter unless an argument says otherwise. The name is converted
// to system code page bytes, the form in which a report carries it.
FontReport Face(const QString& name, std::uint8_t charSet = FontCharSet::Ansi,
                std::uint32_t type = FontTypeBit::TrueType) {
    return FontReport{CodePage::ToSystem(name), charSet, type};
}

class FontList : public ::testing::Test {
protected:
    QStringList List(const QString& id) {
        return t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id).ComboBox().Items();
    }
    QStringList Fonts() { return List(ToolId::Font); }
    QStringList StampFonts() { return List(ToolId::StampFont); }

    TestContext t;
};

// The fake's faces: a Japanese face reported for Shift-JIS and ANSI, its
// vertical-writing variant, a face of the GB2312 set only, a raster face, a
// symbol face and one more Japanese face.
TEST_F(FontList, ListsTrueTypeFacesOfTheThreeSetsOnceAndSorted) {
    ASSERT_TRUE(SetTrueTypeFont(t.ctx));
    // The order follows the code units: ASCII names come first, then the full-width ones, where
    // katakana precedes kanji.
    const QStringList expected{"Arial", "Symbol", "ＭＳ ゴシック", "ＭＳ 明朝"};
    EXPECT_EQ(Fonts(), expected);
    EXPECT_EQ(StampFonts(), expected);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FontList, FiltersEachReportByTypeSetAndName) {
    struct Case {
        FontReport report;
        bool listed;
    };
    // The type is tested as a bit, so TrueType together with Device passes while Device alone does
    // not. The last name holds nine bytes with a NUL after the fourth, and is listed as Face.
    const Case cases[] = {
        {Face("Face", FontCharSet::Ansi), true},
        {Face("Face", FontCharSet::Symbol), true},
        {Face("Face", FontCharSet::ShiftJis), true},
        {Face("Face", FontCharSet::Gb2312), false},
        {Face("Face", FontCharSet::Greek), false},
        {Face("Face", 1), false},
        {Face("Face", FontCharSet::Ansi, FontTypeBit::Raster), false},
        {Face("Face", FontCharSet::Ansi, FontTypeBit::Device), false},
        {Face("Face", FontCharSet::Ansi, 0), false},
        {Face("Face", FontCharSet::Ansi, FontTypeBit::TrueType | FontTypeBit::Device), true},
        {Face("@Face", FontCharSet::ShiftJis), false},
        {Face("＠Face", FontCharSet::ShiftJis), true},  // a full-width at sign is a name
        {FontReport{QByteArray("Face\0junk", 9), FontCharSet::Ansi, FontTypeBit::TrueType}, true},
    };
    for (const Case& c : cases) {
        std::vector<QString> list;
        std::int16_t count = 0;
        // The result is 1 for refused reports too, since it asks for the enumeration to go on and
        // does not tell whether the face was taken.
        EXPECT_EQ(EnumFontFamExProc(t.ctx, c.report, list, count), 1);
        EXPECT_EQ(count, c.listed ? 1 : 0) << c.report.faceName.constData();
        if (c.listed) {
            EXPECT_EQ(list, std::vector<QString>{CodePage::FromSystem(c.report.faceName).section(QChar(0), 0, 0)});
        }
    }
}

// Code unit order: capitals before small letters, and both spellings kept.
TEST_F(FontList, NamesDifferingInCaseAreBothListedCapitalsFirst) {
    // ARIAL precedes Arial because R sorts before r, and Zeta precedes alpha for the same reason.
    // The second arial is an exact repeat and is dropped.
    t.fonts->reports = {Face("arial"), Face("Arial"), Face("ARIAL", FontCharSet::ShiftJis), Face("arial"),
                        Face("Zeta"), Face("alpha")};
    ASSERT_TRUE(SetTrueTypeFont(t.ctx));
    EXPECT_EQ(Fonts(), (QStringList{"ARIAL", "Arial", "Zeta", "alpha", "arial"}));
}

TEST_F(FontList, AppendsToTheListsAndLeavesThemWhenNoFaceIsAccepted) {
    ToolComboBox& stamp = t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::StampFont).ComboBox();
    stamp.AddItem("既存");
    t.fonts->reports = {Face("Raster", FontCharSet::Ansi, FontTypeBit::Raster)};
    ASSERT_TRUE(SetTrueTypeFont(t.ctx));
    EXPECT_TRUE(Fonts().isEmpty());
    EXPECT_EQ(StampFonts(), QStringList{"既存"});
    // The earlier entry stays in front: sorting covers the newly gathered names, not the list as a
    // whole.
    t.fonts->reports = {Face("B"), Face("A")};
    ASSERT_TRUE(SetTrueTypeFont(t.ctx));
    EXPECT_EQ(Fonts(), (QStringList{"A", "B"}));
    EXPECT_EQ(StampFonts(), (QStringList{"既存", "A", "B"}));
    EXPECT_TRUE(t.messages->calls.empty());
}

// An error in the callback (here the 16-bit count running over) is
// reported under its name and ends the enumeration; the names gathered so
// far are listed.
TEST_F(FontList, AnErrorInTheCallbackEndsTheEnumerationWithTheNamesSoFar) {
    // Repeats are counted although the name is listed once, so these reports bring the count to
    // 32767, the 16-bit maximum. Last then overflows it before its name is stored, and Never is
    // not reached. SetTrueTypeFont still returns true.
    t.fonts->reports.assign(32767, Face("Same"));
    t.fonts->reports.push_back(Face("Last"));
    t.fonts->reports.push_back(Face("Never"));
    ASSERT_TRUE(SetTrueTypeFont(t.ctx));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" EnumFontFamExProc"));
    EXPECT_EQ(Fonts(), QStringList{"Same"});
}

TEST_F(FontList, TheStartUpEmptiesTheFontListBeforeFillingIt) {
    t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Font).ComboBox().AddItem("old");
    ASSERT_TRUE(InitFirst(t.ctx));
    EXPECT_EQ(Fonts(), (QStringList{"Arial", "Symbol", "ＭＳ ゴシック", "ＭＳ 明朝"}));
    // One enumeration serves both combo boxes.
    EXPECT_EQ(t.fonts->enumerations, 1);
}

}  // namespace
