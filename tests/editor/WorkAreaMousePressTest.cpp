/*
 * Checks what a mouse press on the work area does to the selection and to the two mode fields,
 * EditMode for fields and guidelines and VagueEditMode for the vague area. A table of cases covers
 * the plain press, single tests cover the exceptions, and a second fixture adds a vague area. Each
 * test builds its layout in a fresh context, selects what it needs, then hovers and presses. Tests
 * that press a handle hover first or fill in the hover fields by hand, because the press itself is
 * given only a point and a shift value.
 */
#include "WorkAreaMouseTesting.h"

#include <functional>

namespace {

using Fields = std::vector<std::int16_t>;

// The press from the idle state, over two rectangles A and B (B grouped
// with C) and a horizontal guideline G; no vague area.
struct PressCase {
    const char* name;
    Fields selectedBefore;      // by role: 0 A, 1 B, 2 C
    bool guideSelectedBefore;
    int target;                 // 0 A's body, 1 B's body, 3 G, 4 empty space, 5 A's bottom-right handle
    std::int16_t shift;
    // Holds roles like selectedBefore, not slot numbers; the test translates them before
    // comparing.
    Fields selectedAfter;
    bool guideSelectedAfter;
    EditMode mode;
};

// Groups act as one. In UnselectedFieldWithShift, A is selected and B is pressed, so C joins
// through B's group and the result is {0, 1, 2}. In SelectedGroupMemberWithShift the same press
// drops B and C together; the pressed field is then no longer selected, so a rubber band starts
// instead of a move.
const PressCase kPressCases[] = {
    {"HandleOfSelectedField", {0}, false, 5, 0, {0}, false, EditMode::Resize},
    {"HandleWithShift", {0}, false, 5, 1, {0}, false, EditMode::Resize},
    {"UnselectedField", {1, 2}, true, 0, 0, {0}, false, EditMode::Move},
    {"UnselectedFieldWithShift", {0}, false, 1, 1, {0, 1, 2}, false, EditMode::Move},
    {"SelectedField", {0, 1, 2}, true, 0, 0, {0, 1, 2}, true, EditMode::Move},
    {"SelectedGroupMemberWithShift", {0, 1, 2}, false, 1, 1, {0}, false, EditMode::RubberBand},
    {"UnselectedGuideline", {0}, false, 3, 0, {}, true, EditMode::Move},
    {"SelectedGuideline", {0}, true, 3, 0, {0}, true, EditMode::Move},
    {"GuidelineOnWithShift", {0}, false, 3, 1, {0}, true, EditMode::Move},
    {"GuidelineOffWithShift", {0}, true, 3, 1, {0}, false, EditMode::RubberBand},
    {"Nothing", {0}, true, 4, 0, {}, false, EditMode::RubberBand},
    {"NothingWithShift", {0}, true, 4, 1, {0}, true, EditMode::RubberBand},
};

class PressTable : public WorkAreaMouseTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressTable, SelectsAndPicksTheGesture) {
    const PressCase& c = GetParam();
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    const std::int16_t b = AddField(t, FieldKindCode::Rectangle, 60, 20, 30, 20);
    const std::int16_t cc = AddField(t, FieldKindCode::Rectangle, 60, 60, 30, 20);
    // The shared number ties B to C. A is left out of the group, so a press on it affects A alone.
    Slot(b).GroupNo = 1;
    Slot(cc).GroupNo = 1;
    const std::int16_t g = AddGuideline(t, 0, 100);
    // Indexed by the role numbers 0 to 2, so the selection lists in the table must not use the
    // other target codes.
    const std::int16_t roles[] = {a, b, cc};
    for (const std::int16_t r : c.selectedBefore) Select(roles[r]);
    if (c.guideSelectedBefore) {
        std::int16_t slot = g;
        ASSERT_TRUE(SelectGuideline(t.ctx, true, slot));
    }

    Px at;
    switch (c.target) {
        case 0: at = Centre(a); break;
        case 1: at = Centre(b); break;
        // A horizontal guideline's ScreenPos is a y coordinate; 300 is just a point along it.
        case 3: at = {300, GuidelineAt(t.ctx, g).ScreenPos}; break;
        case 4: at = {600, 500}; break;
        // The handle zone must be present, so each row with this target selects A beforehand.
        case 5: at = Handle(a, HandleCode::BottomRight); break;
    }
    Hover(at);
    Press(at, c.shift);

    Fields expected;
    for (const std::int16_t r : c.selectedAfter) expected.push_back(roles[r]);
    // Vector equality depends on order, so the expected slots are put in ascending order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SelectedFields(), expected);
    EXPECT_EQ(GuideSelected(g), c.guideSelectedAfter);
    EXPECT_EQ(Mouse().EditMode, c.mode);
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Idle);
    EXPECT_EQ(Mouse().MouseDownX, at.x);
    EXPECT_EQ(Mouse().MouseDownY, at.y);
}

// The row name becomes the test name's suffix, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Press, PressTable, ::testing::ValuesIn(kPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkAreaMouseTest, APressOnAStampsEdgeHandleChangesNothingButItsCornerStartsAResize) {
    const std::int16_t s = AddField(t, FieldKindCode::Stamp, 20, 20, 30, 30);
    Select(s);
    // An edge handle, as a control that offers one reports it.
    Mouse().HoverFieldIndex = s;
    Mouse().HoverFieldHandle = HandleCode::MiddleRight;
    t.ctx.frmMain.ledWorkArea.MousePointer = CursorCode::SizeWE;
    // No Hover here, since a mouse move would work out the hover fields anew and lose the handle
    // set above.
    Press(Centre(s));
    EXPECT_EQ(Mouse().EditMode, EditMode::Idle);
    EXPECT_EQ(SelectedFields(), Fields{s});

    const Px corner = Handle(s, HandleCode::TopLeft);
    Hover(corner);
    Press(corner);
    EXPECT_EQ(Mouse().EditMode, EditMode::Resize);
    EXPECT_EQ(Mouse().HoverFieldIndex, s);
    EXPECT_EQ(Mouse().HoverFieldHandle, HandleCode::TopLeft);
}

TEST_F(WorkAreaMouseTest, AHandleOfAGroupedFieldStartsNoResize) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    // The group number alone blocks the resize, even though no second field shares it.
    Slot(a).GroupNo = 3;
    Select(a);
    const Px h = Handle(a, HandleCode::BottomRight);
    Hover(h);
    Press(h);
    EXPECT_EQ(Mouse().EditMode, EditMode::Idle);
    EXPECT_EQ(SelectedFields(), Fields{a});
}

// The same press in the idle state would select the field and start a move, as the UnselectedField
// row shows.
TEST_F(WorkAreaMouseTest, InMagnifierModeAPressOnlyRecordsItsPoint) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    Mouse().EditMode = EditMode::Magnifier;
    Press(Centre(a));
    EXPECT_TRUE(SelectedFields().empty());
    EXPECT_EQ(Mouse().EditMode, EditMode::Magnifier);
    EXPECT_EQ(Mouse().MouseDownX, Centre(a).x);
}

TEST_F(WorkAreaMouseTest, AFieldWinsOverAGuidelineUnderIt) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    // 35 is the middle of A across, 20 + 30 / 2, so the point pressed below lies on both.
    const std::int16_t g = AddGuideline(t, 1, 35);
    const Px on{GuidelineAt(t.ctx, g).ScreenPos, Centre(a).y};
    Press(on);
    EXPECT_EQ(SelectedFields(), Fields{a});
    EXPECT_FALSE(GuideSelected(g));
}

TEST_F(WorkAreaMouseTest, WithTheNewVagueAreaToolDownAPressOnAFieldSelectsNothing) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    Select(a);
    ToolNamed(ToolId::NewVagueArea).SetState(1);
    Mouse().VagueEditMode = VagueEditMode::NewArea;
    Press(Centre(a));
    EXPECT_TRUE(SelectedFields().empty());
    EXPECT_EQ(Mouse().EditMode, EditMode::RubberBand);
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::NewArea);
}

TEST_F(WorkAreaMouseTest, GroupToggleSwitchesAGroupOnceByItsFirstListedMember) {
    const std::int16_t a = AddField(t, FieldKindCode::Rectangle, 20, 20, 30, 20);
    const std::int16_t b = AddField(t, FieldKindCode::Rectangle, 60, 20, 30, 20);
    Slot(a).GroupNo = 2;
    Slot(b).GroupNo = 2;
    Select(b);  // a unselected, b selected: the first listed (a) decides
    // Since a is unselected, the whole group becomes selected. Toggling each member separately
    // would leave only a.
    ASSERT_TRUE(ChangeSelectModeGroup(t.ctx, {a, b}, 2, 2));
    EXPECT_EQ(SelectedFields(), (Fields{a, b}));
    EXPECT_EQ(t.ctx.fields.LastGroupNo, 2);
}

// A layout with a vague area over the middle of the page.
class VagueAreaPress : public WorkAreaMouseTest {
protected:
    VagueAreaPress() {
        // AddVagueArea clears the selection when done, so every test here starts with the area
        // unselected.
        AddVagueArea({200, 200}, {500, 450});
        field = AddField(t, FieldKindCode::Rectangle, 10, 10, 20, 15);
    }
    std::int16_t field = -1;
};

TEST_F(VagueAreaPress, InsideTheAreaSelectsItAndStartsItsMove) {
    Select(field);
    // Inside 200 to 500 across and 200 to 450 down. The area's move is carried by VagueEditMode
    // alone, and the field's selection is dropped.
    Press({300, 300});
    EXPECT_TRUE(VagueSlot().Selected);
    EXPECT_TRUE(SelectedFields().empty());
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Move);
    EXPECT_EQ(Mouse().EditMode, EditMode::Idle);
}

TEST_F(VagueAreaPress, OutsideTheAreaStartsARubberBand) {
    // Right of 500 and below 450, yet still within the 800 x 600 client.
    Press({700, 560});
    EXPECT_FALSE(VagueSlot().Selected);
    EXPECT_EQ(Mouse().EditMode, EditMode::RubberBand);
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Idle);
}

TEST_F(VagueAreaPress, OnTheSelectedAreasHandleStartsItsResize) {
    // The area is selected first so that its handles are there to be hovered.
    ASSERT_TRUE(SelectVague(t.ctx));
    const Px h = VagueHandle(HandleCode::BottomRight);
    Hover(h);
    EXPECT_EQ(Cursor(), CursorCode::SizeNWSE);
    Press(h);
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Resize);
    EXPECT_EQ(Mouse().HoverVagueHandle, HandleCode::BottomRight);
}

// Mended: the field being resized stays selected when a vague area exists.
TEST_F(VagueAreaPress, AFieldResizeKeepsTheFieldSelected) {
    Select(field);
    const Px h = Handle(field, HandleCode::BottomRight);
    Hover(h);
    Press(h);
    EXPECT_EQ(Mouse().EditMode, EditMode::Resize);
    EXPECT_EQ(SelectedFields(), Fields{field});
    Drag({h.x + 30, h.y + 20});
    // Releases at the last drag point, so the release adds no movement of its own.
    Release({h.x + 30, h.y + 20});
    EXPECT_GT(Slot(field).ShowWidth, 20 * 3);
    EXPECT_EQ(SelectedFields(), Fields{field});
}

// Mended: a press on the handle of a grouped field (which starts no
// resize) does not resize the vague area under it in its place.
TEST_F(VagueAreaPress, AGroupedFieldsHandleInsideTheAreaResizesNothing) {
    const std::int16_t inner = AddField(t, FieldKindCode::Rectangle, 70, 70, 20, 15);
    Slot(inner).GroupNo = 4;
    Select(inner);
    const Px h = Handle(inner, HandleCode::TopLeft);
    Hover(h);
    // Proves that the hover found the handle; otherwise the idle modes below could come from a
    // miss.
    ASSERT_TRUE(IsSizingCursor(Cursor()));
    Press(h);
    // A press inside the area normally starts its move, so Idle shows that the grouped field's
    // handle took the press.
    EXPECT_EQ(Mouse().VagueEditMode, VagueEditMode::Idle);
    EXPECT_EQ(Mouse().EditMode, EditMode::Idle);
}

}  // namespace
