/*
 * Checks how a new field comes from a creation drag or a picture file, from pixels to the stored
 * element. A test sets a kind's defaults and what the drag caught in the snap state, runs the
 * mouse-up call, and reads back position in millimetres, selection, stacking, snap links, undo
 * level and messages. The snapshot is taken before the field is made, so a drag that makes no
 * field still adds an undo level but leaves the layout unmodified. A string beyond its size limit
 * is refused with a message, while a picture is cut to fit.
 */
#include "fields/FieldCreation.h"

#include "common/FileOpenDialog.h"
#include "context/EditorContext.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "layoutfile/DefaultFieldProps.h"
#include "overlays/Guidelines.h"
#include "platform/system/CodePage.h"

#include "FieldTesting.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::int16_t>;
using List32 = std::vector<std::int32_t>;

// Adds the creation calls and a fake picture codec to the shared engine fixture. Defaults and
// Caught have to come before Make, since the creation takes both over at mouse-up.
class FieldCreation : public FieldEngineTest {
protected:
    FieldCreation() {
        for (std::int16_t kind = 0; kind < FieldKindCode::Count; ++kind) {
            EXPECT_TRUE(ClrDefProp(t.ctx, kind, Defaults(kind)));
        }
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
    }

    DefProp& Defaults(std::int32_t kind) { return t.ctx.layoutFile.DefPropTable[static_cast<std::size_t>(kind)]; }
    AbsorbWork& Work() { return t.ctx.overlays.absorbWork; }

    // The mouse-up of a creation drag in the mode that makes `kind`.
    bool Make(std::int32_t kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t flags = 0) {
        // The table is indexed by the kind code, so its order must follow the FieldKindCode
        // values.
        static const EditMode modes[] = {EditMode::NewString, EditMode::NewImage,
                                             EditMode::NewLine,   EditMode::NewRectangle,
                                             EditMode::NewCircle, EditMode::NewStamp};
        // MakeField is not passed the kind; it depends on this mode, which must be set before the
        // call.
        t.ctx.editor.mouse.EditMode = modes[kind];
        if (kind == FieldKindCode::Stamp) return MakeStampField(t.ctx, x1, y1, x2, y2, flags);
        return MakeField(t.ctx, x1, y1, x2, y2, flags);
    }

    // What the drag's last step left in the shared snap state.
    void Caught(std::int32_t flags, std::int16_t hGuide, std::int16_t vGuide) {
        // The bits are 1 left, 2 right, 4 top and 8 bottom. The first two go with the vertical
        // guideline, the others with the horizontal one; -1 stands for no guideline.
        Work().AbsorbFlags = flags;
        Work().HGuideNo = hGuide;
        Work().VGuideNo = vGuide;
    }

    List Fields() {
        List all;
        std::int16_t count = 0;
        // Asks for selected and unselected fields alike, lowest in the stacking first. The list is
        // then cut to the count so that its size can be compared.
        EXPECT_TRUE(GetTrgField(t.ctx, false, all, count, true));
        all.resize(static_cast<std::size_t>(count));
        return all;
    }
    List Selected() {
        List all;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgField(t.ctx, true, all, count, true));
        all.resize(static_cast<std::size_t>(count));
        return all;
    }

    // A picture file the imaging control reads as w x h pixels.
    QString Picture(const QString& name, std::int32_t w, std::int32_t h) {
        const QString path = t.WriteFile(name, "x");
        // The size comes from this entry and not from the file's content, which is no picture. A
        // file written without an entry counts as unreadable.
        codec.files[path] = ImageFileInfo{w, h, 24, 96, 96};
        return path;
    }

    FakeImageCodec codec;
};

// Results are rounded to whole millimetres. At 100 % the left edge is 40 / 3.78 = 10.6, so 11, and
// the width 61 / 3.78 = 16.1, so 16. A line takes its end pixel as it is: 100 / 3.78 = 26.46 gives
// 26.
TEST_F(FieldCreation, EachKindIsMadeFromABandAtTwoZoomsFromEachOriginCorner) {
    struct Zoom {
        int percent;
        Mm band;  // the band (40, 20)-(100, 60) in mm: left, top, width, height
        Mm line;  // the line (40, 20) -> (100, 60)
    };
    // 100 %: 3.78 pixels per mm; 50 %: 1.89. A band covers its last pixel:
    // 61 x 41 pixels.
    const Zoom zooms[] = {{100, {11, 5, 16, 11}, {11, 5, 26, 16}}, {50, {21, 11, 32, 22}, {21, 11, 53, 32}}};
    const std::int32_t kinds[] = {FieldKindCode::String, FieldKindCode::Line, FieldKindCode::Rectangle,
                                  FieldKindCode::Circle, FieldKindCode::Stamp};
    const std::int32_t W = 210, H = 297;
    for (const Zoom& z : zooms) {
        ZoomTo(t, z.percent);
        for (const std::int32_t kind : kinds) {
            for (std::int32_t origin = 0; origin < 4; ++origin) {
                SCOPED_TRACE(testing::Message()
                             << "zoom " << z.percent << " kind " << kind << " origin " << origin);
                ASSERT_TRUE(ClrField(t.ctx));
                Defaults(kind).Origin = origin;
                Defaults(kind).LineWidth = 3;
                // Corners in reverse order: the band is the same.
                const bool line = kind == FieldKindCode::Line;
                ASSERT_TRUE(line ? Make(kind, 40, 20, 100, 60) : Make(kind, 100, 60, 40, 20));
                ASSERT_EQ(Fields().size(), 1u);
                const std::int16_t n = Fields()[0];
                Mm expected = line ? z.line : z.band;
                if (kind == FieldKindCode::Stamp) expected.w = expected.h;  // square from its height
                EXPECT_EQ(Pos(n), expected);
                // The element keeps the position from its origin corner.
                const bool right = origin == 2 || origin == 3, bottom = origin == 1 || origin == 3;
                // Origin 1 counts from the bottom, 2 from the right and 3 from both. With origin 3
                // at 100 % a band at (11, 5) is stored as 210 - 11 = 199 and 297 - 5 = 292.
                EXPECT_EQ(E(n).PosX, right ? W - expected.x : expected.x);
                EXPECT_EQ(E(n).PosY, bottom ? H - expected.y : expected.y);
                if (line) {
                    // A line's FieldWidth is the x of its end point, so it is mirrored as well: 26
                    // becomes 184.
                    EXPECT_EQ(E(n).FieldWidth, right ? W - expected.w : expected.w);
                }
                EXPECT_EQ(E(n).FieldKind, kind);
                EXPECT_EQ(E(n).Origin, origin);
                EXPECT_EQ(E(n).Zoom, z.percent);
                if (kind != FieldKindCode::Stamp) {
                    EXPECT_EQ(E(n).LineWidth, 3);
                }
                EXPECT_EQ(E(n).AbsorbState, 0);
                EXPECT_EQ(Selected(), List{n});
                EXPECT_EQ(Slot(n).Order, 0);
                EXPECT_TRUE(E(n).Visible());
            }
        }
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// The old rectangle and a guideline are selected beforehand to show what a creation does to an
// existing selection: the rectangle is dropped from it, the guideline stays.
TEST_F(FieldCreation, ACreationIsOneEditingCommandOnTopOfTheStacking) {
    const std::int16_t old = AddField(t, FieldKindCode::Rectangle, 10, 10, 20, 20);
    ASSERT_TRUE(ChangeSelectMode(t.ctx, old, true));
    const std::int16_t oldGuide = AddGuideline(t, GuideDirection::Vertical, 100);
    std::int16_t g = oldGuide;
    ASSERT_TRUE(SelectGuideline(t.ctx, true, g));

    ASSERT_TRUE(Make(FieldKindCode::Circle, 100, 100, 200, 150));
    const std::int16_t made = 1;
    EXPECT_EQ(Slot(made).Order, 1);  // the former FieldCount
    EXPECT_EQ(t.ctx.fields.FieldCount, 2);
    EXPECT_EQ(Selected(), List{made});
    EXPECT_TRUE(GuidelineAt(t.ctx, oldGuide).Selected);  // the caller unselects guidelines
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 0);
    EXPECT_EQ(t.ctx.fields.undo.At(0).fieldCount, 1);  // taken before the field came
}

// Each kind is given values of its own and at least one that belongs to other kinds. The latter
// must not reach the element, which keeps what a fresh one holds.
TEST_F(FieldCreation, EachKindTakesItsOwnDefaultsAndNoOthers) {
    DefProp& s = Defaults(FieldKindCode::String);
    s.TextAlign = 2;
    s.BackStyle = 1;
    s.BackColor = 0x123456;
    s.FieldName = "氏名";
    s.FontBold = true;
    s.FontName = "ＭＳ 明朝";
    s.FontSize = 20;
    s.DispFontSize = 15;
    s.ForeColor = 0xFF;
    s.FieldFrame = true;
    s.DispString = "山田";
    s.ArrowType = 3;  // not a string's
    DefProp& r = Defaults(FieldKindCode::Rectangle);
    r.LineColor = 0xFF00;
    r.BackColor = 0x00FF00;  // not a rectangle's
    r.FontName = "ＭＳ 明朝";
    DefProp& st = Defaults(FieldKindCode::Stamp);
    st.StampType = 2;
    st.VagueFlag = true;
    st.ForeColor = 0xFF;
    st.TopFieldName = "部署";
    st.StampDateType = 3;
    st.LineWidth = 9;  // not a stamp's

    ASSERT_TRUE(Make(FieldKindCode::String, 10, 10, 200, 60));
    const LayoutFieldModel& se = E(0);
    EXPECT_EQ(se.TextAlign, 2);
    EXPECT_EQ(se.BackStyle, 1);
    EXPECT_EQ(se.BackColor, 0x123456);
    EXPECT_EQ(se.FieldName, "氏名");
    EXPECT_TRUE(se.FontBold);
    EXPECT_EQ(se.FontName, "ＭＳ 明朝");
    EXPECT_EQ(se.FontSize, 20);
    EXPECT_EQ(se.DispFontSize, 15.0f);
    EXPECT_EQ(se.ForeColor, 0xFF);
    EXPECT_TRUE(se.FieldFrame);
    EXPECT_EQ(se.DispString, "山田");
    EXPECT_EQ(se.ArrowType, 0);

    ASSERT_TRUE(Make(FieldKindCode::Rectangle, 10, 100, 200, 160));
    const LayoutFieldModel& re = E(1);
    EXPECT_EQ(re.LineColor, 0xFF00);
    EXPECT_EQ(re.BackColor, 0xFFFFFF);  // a fresh element's
    EXPECT_TRUE(re.FontName.isEmpty());

    ASSERT_TRUE(Make(FieldKindCode::Stamp, 10, 200, 100, 290));
    const LayoutFieldModel& te = E(2);
    EXPECT_EQ(te.StampType, 2);
    EXPECT_TRUE(te.VagueFlag);
    EXPECT_EQ(te.ForeColor, 0xFF);
    EXPECT_EQ(te.TopString, "上段");
    EXPECT_EQ(te.TopFieldName, "部署");
    EXPECT_EQ(te.StampDateType, 3);
    EXPECT_EQ(te.LineWidth, 1);
}

// A new string field lays every field out again (its text may have sized
// it); the other kinds show only themselves.
TEST_F(FieldCreation, ANewStringFieldIsFollowedByARefreshOfEveryField) {
    const std::int16_t other = AddField(t, FieldKindCode::Circle, 100, 100, 20, 20);
    // The place the display gave the circle is kept to recognise a new layout: Left is overwritten
    // with -1 before each creation and returns to this value when the circle is laid out again.
    const float left = E(other).Left;
    for (const std::int32_t kind : {FieldKindCode::Rectangle, FieldKindCode::Circle, FieldKindCode::Line,
                                    FieldKindCode::Stamp, FieldKindCode::String}) {
        SCOPED_TRACE(kind);
        E(other).Left = -1;  // a field laid out again is placed anew
        ASSERT_TRUE(Make(kind, 10, 10, 60, 60));
        EXPECT_EQ(E(other).Left, kind == FieldKindCode::String ? left : -1);
    }
}

// Sizes are judged after rounding to millimetres, not by the number of pixels: a line from pixel
// 100 to 101 runs from 26.46 to 26.72, which round to 26 and 27, while 101 to 102 rounds to 27
// twice.
TEST_F(FieldCreation, BandsThatComeToNothingMakeNoFieldButKeepTheSnapshot) {
    // At 100 % a string drag (10, 10)-(20, 30) is 3, 3, 3 x 6 mm.
    ASSERT_TRUE(Make(FieldKindCode::String, 10, 10, 20, 30));
    EXPECT_EQ(Pos(0), (Mm{3, 3, 3, 6}));
    // A line from pixel 100 to 101 runs from 26 to 27 mm and is made.
    ASSERT_TRUE(Make(FieldKindCode::Line, 100, 50, 101, 50));
    EXPECT_EQ(Pos(1), (Mm{26, 13, 27, 13}));
    ASSERT_TRUE(ClrField(t.ctx));
    t.ctx.editor.LayoutModified = false;
    t.ctx.fields.undo.UndoLevel = -1;

    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"line from 101 to 102: 27 to 27 mm", FieldKindCode::Line, 101, 50, 102, 50},
        {"one-pixel rectangle: 0 x 0 mm", FieldKindCode::Rectangle, 50, 50, 50, 50},
        {"one-pixel stamp", FieldKindCode::Stamp, 50, 50, 50, 50},
        // 1 x 0 mm: squared from its height, the stamp would have no size.
        {"thin stamp band, 8 x 1 pixels", FieldKindCode::Stamp, 50, 50, 57, 50},
    };
    std::int16_t level = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Make(c.kind, c.x1, c.y1, c.x2, c.y2));
        EXPECT_TRUE(Fields().empty());
        EXPECT_FALSE(Slot(0).Used());
        EXPECT_FALSE(E(0).Visible());
        EXPECT_EQ(t.ctx.fields.FieldCount, 0);
        // No creation in this loop makes a field, yet each leaves its snapshot, so the level goes
        // up by one per case.
        EXPECT_EQ(t.ctx.fields.undo.UndoLevel, ++level);
        EXPECT_FALSE(t.ctx.editor.LayoutModified);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// A caught edge moves to the guideline and the opposite edge keeps its place, so the size changes
// with it. Left edge: x goes from 11 to 20 and the width is 27 - 20 = 7. Bottom edge: the height
// is 8 - 5 = 3.
TEST_F(FieldCreation, CaughtEdgesAreLaidOntoTheirGuidelinesUnlessShiftIsHeld) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 20);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 8);
    // The band (40, 20)-(100, 60) pixels: 11, 5, 16 x 11 mm (right 27, bottom 16).
    struct Case {
        const char* name;
        std::int32_t flags;  // caught edges
        std::int32_t shift;
        Mm expected;
        std::int32_t absorb;
        std::int16_t hGuide, vGuide;
    };
    const Case cases[] = {
        {"left edge: the right edge stays", 1, 0, {20, 5, 7, 11}, 1, -1, v},
        {"right edge", 2, 0, {11, 5, 9, 11}, 2, -1, v},
        {"top edge: the bottom edge stays", 4, 0, {11, 8, 16, 8}, 4, h, -1},
        {"bottom edge", 8, 0, {11, 5, 16, 3}, 8, h, -1},
        {"a corner", 6, 0, {11, 8, 9, 8}, 6, h, v},
        {"nothing caught", 0, 0, {11, 5, 16, 11}, 0, -1, -1},
        {"shift held", 9, 1, {11, 5, 16, 11}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ClrField(t.ctx));
        Caught(c.flags, (c.flags & 12) ? h : std::int16_t{-1}, (c.flags & 3) ? v : std::int16_t{-1});
        ASSERT_TRUE(Make(FieldKindCode::Rectangle, 40, 20, 100, 60, c.shift));
        ASSERT_EQ(Fields().size(), 1u);
        EXPECT_EQ(Pos(0), c.expected);
        EXPECT_EQ(E(0).AbsorbState, c.absorb);
        EXPECT_EQ(Slot(0).HGuideNo, c.hGuide);
        EXPECT_EQ(Slot(0).VGuideNo, c.vGuide);
    }
}

// The left and top bits pick the end with the lesser coordinate, the right and bottom bits the one
// with the greater, whichever end was drawn first.
TEST_F(FieldCreation, ALineMovesTheEndNearestTheCaughtGuideline) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 20);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 30);
    struct Case {
        const char* name;
        std::int32_t x1, y1, x2, y2;  // pixels
        std::int32_t flags;
        Mm expected;
        std::int32_t absorb;
    };
    // Pixel 40 is 11 mm, 100 is 26 mm, 20 is 5 mm, 60 is 16 mm.
    const Case cases[] = {
        {"start is the lesser x", 40, 20, 100, 60, 1, {20, 5, 26, 16}, 1},
        {"end is the lesser x", 100, 20, 40, 60, 1, {26, 5, 20, 16}, 1},
        {"greater x", 40, 20, 100, 60, 2, {11, 5, 20, 16}, 2},
        {"vertical line: both ends, both bits", 40, 20, 41, 60, 1, {20, 5, 20, 16}, 3},
        {"greater y", 40, 20, 100, 60, 8, {11, 5, 26, 30}, 8},
        {"horizontal line on its guideline", 40, 60, 100, 60, 8, {11, 30, 26, 30}, 12},
        {"lesser y at a corner", 40, 60, 100, 20, 5, {20, 16, 26, 30}, 5},
    };
    // Pixels 40 and 41 both round to 11 mm, so in the vertical case both ends lie on the caught
    // edge and both go to 20; the right bit joins the left one, 1 + 2 = 3. In the corner case x
    // and y pick different ends: the start has the lesser x and goes from 11 to 20, the end has
    // the lesser y and goes from 5 to 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ClrField(t.ctx));
        Caught(c.flags, (c.flags & 12) ? h : std::int16_t{-1}, (c.flags & 3) ? v : std::int16_t{-1});
        ASSERT_TRUE(Make(FieldKindCode::Line, c.x1, c.y1, c.x2, c.y2));
        ASSERT_EQ(Fields().size(), 1u);
        EXPECT_EQ(Pos(0), c.expected);
        EXPECT_EQ(E(0).AbsorbState, c.absorb);
        EXPECT_EQ(Work().AbsorbFlags, c.absorb);  // the added bit stays in the drag's state
    }
}

TEST_F(FieldCreation, ALineEndIsCutBackToTheImageAndTheFieldDisplayKeepsTheRest) {
    ZoomTo(t, 50);
    // 500 pixels at 50 % is 265 mm, past the 210 mm width.
    ASSERT_TRUE(Make(FieldKindCode::Line, 20, 20, 500, 20));
    EXPECT_EQ(Pos(0), (Mm{11, 11, 210, 11}));
}

// Both conditions are taken from the string defaults. An angle of 90 or a SizePriority of 2
// switches the snapping off, while a SizePriority of 1 still snaps.
TEST_F(FieldCreation, ATurnedOrTextSizedStringFieldIsNeverSnapped) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 20);
    struct Case {
        std::int16_t rotation;
        std::int32_t sizePriority;
        bool snaps;
    };
    const Case cases[] = {{0, 0, true}, {90, 0, false}, {0, 2, false}, {0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.sizePriority);
        ASSERT_TRUE(ClrField(t.ctx));
        Defaults(FieldKindCode::String).RotationAngle = c.rotation;
        Defaults(FieldKindCode::String).SizePriority = c.sizePriority;
        Caught(1, -1, v);
        ASSERT_TRUE(Make(FieldKindCode::String, 40, 20, 100, 60));
        ASSERT_EQ(Fields().size(), 1u);
        EXPECT_EQ(E(0).AbsorbState, c.snaps ? 1 : 0);
        EXPECT_EQ(Slot(0).VGuideNo, c.snaps ? v : -1);
        // Where snapping is off, the shared state is cleared too, flags to 0 and guideline to -1,
        // so nothing of the catch remains after the creation.
        EXPECT_EQ(Work().AbsorbFlags, c.snaps ? 1 : 0);
        EXPECT_EQ(Work().VGuideNo, c.snaps ? v : -1);
    }
}

// Mended: a guideline beyond the opposite edge gave a field of negative
// size, which the field display then removed with an error.
TEST_F(FieldCreation, SnappingThatWouldTurnTheBandInsideOutMakesNoField) {
    const std::int16_t v = AddGuideline(t, GuideDirection::Vertical, 5);
    const std::int16_t h = AddGuideline(t, GuideDirection::Horizontal, 200);
    struct Case {
        const char* name;
        std::int32_t flags;
    };
    // The band is 11, 5, 16 x 11 mm: a right edge at 5 mm or a top edge at
    // 200 mm leave it less than nothing.
    const Case cases[] = {{"right edge left of the left", 2}, {"top edge below the bottom", 4}};
    // The size has to be tested after the snap: the band itself has a proper size, but the snap
    // would leave a width of 5 - 11 = -6 or a height of 16 - 200 = -184.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caught(c.flags, (c.flags & 12) ? h : std::int16_t{-1}, (c.flags & 3) ? v : std::int16_t{-1});
        ASSERT_TRUE(Make(FieldKindCode::Rectangle, 40, 20, 100, 60));
        EXPECT_TRUE(Fields().empty());
        EXPECT_FALSE(Slot(0).Used());
        EXPECT_FALSE(t.ctx.editor.LayoutModified);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// Of the kinds tried here the limit binds the string alone: a rectangle and a stamp one pixel
// beyond it are made without a message.
TEST_F(FieldCreation, AStringFieldBeyondItsSizeLimitIsRefusedWithMessage1208) {
    // At 20 % a pixel is 1.32 mm: 451 pixels are 597 mm, 452 are 598;
    // 78 pixels are 103 mm, 79 are 105. The limit is 597 x 104.
    ZoomTo(t, 20);
    struct Case {
        std::int32_t kind;
        std::int32_t right, bottom;  // the band runs from (0, 0)
        bool made;
    };
    // The band covers its last pixel, so a right edge at 450 is 451 pixels, still 597 mm, and 451
    // is the first that is too wide.
    const Case cases[] = {
        {FieldKindCode::String, 450, 10, true},  {FieldKindCode::String, 451, 10, false},
        {FieldKindCode::String, 50, 77, true},   {FieldKindCode::String, 50, 78, false},
        {FieldKindCode::Rectangle, 451, 78, true}, {FieldKindCode::Stamp, 451, 78, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.right << " x " << c.bottom);
        ASSERT_TRUE(ClrField(t.ctx));
        t.messages->calls.clear();
        t.ctx.editor.LayoutModified = false;
        const std::int16_t level = t.ctx.fields.undo.UndoLevel;
        ASSERT_TRUE(Make(c.kind, 0, 0, c.right, c.bottom));
        EXPECT_EQ(Fields().size(), c.made ? 1u : 0u);
        EXPECT_EQ(t.ctx.editor.LayoutModified, c.made);
        // The refusal comes after the snapshot, so the level rises for refused strings as well; 9
        // is the highest level expected.
        EXPECT_EQ(t.ctx.fields.undo.UndoLevel, static_cast<std::int16_t>(std::min(level + 1, 9)));
        if (c.made) {
            EXPECT_TRUE(t.messages->calls.empty());
            continue;
        }
        ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1208});
        EXPECT_TRUE(t.messages->Texts()[0].contains("(幅)597 (高さ)104"));
        EXPECT_FALSE(Slot(0).Used());
        EXPECT_FALSE(E(0).Visible());
    }
}

// After the deletion slot 0 is free and the rectangle in slot 1 is the lowest. The new circle
// takes slot 0 but goes on top, so the list by stacking is 1, 0. The colour and text written to
// the deleted element must not show up in it.
TEST_F(FieldCreation, SlotZeroIsMadeFreshWhenItIsReused) {
    ASSERT_TRUE(Make(FieldKindCode::Rectangle, 40, 20, 100, 60));
    ASSERT_TRUE(Make(FieldKindCode::Rectangle, 140, 20, 200, 60));
    E(0).BackColor = 0x123456;
    E(0).DispString = "left over";
    ASSERT_TRUE(DeleteField(t.ctx, {0}));

    ASSERT_TRUE(Make(FieldKindCode::Circle, 40, 120, 100, 160));
    EXPECT_EQ(Fields(), (List{1, 0}));
    EXPECT_EQ(Slot(0).Order, 1);
    EXPECT_EQ(E(0).FieldKind, FieldKindCode::Circle);
    EXPECT_EQ(E(0).BackColor, 0xFFFFFF);
    EXPECT_TRUE(E(0).DispString.isEmpty());
    EXPECT_EQ(Selected(), List{0});
}

// An A3-like page of 300 x 400 mm at 100 dpi, shown at 100 %.
void UseLargePageAt100Dpi(TestContext& t) {
    // The facts have to agree with each other: 100 dpi is 3.937 dots per mm, so 300 mm are 1181
    // pixels and 400 mm are 1575. The zoom is set last, on the finished facts.
    BaseImageFacts& image = t.ctx.editor.baseImage;
    image.BaseImageDpi = 100;
    image.DotsPerMm = 100 * 0.03937007874015748;
    image.BaseImageWidthPx = 1181;
    image.BaseImageHeightPx = 1575;
    image.BaseImageWidthMm = 300;
    image.BaseImageHeightMm = 400;
    ZoomTo(t, 100);
}

TEST_F(FieldCreation, AnImageFieldIsSizedFromItsPictureAndCentredInTheView) {
    UseLargePageAt100Dpi(t);
    // Pixels become millimetres rounded up, each side is cut to at most 250, and the field is
    // centred at (106, 79) without passing the left or top of the page. 400 x 200 gives 101.6 x
    // 50.8, so 102 x 51, placed at 106 - 51 = 55 and 79 - 25 = 54. For 1000 x 600 the width 254 is
    // cut to 250 and the height is 153; 106 - 125 is negative, so x is 0.
    struct Case {
        const char* name;
        std::int32_t w, h;  // pixels at 3.937 per mm
        Mm expected;
        bool message;
    };
    // The view shows 800 x 600 pixels: its centre is at 106 x 79 mm.
    const Case cases[] = {
        {"within every limit: rounded up", 400, 200, {55, 54, 102, 51}, false},
        {"beyond the width limit: cut with the message", 1000, 600, {0, 3, 250, 153}, true},
        {"beyond the page's height and the limit", 100, 1800, {93, 0, 26, 250}, true},
        // Mended: its millimetres do not fit 16 bits until they are cut.
        {"far beyond any page", 300000, 300000, {0, 0, 250, 250}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ClrField(t.ctx));
        t.messages->calls.clear();
        const QString path = Picture("pic.bmp", c.w, c.h);
        Defaults(FieldKindCode::Image).FitMode = 2;
        Defaults(FieldKindCode::Image).Origin = 3;
        ASSERT_TRUE(MakeImgField(t.ctx, path));
        ASSERT_EQ(Fields().size(), 1u);
        EXPECT_EQ(Pos(0), c.expected);
        EXPECT_EQ(E(0).FieldKind, FieldKindCode::Image);
        EXPECT_EQ(E(0).DispImage, path);
        EXPECT_EQ(E(0).FitMode, 2);
        EXPECT_EQ(E(0).Origin, 3);
        EXPECT_EQ(E(0).AbsorbState, 0);
        EXPECT_EQ(Slot(0).HGuideNo, -1);
        EXPECT_EQ(Selected(), List{0});
        EXPECT_EQ(t.messages->Numbers(), c.message ? List32{1208} : List32{});
    }
}

TEST_F(FieldCreation, AnImageWhosePictureCannotBeReadIsReportedAndLeavesNoSlot) {
    AddField(t, FieldKindCode::Rectangle, 10, 10, 20, 20);
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"missing", t.Path("gone.bmp")},
        {"not a picture", t.WriteFile("notes.bmp", "x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.messages->calls.clear();
        // An unreadable picture makes the call fail, unlike a string beyond its limit, where the
        // call succeeds but makes no field.
        EXPECT_FALSE(MakeImgField(t.ctx, c.path));
        ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
        EXPECT_TRUE(t.messages->Texts()[0].endsWith(" MakeImgField"));
        EXPECT_FALSE(Slot(1).Used());
        EXPECT_FALSE(t.ctx.frmMain.LayoutField.Exists(1));
        EXPECT_EQ(t.ctx.fields.FieldCount, 1);
        EXPECT_FALSE(t.ctx.editor.LayoutModified);
    }
}

TEST_F(FieldCreation, AnImageBeyondThePageButWithinTheLimitIsCutSilently) {
    // 2000 x 100 pixels at 200 dpi: 254 x 13 mm on a 210 mm wide page.
    ASSERT_TRUE(MakeImgField(t.ctx, Picture("wide.bmp", 2000, 100)));
    EXPECT_EQ(Pos(0), (Mm{0, 73, 210, 13}));
    EXPECT_TRUE(t.messages->calls.empty());
}

// The New-image command: the picture is asked for first, and only an
// accepted one makes a field.
TEST_F(FieldCreation, TheNewImageCommandMakesAFieldOnlyFromAnAcceptedPicture) {
    const QString good = Picture("logo.bmp", 100, 100);
    const QString bad = t.WriteFile("notes.txt", "x");
    // Follows the two steps of the command. The second runs for an accepted file only, which is
    // why a rejected one leaves no snapshot.
    const auto command = [&] {
        QString path;
        // Starts as true, so a field is made only if the call clears it.
        bool cancelled = true;
        ASSERT_TRUE(GetImgFieldPath(t.ctx, path, cancelled));
        if (!cancelled) {
            ASSERT_TRUE(MakeImgField(t.ctx, path));
        }
    };
    t.fileDialog->Cancel();
    command();
    t.fileDialog->Choose(bad);
    command();
    EXPECT_TRUE(Fields().empty());
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, -1);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});

    t.fileDialog->Choose(good);
    command();
    ASSERT_EQ(Fields().size(), 1u);
    EXPECT_EQ(E(0).DispImage, good);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 0);
}

}  // namespace
