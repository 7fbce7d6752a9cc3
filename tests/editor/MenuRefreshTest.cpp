/*
 * Exercises the refresh that brings the toolbar in line with the selected fields. Each test adds
 * fields through the fixture and selects them, then reads back the tools' text, picture, state and
 * enabled flag, and in places the cached entries. Selecting through the fixture is enough to
 * refresh the tools, whereas ChangeSelectMode only marks the field, so tests that watch one
 * refresh use it and call CtlToolBar themselves. The refresh shares its state through the context:
 * a busy flag, the bars' redraw switch and the tool-write state, which have to be back at rest
 * when it ends, even after a failure.
 */
#include "editor/MenuRefresh.h"

#include "properties/Applicability.h"
#include "properties/PropertyToolTable.h"
#include "properties/ToolTesting.h"

#include <QSet>

namespace {

// The tools the refresh drives, each with its applicability slot (of a
// drop-down menu tool, the menu is what is enabled and disabled).
struct DrivenTool {
    const char* id;
    // Index into the row that GetCtlProp fills, so it is cast to size_t before use.
    std::int16_t slot;
};
// Several tools may follow one slot: ID_DispImg and ID_Refer both follow SrcPath, so they are
// enabled and disabled together. ID_FieldType is left out because it stays disabled for every
// selection tested here.
constexpr DrivenTool kDriven[] = {
    {"ID_StartPoint", PropSlot::Origin},     {"ID_PosX", PropSlot::PosX},
    {"ID_PosY", PropSlot::PosY},             {"ID_Width", PropSlot::Width},
    {"ID_Height", PropSlot::Height},         {"ID_mnuCompPattern", PropSlot::CompPattern},
    {"ID_FieldFrame", PropSlot::Frame},      {"ID_FieldName", PropSlot::FieldName},
    // The font, colour, text layout, image and line tools (the alignment
    // buttons follow the size priority too).
    {"ID_Font", PropSlot::FontName},         {"ID_Size", PropSlot::FontSize},
    {"ID_Bold", PropSlot::FontSize},         {"ID_Italic", PropSlot::FontSize},
    {"ID_mnuStrColor", PropSlot::ForeColor}, {"ID_mnuBackColor", PropSlot::BackColor},
    {"ID_PrioritySize", PropSlot::SizePriority}, {"ID_DispString", PropSlot::Value},
    {"ID_mnuRotationAngle", PropSlot::SpinAngle}, {"ID_ChgMag", PropSlot::FitMode},
    {"ID_DispImg", PropSlot::SrcPath},       {"ID_Refer", PropSlot::SrcPath},
    {"ID_LineWidth", PropSlot::LineSize},    {"ID_mnuLineColor", PropSlot::LineColor},
    {"ID_StPosArrow", PropSlot::Arrows},     {"ID_EdPosArrow", PropSlot::Arrows},
    // The stamp tools (the shape's and colour's menus are enabled and disabled).
    {"ID_mnuStampType", PropSlot::StampType},
    {"ID_StampFont", PropSlot::StampFontName},
    {"ID_mnuStampStrColor", PropSlot::StampForeColor},
    {"ID_StampTopString", PropSlot::StampTopString},
    {"ID_StampCenterString", PropSlot::StampCenterString},
    {"ID_StampBottomString", PropSlot::StampBottomString},
    {"ID_Vague", PropSlot::Vague},
    {"ID_TopFieldName", PropSlot::TopFieldName},
    {"ID_CenterFieldName", PropSlot::CenterFieldName},
    {"ID_BottomFieldName", PropSlot::BottomFieldName},
    {"ID_StampDateType", PropSlot::StampDateType},
};

using ToolRefresh = PropertyToolFixture;

TEST_F(ToolRefresh, TheRefreshRunsTheFieldTypeToolFirstThenTheOthersInOrder) {
    const std::span<const PropertyToolRow> rows = PropertyToolsInRefreshOrder();
    std::vector<std::string> names;
    for (const PropertyToolRow& row : rows) names.emplace_back(row.name);
    // The order matters beyond looks: a tool that fails ends the refresh, so a tool's place
    // decides whether it still gets updated. A new tool row needs its name at the same place in
    // this list.
    EXPECT_EQ(names, (std::vector<std::string>{"CtlPicAttr", "CtlCboOrigin", "CtlTxtPosX", "CtlTxtPosY",
                                               "CtlTxtWidth", "CtlTxtHeight", "CtlCboCompPattern", "CtlCboFrame",
                                               "CtlCboFieldName", "CtlCboFontName", "CtlCboFontSize",
                                               "CtlOptFontBold", "CtlOptFontItalic", "CtlCboForeColor",
                                               "CtlCboBackColor", "CtlCboSizePriority", "CtlOptAlign", "CtlTxtValue",
                                               "CtlCboSpinAngle", "CtlCboFitMode", "CtlTxtSrcPath", "CtlCboLineSize",
                                               "CtlCboLineColor", "CtlOptStArrow", "CtlOptEdArrow",
                                               // The stamp tools, last.
                                               "CtlCboStampType", "CtlCboStampFontName", "CtlCboStampForeColor",
                                               "CtlStampTopString", "CtlStampCenterString", "CtlStampBottomString",
                                               "CtlOptVague", "CtlCboTopFieldName", "CtlCboCenterFieldName",
                                               "CtlCboBottomFieldName", "CtlCboStampDateType"}));
    EXPECT_EQ(rows[0].slot, PropSlot::FieldType);
}

TEST_F(ToolRefresh, EachToolIsEnabledExactlyWhenItAppliesToEverySelectedKind) {
    const std::int16_t s = Add(FieldKindCode::String);
    const std::int16_t i = Add(FieldKindCode::Image, 80, 30);
    const std::int16_t l = Add(FieldKindCode::Line, 20, 60);
    const std::int16_t r = Add(FieldKindCode::Rectangle, 20, 90);
    const std::int16_t c = Add(FieldKindCode::Circle, 20, 120);
    const std::int16_t st = Add(FieldKindCode::Stamp, 20, 150, 30, 30);
    // Single kinds come first, then mixtures, and the empty selection last. The selections follow
    // each other on the same toolbar, so a tool left enabled by the one before, such as a font
    // tool going from {s} to {i}, would show up.
    const List selections[] = {{s}, {i}, {l}, {r}, {c}, {st}, {s, i}, {s, st}, {i, st}, {r, c}, {s, l}, {l, r, st},
                               {s, i, l, r, c, st}, {}};
    for (const List& selection : selections) {
        Select(selection);
        std::vector<std::optional<std::int32_t>> kinds;
        for (const std::int16_t n : selection) kinds.emplace_back(E(n).FieldKind);
        // An empty selection is passed as one kind without a value, not as an empty list.
        if (kinds.empty()) kinds.emplace_back(std::nullopt);
        PropApplicableRow applies{};
        ASSERT_TRUE(GetCtlProp(t.ctx, kinds, applies));
        for (const DrivenTool& tool : kDriven) {
            // The expected value comes from GetCtlProp, so this checks that the tools agree with
            // the applicability rules, not that the rules themselves are right.
            EXPECT_EQ(T(tool.id).Enabled(), applies[static_cast<std::size_t>(tool.slot)])
                << tool.id << " with " << selection.size() << " fields";
        }
        EXPECT_FALSE(T("ID_FieldType").Enabled());
    }
}

TEST_F(ToolRefresh, NothingSelectedEmptiesEveryToolAndEntry) {
    const std::int16_t n = Add(FieldKindCode::String);
    E(n).FieldName = "A";
    Select({n});
    // The field is selected first so that the tools hold values; emptying them then has something
    // to clear.
    Select({});
    for (const char* id : {"ID_FieldType", "ID_StartPoint", "ID_PosX", "ID_PosY", "ID_Width", "ID_Height",
                           "ID_FieldFrame", "ID_FieldName", "ID_Font", "ID_Size", "ID_PrioritySize",
                           "ID_DispString", "ID_ChgMag", "ID_DispImg", "ID_LineWidth", "ID_StampFont",
                           "ID_StampTopString", "ID_StampCenterString", "ID_StampBottomString", "ID_TopFieldName",
                           "ID_CenterFieldName", "ID_BottomFieldName", "ID_StampDateType"}) {
        EXPECT_EQ(Text(id), "") << id;
    }
    // These tools are checked by picture instead of text: with nothing selected they show the same
    // picture as ID_Different.
    for (const char* id : {"ID_CompPattern", "ID_StrColor", "ID_BackColor", "ID_RotationAngle", "ID_LineColor",
                           "ID_StampType", "ID_StampStrColor"}) {
        EXPECT_EQ(T(id).Picture(), T("ID_Different").Picture()) << id;
    }
    for (const char* id : {"ID_Bold", "ID_Italic", "ID_Left", "ID_Center", "ID_Right", "ID_StPosArrow",
                           "ID_EdPosArrow", "ID_Vague"}) {
        EXPECT_EQ(T(id).State(), 0) << id;
        EXPECT_FALSE(T(id).Enabled()) << id;
    }
    for (std::int16_t entry = PropCacheEntry::Origin; entry <= PropCacheEntry::StampDateType; ++entry) {
        EXPECT_FALSE(Entry(entry)) << entry;
    }
    // With no field selected the tag holds -1 in place of a field kind.
    EXPECT_EQ(T("ID_FieldType").Tag().toInt(), -1);
}

TEST_F(ToolRefresh, TheBarsRepaintOnceAtTheEnd) {
    const std::int16_t n = Add(FieldKindCode::String);
    ASSERT_TRUE(ChangeSelectMode(t.ctx, n, true));
    ToolbarModel& bars = t.ctx.frmMain.SSActiveToolBars1;
    int changesWhileRedrawing = 0;
    int changes = 0;
    bars.changed = [&](const ToolbarChange& change) {
        if (change.what != ToolbarChange::What::Tool) return;
        ++changes;
        // The redraw switch is sampled at the moment of each tool change; a change made while it
        // is on would repaint the bars early.
        if (bars.RedrawTools()) ++changesWhileRedrawing;
    };
    ASSERT_TRUE(CtlToolBar(t.ctx));
    // Without at least one change the next check would pass without proving anything.
    EXPECT_GT(changes, 0);
    EXPECT_EQ(changesWhileRedrawing, 0);
    EXPECT_TRUE(bars.RedrawTools());
}

TEST_F(ToolRefresh, ACallWhileARefreshRunsChangesNothing) {
    const std::int16_t n = Add(FieldKindCode::String);
    ASSERT_TRUE(ChangeSelectMode(t.ctx, n, true));
    t.ctx.editor.reentry.MenuUpdateBusy = true;
    ASSERT_TRUE(CtlToolBar(t.ctx));
    // The field is selected, so a refresh that really ran would have filled in its position.
    EXPECT_EQ(Text("ID_PosX"), "");
    EXPECT_FALSE(Entry(PropCacheEntry::PosX));
    // The flag belongs to the refresh already running; the call that was turned away must not
    // clear it.
    EXPECT_TRUE(t.ctx.editor.reentry.MenuUpdateBusy);
}

// A tool that fails ends the refresh: the tools after it keep their state,
// while the re-entry flag, the repainting and the tool-write state are all
// restored, so the next refresh and the toolbar's events work again.
TEST_F(ToolRefresh, AFailingToolEndsTheRefreshAndLeavesNothingStuck) {
    const std::int16_t n = Add(FieldKindCode::String, 20, 30, 40, 10);
    Select({n});
    E(n).Origin = 7;  // no entry of the origin combo
    // ID_PosX comes right after the origin tool in the refresh order, so this text survives only
    // if the refresh stops at the origin.
    T("ID_PosX").Edit().SetText("junk");
    EXPECT_FALSE(CtlToolBar(t.ctx));
    ASSERT_EQ(Messages(), std::vector<std::int32_t>{301});
    // The message text ends with the name of the tool row that failed.
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" CtlCboOrigin"));
    EXPECT_EQ(Text("ID_PosX"), "junk");
    EXPECT_FALSE(t.ctx.editor.reentry.MenuUpdateBusy);
    EXPECT_TRUE(t.ctx.frmMain.SSActiveToolBars1.RedrawTools());
    EXPECT_EQ(t.ctx.properties.ToolUpdateState, ToolUpdateCode::Idle);
    E(n).Origin = 0;
    ASSERT_TRUE(CtlToolBar(t.ctx));
    // The field was added at 20 and has not moved, so the refresh has to write over "junk" even
    // though the position is the same as before.
    EXPECT_EQ(Text("ID_PosX"), "20");
}

}  // namespace
