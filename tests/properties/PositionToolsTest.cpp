/*
 * Checks the origin, position and size tools against fields whose place on the image is known in
 * whole millimetres. A tool shows the value the selected fields share and applies a typed one.
 * Results are read in two ways: as model values, which count from the field's own origin corner,
 * and as places measured from the top-left corner. The image is 210 by 297 mm, and these two
 * numbers turn one into the other. Tables whose rows move or size fields use a fresh context per
 * row, because a write would otherwise carry over to the next.
 */
#include "properties/PositionTools.h"

#include "context/ToolValues.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"
#include "properties/ApplyCommands.h"
#include "properties/ToolTesting.h"

namespace {

const QString kPosX = QStringLiteral("ID_PosX");
const QString kPosY = QStringLiteral("ID_PosY");
const QString kWidth = QStringLiteral("ID_Width");
const QString kHeight = QStringLiteral("ID_Height");
const QString kOrigin = QStringLiteral("ID_StartPoint");

constexpr std::int32_t kAllKinds[] = {FieldKindCode::String, FieldKindCode::Image,  FieldKindCode::Line,
                                      FieldKindCode::Rectangle, FieldKindCode::Circle, FieldKindCode::Stamp};

using PositionTools = PropertyToolFixture;

TEST_F(PositionTools, NothingSelectedDisablesAndEmptiesEveryTool) {
    const std::int16_t n = Add(FieldKindCode::String);
    // A field is selected first so that the tools have values and entries to lose.
    Select({n});
    Select({});
    for (const QString* id : {&kOrigin, &kPosX, &kPosY, &kWidth, &kHeight}) {
        EXPECT_FALSE(T(*id).Enabled()) << qPrintable(*id);
        EXPECT_EQ(Text(*id), "") << qPrintable(*id);
    }
    // Walks the entry numbers from Origin to Height, which relies on the entries of these tools
    // being numbered in one run.
    for (std::int16_t entry = PropCacheEntry::Origin; entry <= PropCacheEntry::Height; ++entry) {
        EXPECT_FALSE(Entry(entry)) << entry;
    }
}

TEST_F(PositionTools, OneFieldOfEachKindShowsItsOwnValues) {
    for (const std::int32_t kind : kAllKinds) {
        // A stamp is square; a line's width and height are its end point.
        const std::int16_t n = Add(kind, 21, 32, 43, kind == FieldKindCode::Stamp ? 43 : 14, 1);
        Select({n});
        const LayoutFieldModel& e = E(n);
        EXPECT_EQ(T(kOrigin).ComboBox().ListIndex(), 1) << kind;
        EXPECT_EQ(Text(kOrigin), "左下") << kind;
        EXPECT_EQ(Text(kPosX), QString::number(e.PosX)) << kind;
        EXPECT_EQ(Text(kPosY), QString::number(e.PosY)) << kind;
        EXPECT_EQ(Text(kWidth), QString::number(e.FieldWidth)) << kind;
        EXPECT_EQ(Text(kHeight), QString::number(e.FieldHeight)) << kind;
        EXPECT_EQ(Entry(PropCacheEntry::Origin), Number(1)) << kind;
        EXPECT_EQ(Entry(PropCacheEntry::PosX), Number(e.PosX)) << kind;
        EXPECT_EQ(Entry(PropCacheEntry::PosY), Number(e.PosY)) << kind;
        EXPECT_EQ(Entry(PropCacheEntry::Width), Number(e.FieldWidth)) << kind;
        EXPECT_EQ(Entry(PropCacheEntry::Height), Number(e.FieldHeight)) << kind;
        for (const QString* id : {&kOrigin, &kPosX, &kPosY, &kWidth, &kHeight}) {
            EXPECT_TRUE(T(*id).Enabled()) << kind << qPrintable(*id);
        }
    }
}

TEST_F(PositionTools, AMixedSelectionShowsWhatAllShareAndBlanksTheRest) {
    // Different kinds, the same origin, X and height; different Y and width.
    const std::int16_t a = Add(FieldKindCode::Rectangle, 100, 30, 40, 20, 2);
    const std::int16_t b = Add(FieldKindCode::Image, 100, 50, 60, 20, 2);
    Select({a, b});
    EXPECT_EQ(Text(kOrigin), "右上");
    EXPECT_EQ(Text(kPosX), QString::number(E(a).PosX));
    EXPECT_EQ(Text(kPosY), "");
    EXPECT_EQ(Text(kWidth), "");
    EXPECT_EQ(Text(kHeight), "20");
    EXPECT_FALSE(Entry(PropCacheEntry::PosY));
    EXPECT_FALSE(Entry(PropCacheEntry::Width));
    // A mixed box stays enabled.
    EXPECT_TRUE(T(kPosY).Enabled());
    // Only the first field that differs needs reading: differing origins.
    E(b).Origin = 0;
    ASSERT_TRUE(CtlToolBar(t.ctx));
    EXPECT_EQ(Text(kOrigin), "");
    EXPECT_EQ(T(kOrigin).ComboBox().ListIndex(), -1);
    EXPECT_FALSE(Entry(PropCacheEntry::Origin));
}

// The origin is only the corner the numbers count from: bit 1 picks the bottom edge and bit 2 the
// right edge. Changing it rewrites PosX and PosY while the place stays. Under origin 3, a left
// edge 20 from the left becomes 210 - 20 = 190, and a top edge 30 from the top becomes 297 - 30 =
// 267.
TEST_F(PositionTools, ChangingTheOriginLeavesFieldsWhereTheyAre) {
    const std::int16_t a = Add(FieldKindCode::String, 20, 30, 40, 10);
    const std::int16_t b = Add(FieldKindCode::Line, 50, 60, 10, 100, 1);
    const Mm placeA = Place(a), placeB = Place(b);
    Select({a, b});
    Type(kOrigin, "右下");
    ASSERT_TRUE(EditOrigin(t.ctx));
    EXPECT_EQ(E(a).Origin, 3);
    EXPECT_EQ(E(b).Origin, 3);
    EXPECT_EQ(Place(a), placeA);
    EXPECT_EQ(Place(b), placeB);
    // The boxes now count from the bottom-right corner.
    EXPECT_EQ(E(a).PosX, 210 - 20);
    EXPECT_EQ(E(a).PosY, 297 - 30);
    EXPECT_EQ(Text(kOrigin), "右下");
    EXPECT_EQ(Entry(PropCacheEntry::Origin), Number(3));
    EXPECT_EQ(Selected(), (List{a, b}));
}

TEST_F(PositionTools, AnOriginNotInTheListIsPutBackSilently) {
    const std::int16_t a = Add(FieldKindCode::String, 20, 30, 40, 10, 2);
    const std::int16_t b = Add(FieldKindCode::String, 20, 30, 40, 10, 0);
    Select({a});
    Type(kOrigin, "左上 ");
    ASSERT_TRUE(CtlCboOrigin(t.ctx, ToolMode::Apply, Selected()));
    EXPECT_EQ(Text(kOrigin), "右上");
    EXPECT_EQ(E(a).Origin, 2);
    // With a mixed selection the combo stays empty.
    Select({a, b});
    // Origins 2 and 0 have no common value to put back, so a refusal has to leave the text empty
    // and no list item chosen.
    Type(kOrigin, "中央");
    ASSERT_TRUE(CtlCboOrigin(t.ctx, ToolMode::Apply, Selected()));
    EXPECT_EQ(Text(kOrigin), "");
    EXPECT_EQ(T(kOrigin).ComboBox().ListIndex(), -1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PositionTools, TypedPositionsCountFromEachFieldsOwnCorner) {
    struct Case {
        const char* name;
        std::int32_t origin;
        // A reference, because the address decides below which Edit command belongs to the row; a
        // copy of the string would never match kPosX.
        const QString& tool;
        const char* typed;
        Mm expected;  // from the top-left corner
    };
    // A typed X places the field's left edge, counted from the origin's side. Under origin 2, 50
    // puts it at 210 - 50 = 160. 10 would put it at 200, where a width of 40 runs past 210, so the
    // field stops at 170. Under origin 3, a Y of 30 puts the top edge at 297 - 30 = 267.
    const Case cases[] = {
        {"X from the left", 0, kPosX, "10", {10, 30, 40, 20}},
        {"X from the right edge", 2, kPosX, "50", {160, 30, 40, 20}},
        {"X from the right edge, the field kept on the image", 2, kPosX, "10", {170, 30, 40, 20}},
        {"Y from the top", 2, kPosY, "10", {20, 10, 40, 20}},
        {"Y from the bottom edge", 3, kPosY, "30", {20, 267, 40, 20}},
        {"a fraction is cut to whole millimetres", 0, kPosX, "12.9", {12, 30, 40, 20}},
        {"past the right edge the field stops at it", 0, kPosX, "200", {170, 30, 40, 20}},
    };
    for (const Case& c : cases) {
        TestContext fresh;
        SetUpWorkArea(fresh);
        // At (20, 30) from the top-left corner.
        const std::int32_t x = c.origin & 2 ? 210 - 20 : 20;
        const std::int32_t y = c.origin & 1 ? 297 - 30 : 30;
        const std::int16_t n = AddField(fresh, FieldKindCode::Rectangle, x, y, 40, 20, c.origin);
        // The fixture's Select takes no context, so on a fresh one the steps are done by hand.
        // CtlToolBar has to come last: it shows the selection and so gives the tools the values a
        // typed text is compared with.
        ASSERT_TRUE(ClrSelected(fresh.ctx, false));
        ASSERT_TRUE(ChangeSelectMode(fresh.ctx, n, true));
        ASSERT_TRUE(CtlToolBar(fresh.ctx));
        fresh.ctx.frmMain.SSActiveToolBars1.UserEditText(c.tool, c.typed);
        ASSERT_TRUE(&c.tool == &kPosX ? EditPosX(fresh.ctx) : EditPosY(fresh.ctx)) << c.name;
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        ASSERT_TRUE(GetShowPos(fresh.ctx, {n}, pos, count));
        const Mm got{static_cast<std::int32_t>(pos[0].x), static_cast<std::int32_t>(pos[0].y),
                     static_cast<std::int32_t>(pos[0].width), static_cast<std::int32_t>(pos[0].height)};
        EXPECT_EQ(got, c.expected) << c.name;
        // The box shows the field's real value after the command.
        const LayoutFieldModel& e = fresh.ctx.frmMain.LayoutField[n];
        // Where the field was stopped at an edge, this differs from the typed number: 10 under
        // origin 2 ends as 210 - 170 = 40.
        EXPECT_EQ(ToolText(fresh.ctx, c.tool), QString::number(&c.tool == &kPosX ? e.PosX : e.PosY)) << c.name;
        EXPECT_TRUE(fresh.messages->calls.empty()) << c.name;
    }
}

TEST_F(PositionTools, TwoFieldsWithDifferentPositionsBothTakeTheTypedOne) {
    const std::int16_t a = Add(FieldKindCode::String, 20, 30, 40, 10, 0);
    const std::int16_t b = Add(FieldKindCode::Circle, 60, 90, 30, 30, 2);
    Select({a, b});
    ASSERT_EQ(Text(kPosX), "");
    Type(kPosX, "30");
    ASSERT_TRUE(EditPosX(t.ctx));
    // The same number means two places: 30 from the left for a, and 210 - 30 = 180 for b, whose
    // width of 30 then just reaches the right edge.
    EXPECT_EQ(E(a).PosX, 30);
    EXPECT_EQ(E(b).PosX, 30);
    EXPECT_EQ(Place(b).x, 210 - 30);
    // Both are selected again, and the box shows their shared value.
    EXPECT_EQ(Selected(), (List{a, b}));
    EXPECT_EQ(Text(kPosX), "30");
    EXPECT_EQ(Entry(PropCacheEntry::PosX), Number(30));
}

// PosX and PosY set the start, and the end follows by the same shift. X from 50 to 70 moves the
// end from 20 to 40; Y from 60 to 10 moves it from 100 to 50. Were the end left alone, the line
// would change its slope and length.
TEST_F(PositionTools, ALineMovesWholeSoThatItsStartLandsOnTheValue) {
    const std::int16_t n = Add(FieldKindCode::Line, 50, 60, 20, 100);
    Select({n});
    Type(kPosX, "70");
    ASSERT_TRUE(EditPosX(t.ctx));
    Type(kPosY, "10");
    ASSERT_TRUE(EditPosY(t.ctx));
    EXPECT_EQ(Place(n), (Mm{70, 10, 40, 50}));
}

// A typed position moves by whole millimetres: below one display pixel per
// millimetre, the detour through rounded pixels lost short moves and
// distorted long ones.
TEST_F(PositionTools, TypedPositionsAreExactWhereAMillimetreIsLessThanAPixel) {
    ZoomTo(t, 1);
    // Holds the premise of the test: with more display pixels to a millimetre, the steps below
    // would say nothing about rounding.
    ASSERT_LT(t.ctx.editor.baseImage.DotsPerMm * t.ctx.editor.view.DisplayScale, 0.5);
    const std::int16_t n = Add(FieldKindCode::Rectangle, 20, 30, 40, 20);
    Select({n});
    // Each step starts from the last one: 1, 9 and 27 mm to the right, then 37 back, so short and
    // long moves are both covered.
    for (const std::int32_t x : {21, 30, 57, 20}) {
        Type(kPosX, QString::number(x));
        ASSERT_TRUE(EditPosX(t.ctx));
        EXPECT_EQ(E(n).PosX, x);
        EXPECT_EQ(Text(kPosX), QString::number(x));
    }
    for (const std::int32_t y : {31, 100, 29}) {
        Type(kPosY, QString::number(y));
        ASSERT_TRUE(EditPosY(t.ctx));
        EXPECT_EQ(E(n).PosY, y);
    }
}

// The same snapping as a mouse move: an edge that lands on a candidate
// guideline of the last drag is attached to it; the drag's own match is
// dropped once a field really moves.
TEST_F(PositionTools, ATypedPositionSnapsLikeAMove) {
    const std::int16_t guide = AddGuideline(t, 1, 50);
    // Builds by hand what a drag leaves behind: the candidate guidelines, their count and a
    // matched edge. Left serves as a marker, since the typed move below attaches the right edge
    // (10 + 40 = 50) and a leftover flag can't be mistaken for that.
    AbsorbWork& work = t.ctx.overlays.absorbWork;
    std::int16_t count = 0;
    ASSERT_TRUE(GetTrgGuideline(t.ctx, false, work.GuideList, count));
    work.GuideCount = count;
    work.AbsorbFlags = AbsorbEdge::Left;
    const std::int16_t n = Add(FieldKindCode::Rectangle, 20, 30, 40, 20);
    Select({n});
    // Unchanged: the drag's match stays.
    Type(kPosX, "20");
    ASSERT_TRUE(EditPosX(t.ctx));
    EXPECT_EQ(work.AbsorbFlags, AbsorbEdge::Left);
    // The right edge onto the guideline at 50.
    Type(kPosX, "10");
    ASSERT_TRUE(EditPosX(t.ctx));
    EXPECT_EQ(work.AbsorbFlags, 0);
    EXPECT_EQ(Place(n).x, 10);
    EXPECT_EQ(E(n).AbsorbState, AbsorbEdge::Right);
    // The field refers to the guideline by its unique number, not by the index AddGuideline
    // returned.
    EXPECT_EQ(FieldSlotAt(t.ctx, n).VGuideNo, GuidelineAt(t.ctx, guide).UniqueNo);
}

TEST_F(PositionTools, RefusedPositionsPutTheShownValueBack) {
    struct Case {
        const char* typed;
        std::vector<std::int32_t> messages;
    };
    // Only 32768, one past the largest value taken, brings a message; a minus sign, letters, empty
    // text, a comma and the &H form are refused without one.
    const Case cases[] = {
        {"32768", {1208}}, {"-1", {}}, {"abc", {}}, {"", {}}, {"1,5", {}}, {"&H10", {}},
    };
    const std::int16_t a = Add(FieldKindCode::String, 20, 30, 40, 10);
    const std::int16_t b = Add(FieldKindCode::String, 25, 30, 40, 10);
    for (const Case& c : cases) {
        // The pair has X 20 and 25 and so shows an empty box, which a refusal has to restore just
        // as it restores a single value.
        for (const List& selection : {List{a}, List{a, b}}) {
            Select(selection);
            t.messages->calls.clear();
            Type(kPosX, c.typed);
            ASSERT_TRUE(CtlTxtPosX(t.ctx, ToolMode::Apply, Selected())) << c.typed;
            EXPECT_EQ(Messages(), c.messages) << c.typed;
            // The single field's value, or the empty mixed box.
            EXPECT_EQ(Text(kPosX), selection.size() == 1 ? "20" : "") << c.typed;
            EXPECT_EQ(E(a).PosX, 20);
            EXPECT_EQ(E(b).PosX, 25);
        }
    }
}

// 20.0 reads as 20 and 40.7 is cut to 40. Both equal their entries, so the text is tidied and
// nothing else happens; Left still being -1 after each call proves that the field was not laid out
// again.
TEST_F(PositionTools, TheValueAlreadyShownIsShownInItsNormalFormAndWritesNothing) {
    const std::int16_t n = Add(FieldKindCode::Image, 20, 30, 40, 20);
    Select({n});
    const float left = E(n).Left;
    E(n).Left = -1;  // a showing would place the element again
    Type(kPosX, "20.0");
    ASSERT_TRUE(CtlTxtPosX(t.ctx, ToolMode::Apply, Selected()));
    EXPECT_EQ(Text(kPosX), "20");
    EXPECT_EQ(E(n).Left, -1);
    Type(kWidth, "40.7");
    ASSERT_TRUE(CtlTxtWidth(t.ctx, ToolMode::Apply, Selected()));
    EXPECT_EQ(Text(kWidth), "40");
    EXPECT_EQ(E(n).Left, -1);
    E(n).Left = left;
}

TEST_F(PositionTools, WidthAndHeightSizeEachKindFromItsTopLeftCorner) {
    struct Case {
        const char* name;
        std::int32_t kind;
        Mm at;  // PosX, PosY, width, height from the field's corner
        std::int32_t origin;
        bool width;
        const char* typed;
        Mm expected;  // from the top-left corner
    };
    // The top-left corner holds still while the size changes, unless the field would pass the
    // image edge: at X 150 a width of 100 would end at 250, so the field moves to 210 - 100 = 110.
    // A stamp takes the typed value for both sides. For a line the number is an end coordinate
    // from the origin's side, as in 210 - 10 = 200 and 297 - 7 = 290.
    const Case cases[] = {
        {"a rectangle's width", FieldKindCode::Rectangle, {20, 30, 40, 20}, 0, true, "55", {20, 30, 55, 20}},
        {"a circle's height", FieldKindCode::Circle, {20, 30, 40, 20}, 0, false, "35", {20, 30, 40, 35}},
        {"a right-hand field grows to the right", FieldKindCode::Image, {190, 30, 40, 20}, 2, true, "60",
         {20, 30, 60, 20}},
        {"the image edge moves it back", FieldKindCode::Image, {150, 30, 40, 20}, 0, true, "100",
         {110, 30, 100, 20}},
        {"a stamp is square from the width", FieldKindCode::Stamp, {20, 30, 30, 30}, 0, true, "45",
         {20, 30, 45, 45}},
        {"a stamp is square from the height", FieldKindCode::Stamp, {20, 30, 30, 30}, 0, false, "25",
         {20, 30, 25, 25}},
        {"a line's end X", FieldKindCode::Line, {50, 60, 20, 100}, 0, true, "80", {50, 60, 80, 100}},
        {"a line's end may lie before its start", FieldKindCode::Line, {50, 60, 20, 100}, 0, false, "0",
         {50, 60, 20, 0}},
        {"a line's end X from the right edge", FieldKindCode::Line, {160, 60, 190, 100}, 2, true, "10",
         {50, 60, 200, 100}},
        {"a line's end Y from the bottom edge", FieldKindCode::Line, {50, 237, 20, 197}, 1, false, "7",
         {50, 60, 20, 290}},
    };
    for (const Case& c : cases) {
        TestContext fresh;
        SetUpWorkArea(fresh);
        const std::int16_t n = AddField(fresh, c.kind, c.at.x, c.at.y, c.at.w, c.at.h, c.origin);
        ASSERT_TRUE(ChangeSelectMode(fresh.ctx, n, true));
        ASSERT_TRUE(CtlToolBar(fresh.ctx));
        const QString& tool = c.width ? kWidth : kHeight;
        fresh.ctx.frmMain.SSActiveToolBars1.UserEditText(tool, c.typed);
        ASSERT_TRUE(c.width ? EditWidth(fresh.ctx) : EditHeight(fresh.ctx)) << c.name;
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        ASSERT_TRUE(GetShowPos(fresh.ctx, {n}, pos, count));
        const Mm got{static_cast<std::int32_t>(pos[0].x), static_cast<std::int32_t>(pos[0].y),
                     static_cast<std::int32_t>(pos[0].width), static_cast<std::int32_t>(pos[0].height)};
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_TRUE(fresh.messages->calls.empty()) << c.name;
    }
}

TEST_F(PositionTools, AFieldSizedByItsTextKeepsItsSize) {
    const std::int16_t text = Add(FieldKindCode::Rectangle, 20, 30, 40, 20);
    const std::int16_t other = Add(FieldKindCode::Rectangle, 20, 60, 40, 20);
    // A field with this setting is passed over by a typed width. The command still succeeds, and
    // the other field of the selection gets its 70.
    E(text).SizePriority = 2;
    Select({text, other});
    Type(kWidth, "70");
    ASSERT_TRUE(EditWidth(t.ctx));
    EXPECT_EQ(Place(text).w, 40);
    EXPECT_EQ(Place(other).w, 70);
}

TEST_F(PositionTools, SizeLimitsFollowTheKindsSelected) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> kinds;
        bool width;
        const char* typed;
        bool accepted;
        std::vector<std::int32_t> messages;
    };
    // A string's width may reach 597, while a height of 105 is already too much for it, as is a
    // width of 251 for an image. In a mix the strictest limit counts, so one string is enough to
    // refuse 105 beside a circle. Zero is no size for a circle but a valid end coordinate for a
    // line.
    const Case cases[] = {
        {"a string field's largest width", {FieldKindCode::String}, true, "597", true, {}},
        {"past it", {FieldKindCode::String}, true, "598", false, {1208}},
        {"a string field's largest height", {FieldKindCode::String}, false, "105", false, {1208}},
        {"an image field's largest width", {FieldKindCode::Image}, true, "251", false, {1208}},
        {"strings with images take the smaller", {FieldKindCode::String, FieldKindCode::Image}, true, "251",
         false, {1208}},
        {"the smaller height", {FieldKindCode::String, FieldKindCode::Image}, false, "105", false, {1208}},
        {"strings with figures", {FieldKindCode::String, FieldKindCode::Circle}, false, "105", false, {1208}},
        {"figures have no kind limit", {FieldKindCode::Circle, FieldKindCode::Stamp}, true, "600", true, {}},
        {"zero is refused silently", {FieldKindCode::Circle}, true, "0", false, {}},
        {"but is a line's end point", {FieldKindCode::Line}, true, "0", true, {}},
        {"past 32767", {FieldKindCode::Circle}, true, "32768", false, {1208}},
    };
    for (const Case& c : cases) {
        TestContext fresh;
        SetUpWorkArea(fresh);
        List fields;
        for (const std::int32_t kind : c.kinds) fields.push_back(AddField(fresh, kind, 20, 30, 40, 20));
        for (const std::int16_t n : fields) ASSERT_TRUE(ChangeSelectMode(fresh.ctx, n, true));
        ASSERT_TRUE(CtlToolBar(fresh.ctx));
        const QString& tool = c.width ? kWidth : kHeight;
        const QString before = ToolText(fresh.ctx, tool);
        fresh.ctx.frmMain.SSActiveToolBars1.UserEditText(tool, c.typed);
        // The tool function runs without the Edit command, so the text and entry read below are
        // what the apply itself left.
        ASSERT_TRUE((c.width ? CtlTxtWidth : CtlTxtHeight)(fresh.ctx, ToolMode::Apply, fields)) << c.name;
        EXPECT_EQ(fresh.messages->Numbers(), c.messages) << c.name;
        const std::optional<PropToolValue> entry =
            PropToolCacheAt(fresh.ctx, c.width ? PropCacheEntry::Width : PropCacheEntry::Height);
        if (c.accepted) {
            // The entry takes the accepted number as typed, even the 600 that is wider than the
            // image.
            EXPECT_EQ(entry, Number(QString(c.typed).toDouble())) << c.name;
        } else {
            EXPECT_EQ(ToolText(fresh.ctx, tool), before) << c.name;
        }
    }
}

// The width tool squares stamps from the width for its own layout only:
// every call of either size tool, in any mode, clears the flag first.
TEST_F(PositionTools, EitherSizeToolClearsTheStampFlagOnEntry) {
    for (const PropertyTool tool : {CtlTxtWidth, CtlTxtHeight}) {
        // A bare 7 joins the two named modes, so clearing the flag must not hang on what the mode
        // asks for.
        for (const std::uint8_t mode : {ToolMode::Disable, ToolMode::Apply, std::uint8_t{7}}) {
            // Set again for each call, since a flag cleared by the call before would prove
            // nothing.
            t.ctx.properties.StampSizeFromWidth = true;
            ASSERT_TRUE(tool(t.ctx, mode, {}));
            EXPECT_FALSE(t.ctx.properties.StampSizeFromWidth) << int(mode);
        }
    }
}

}  // namespace
