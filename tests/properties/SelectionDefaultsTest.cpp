/*
 * Checks how SetDefProp turns the properties of listed fields into the defaults kept for each
 * field kind. Field loads a numbered element into the main window and fills it from a seed, and
 * Expected builds the record that should result, laying the copied members over what ClrDefProp
 * supplies. The tests pass lists of element numbers to SetDefProp and compare the entries of
 * DefPropTable with that expectation. The marker the constructor puts into FieldName reveals the
 * records that a call did not write.
 */
#include "properties/SelectionDefaults.h"

#include "fakes/TestContext.h"
#include "layoutfile/DefaultFieldProps.h"

#include <gtest/gtest.h>

namespace {

class SelectionDefaultsTest : public ::testing::Test {
protected:
    SelectionDefaultsTest() {
        // Every record starts marked, so a record that is left alone shows.
        for (DefProp& record : t.ctx.layoutFile.DefPropTable) record.FieldName = "untouched";
    }

    // A field element of `kind` with every copied member set from `seed`,
    // and a position, size and vague flag of its own.
    std::int16_t Field(std::int32_t kind, int seed) {
        // The counter is raised before use, so a test's first field is element 1, the next 2, and
        // no call overwrites an earlier field.
        const auto n = static_cast<std::int16_t>(++last_);
        LayoutFieldModel& f = t.ctx.frmMain.LayoutField.Load(n);
        f.FieldKind = kind;
        // The seed tells fields of one test apart: with seed 5, PosX is 16 and TopString is
        // "top5". Members given a fixed value cannot show which field a record came from.
        f.PosX = 11 + seed;
        f.PosY = 12 + seed;
        f.FieldWidth = 13 + seed;
        f.FieldHeight = 14 + seed;
        f.VagueFlag = true;
        // Zoom is set here, but Expected does not carry it over to the record.
        f.Zoom = 42;
        f.TextAlign = 2;
        f.ArrowType = 3;
        f.BackColor = 0x102030 + seed;
        f.BackStyle = 1;
        f.CompPattern = 4;
        f.FitMode = 2;
        f.ForeColor = 0x0000FF + seed;
        f.FontSize = 20 + seed;
        f.LineColor = 0x00FF00 + seed;
        f.Origin = 3;
        f.SizePriority = 2;
        f.StampDateType = 4;
        f.LineWidth = static_cast<std::int16_t>(5 + seed);
        f.RotationAngle = 270;
        f.StampType = 2;
        f.FontBold = true;
        f.FontItalic = true;
        f.FieldFrame = true;
        f.DispFontSize = 10.5f;
        f.FieldName = QStringLiteral("name%1").arg(seed);
        f.FontName = QStringLiteral("font%1").arg(seed);
        f.DispImage = QStringLiteral("image%1").arg(seed);
        f.DispString = QStringLiteral("text%1").arg(seed);
        f.TopString = QStringLiteral("top%1").arg(seed);
        f.CenterString = QStringLiteral("centre%1").arg(seed);
        f.BottomString = QStringLiteral("bottom%1").arg(seed);
        f.TopFieldName = QStringLiteral("topName%1").arg(seed);
        f.CenterFieldName = QStringLiteral("centreName%1").arg(seed);
        f.BottomFieldName = QStringLiteral("bottomName%1").arg(seed);
        return n;
    }

    // Returns a reference into the live table, so a test can also change a record before the call.
    // The kind is used directly as the index and must lie within the table.
    DefProp& Record(std::int32_t kind) { return t.ctx.layoutFile.DefPropTable[static_cast<std::size_t>(kind)]; }

    // The record `kind` should hold after taking field n's members.
    DefProp Expected(std::int32_t kind, std::int16_t n) {
        DefProp r;
        // Starting from the built-in defaults leaves position, size, kind and vague flag at those
        // values, since none of them is assigned below. EXPECT is used because ASSERT needs a
        // function that returns void.
        EXPECT_TRUE(ClrDefProp(t.ctx, static_cast<std::int16_t>(kind), r));
        const LayoutFieldModel& f = t.ctx.frmMain.LayoutField[n];
        r.TextAlign = f.TextAlign;
        r.ArrowType = f.ArrowType;
        r.BackColor = f.BackColor;
        r.BackStyle = f.BackStyle;
        r.CompPattern = f.CompPattern;
        r.FitMode = f.FitMode;
        r.ForeColor = f.ForeColor;
        r.FontSize = f.FontSize;
        r.LineColor = f.LineColor;
        r.Origin = f.Origin;
        r.SizePriority = f.SizePriority;
        r.StampDateType = f.StampDateType;
        r.LineWidth = f.LineWidth;
        r.RotationAngle = f.RotationAngle;
        r.StampType = f.StampType;
        r.FontBold = f.FontBold;
        r.FontItalic = f.FontItalic;
        r.FieldFrame = f.FieldFrame;
        r.DispFontSize = f.DispFontSize;
        r.FieldName = f.FieldName;
        r.FontName = f.FontName;
        r.DispImage = f.DispImage;
        r.DispString = f.DispString;
        r.TopString = f.TopString;
        r.CenterString = f.CenterString;
        r.BottomString = f.BottomString;
        r.TopFieldName = f.TopFieldName;
        r.CenterFieldName = f.CenterFieldName;
        r.BottomFieldName = f.BottomFieldName;
        return r;
    }

    TestContext t;
    // Number of the element loaded last; 0 means none yet.
    int last_ = 0;
};

TEST_F(SelectionDefaultsTest, AnEmptyListChangesNoRecord) {
    // Kept as a copy, so that the comparison below sees the table as it was before the call.
    const auto before = t.ctx.layoutFile.DefPropTable;
    ASSERT_TRUE(SetDefProp(t.ctx, {}));
    EXPECT_EQ(t.ctx.layoutFile.DefPropTable, before);
}

TEST_F(SelectionDefaultsTest, TheLastListedFieldOfEachKindGivesItsMembers) {
    const std::int16_t back = Field(FieldKindCode::String, 1);
    const std::int16_t stamp = Field(FieldKindCode::Stamp, 2);
    const std::int16_t front = Field(FieldKindCode::String, 3);
    // Two strings surround a stamp. List order decides between the strings, so the string record
    // must come from seed 3 and not from seed 1, while the stamp record comes from seed 2 although
    // it is not last in the list.
    ASSERT_TRUE(SetDefProp(t.ctx, {back, stamp, front}));

    EXPECT_EQ(Record(FieldKindCode::String), Expected(FieldKindCode::String, front));
    EXPECT_EQ(Record(FieldKindCode::Stamp), Expected(FieldKindCode::Stamp, stamp));
    // Kinds missing from the list must still carry the constructor's marker; they are not reset to
    // the built-in defaults.
    for (const std::int32_t other : {FieldKindCode::Image, FieldKindCode::Line, FieldKindCode::Rectangle,
                                     FieldKindCode::Circle}) {
        EXPECT_EQ(Record(other).FieldName, "untouched") << other;
    }
}

TEST_F(SelectionDefaultsTest, PositionSizeKindAndVagueFlagKeepTheBuiltInDefaults) {
    const std::int16_t stamp = Field(FieldKindCode::Stamp, 5);
    // The record and the field both have the flag set, so the false expected below proves two
    // things: the old record is reset, and the field's flag is not copied.
    Record(FieldKindCode::Stamp).VagueFlag = true;
    ASSERT_TRUE(SetDefProp(t.ctx, {stamp}));
    const DefProp& r = Record(FieldKindCode::Stamp);
    DefProp builtIn;
    // Asking ClrDefProp for the defaults avoids repeating their numbers here. The field's own PosX
    // is 11 + 5 = 16, so a copied position would differ from a default other than 16.
    ASSERT_TRUE(ClrDefProp(t.ctx, FieldKindCode::Stamp, builtIn));
    EXPECT_EQ(r.PosX, builtIn.PosX);
    EXPECT_EQ(r.PosY, builtIn.PosY);
    EXPECT_EQ(r.FieldWidth, builtIn.FieldWidth);
    EXPECT_EQ(r.FieldHeight, builtIn.FieldHeight);
    EXPECT_EQ(r.FieldKind, FieldKindCode::Stamp);
    EXPECT_FALSE(r.VagueFlag);
    // The stamp's colour, shape, rows, row names and date type arrive.
    EXPECT_EQ(r.ForeColor, 0x0000FF + 5);
    EXPECT_EQ(r.StampType, 2);
    EXPECT_EQ(r.TopString, "top5");
    EXPECT_EQ(r.BottomFieldName, "bottomName5");
    EXPECT_EQ(r.StampDateType, 4);
}

TEST_F(SelectionDefaultsTest, EveryKindTakesAllTwentyNineMembers) {
    // A string field's stamp-row members reach the string record too.
    for (std::int32_t kind = 0; kind < FieldKindCode::Count; ++kind) {
        // The seed follows the kind, so each round has its own values: kind 0 uses seed 10, kind 1
        // seed 11. A record filled from another round's field would not match.
        const std::int16_t n = Field(kind, 10 + kind);
        ASSERT_TRUE(SetDefProp(t.ctx, {n}));
        EXPECT_EQ(Record(kind), Expected(kind, n)) << kind;
    }
    // The string kind is 0, so its seed was 10 + 0 and the row name is "topName10".
    EXPECT_EQ(Record(FieldKindCode::String).TopFieldName, "topName10");
}

TEST_F(SelectionDefaultsTest, AFieldWithoutElementOrKindFailsWithTheProcedureName) {
    const std::int16_t ok = Field(FieldKindCode::Line, 1);
    // Kind 7 has no default record to fill, although the element itself exists.
    const std::int16_t odd = Field(7, 2);
    EXPECT_FALSE(SetDefProp(t.ctx, {ok, odd}));
    // This test loaded elements 1 and 2 only, so 200 names no element.
    EXPECT_FALSE(SetDefProp(t.ctx, {ok, 200}));
    // Each failed call reports one message, number 301, whichever of the two causes it had.
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>({301, 301}));
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" SetDefProp"));
    // The valid line field comes first in both lists, yet its record is unchanged: a list with one
    // bad entry must write nothing, not even for the entries before it.
    EXPECT_EQ(Record(FieldKindCode::Line).FieldName, "untouched");
}

}  // namespace
