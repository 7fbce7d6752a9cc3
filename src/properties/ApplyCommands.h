#pragma once

#include "properties/PropertyState.h"
#include "properties/ToolProtocol.h"

#include <QString>

#include <cstdint>
#include <span>

struct EditorContext;

// The apply commands: each turns the value the user left in one property
// tool into an editing command on the selected fields. A command does not
// read the value itself; it runs its tool's procedure in mode 3 inside the
// frame every editing command has:
//   1. list the selected fields (GetTrgField, in z-order); with none
//      selected it ends here, changing nothing;
//   2. the text-fit check of the string fields (CheckStringFieldInBaseImg),
//      for the commands that have one; a refusal ends the command (see
//      FitCheck);
//   3. an undo snapshot (StockUndo);
//   4. the tool procedure in mode 3 with the selected fields;
//   5. the defaults for new fields from the selection (SetDefProp), for the
//      commands that take them;
//   6. the layout is marked modified;
//   7. the menu refresh (CtlMenuBar), then the tool refresh (CtlToolBar);
//   8. the last step, if any (RefreshField lays out every field again).
// A value the tool refuses, or finds equal to what it shows, changes no
// field but still leaves the snapshot and marks the layout modified. A step
// that returns false ends the command at once with false; the steps before
// stay done. An unexpected error shows message 301 under the command's name.
// The result is true also when nothing was selected or a check refused.
//
// The commands are rows of one table (ApplyCommands()), in the order the
// commands are listed in, the stamp rows' field names and the date type
// last. A later tool group adds its commands by:
//   - adding a row to the table in ApplyCommands.cpp at its place in that
//     order, with its tool procedure, its fit check, whether it takes the
//     defaults, its last step, the tools whose events run it and, for the
//     items of a drop-down menu, the item global that the click handler
//     fills first;
//   - declaring its `Edit` procedure below and defining it as
//     RunApplyCommand(ctx, ApplyCommandNamed("Edit...")).
// The tests of the table check every row's steps through these columns.

// Which text-fit check runs before the snapshot.
enum class FitCheck : std::uint8_t {
    None,
    // The fields' own texts at the font size of the font-size tool; a
    // refusal refreshes menus and tools and ends the command.
    FieldTexts,
    // The display-text tool's text at each field's own size; a refusal as
    // above.
    TypedText,
    // As FieldTexts, but a refusal ends the command at once: the check has
    // put the size-priority and font-size tools back itself.
    FieldTextsEndAtOnce,
};

// What follows the tool refresh.
enum class LastStep : std::uint8_t {
    None,
    RefreshField,  // lay out and redraw every field anew
};

// The tool events that run a command (bits).
namespace ApplyEvent {
inline constexpr std::uint8_t Click = 1;      // a click on the tool
inline constexpr std::uint8_t ItemClick = 2;  // a click on an item of the tool, a drop-down menu
inline constexpr std::uint8_t CloseUp = 4;    // the list of the combo closed
inline constexpr std::uint8_t FocusLoss = 8;  // the focus left the tool after a key press
}  // namespace ApplyEvent

struct ApplyCommand {
    const char* name;
    PropertyTool tool;
    FitCheck fitCheck;
    bool takesDefaults;
    LastStep lastStep;
    // The tools whose events (ApplyEvent bits) run the command.
    std::span<const QString* const> runBy;
    std::uint8_t events;
    // For a drop-down menu: where the click handler stores the clicked
    // item's ID before it runs the command; nullptr for other tools.
    QString PropertyState::*itemGlobal;
};

// Every apply command.
std::span<const ApplyCommand> ApplyCommands();

// The command named so; an unknown name is the runtime's invalid call.
const ApplyCommand& ApplyCommandNamed(const char* name);

// The command that an event of the tool `toolId` runs (for a click on a
// drop-down menu item, the item's ID), or nullptr when it runs none.
const ApplyCommand* FindApplyCommand(const QString& toolId, std::uint8_t event);

// Runs one command's steps (see above).
bool RunApplyCommand(EditorContext& ctx, const ApplyCommand& command);

// The commands of the composition pattern, the origin, position and size,
// the frame and the field name.
bool EditCompPattern(EditorContext& ctx);
bool EditOrigin(EditorContext& ctx);
bool EditFieldName(EditorContext& ctx);
bool EditFrame(EditorContext& ctx);
bool EditHeight(EditorContext& ctx);
bool EditPosX(EditorContext& ctx);
bool EditPosY(EditorContext& ctx);
bool EditWidth(EditorContext& ctx);

// The commands of the font, colour, text layout, image and line tools.
bool EditBackColor(EditorContext& ctx);
bool EditFitMode(EditorContext& ctx);
bool EditFontName(EditorContext& ctx);
bool EditFontBold(EditorContext& ctx);
bool EditFontItalic(EditorContext& ctx);
bool EditFontSize(EditorContext& ctx);
bool EditForeColor(EditorContext& ctx);
bool EditLineColor(EditorContext& ctx);
bool EditLineSize(EditorContext& ctx);
bool EditSizePriority(EditorContext& ctx);
bool EditSpinAngle(EditorContext& ctx);
bool EditSrcPath(EditorContext& ctx);
bool EditValue(EditorContext& ctx);
bool EditAlign(EditorContext& ctx);
bool EditStArrow(EditorContext& ctx);
bool EditEdArrow(EditorContext& ctx);

// The commands of the stamp tools: shape, font, colour, the three row texts,
// the vague flag, the three row field names and the date type.
bool EditStampType(EditorContext& ctx);
bool EditStampFontName(EditorContext& ctx);
bool EditStampForeColor(EditorContext& ctx);
bool EditTopString(EditorContext& ctx);
bool EditCenterString(EditorContext& ctx);
bool EditBottomString(EditorContext& ctx);
bool EditVague(EditorContext& ctx);
bool EditTopFieldName(EditorContext& ctx);
bool EditCenterFieldName(EditorContext& ctx);
bool EditBottomFieldName(EditorContext& ctx);
bool EditStampDateType(EditorContext& ctx);
