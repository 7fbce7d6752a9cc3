#pragma once

#include <QString>

#include <cstdint>
#include <span>

struct EditorContext;
class Tool;

// What the click handler does after a tool's command.
enum class AfterClick : std::uint8_t {
    Defaults,  // the default-property step follows
    End,       // the handler ends (menus, Cut, Delete field, a released creation tool)
    Failed,    // the command failed: the failure handling follows
};

// One entry of the click dispatch: the tool ID (compared exactly), the
// procedure it runs (by name, for reading and for the tests) and the action.
struct ToolClickRoute {
    const QString* id;
    const char* command;
    AfterClick (*run)(EditorContext& ctx, Tool& tool);
};

// The click dispatch of the main window's commands. The property tools'
// clicks (toggles and drop-down menu items) are routed to their apply
// commands by the apply-command table (FindApplyCommand).
std::span<const ToolClickRoute> ToolClickRoutes();
const ToolClickRoute* FindToolClickRoute(const QString& id);

// The tools whose click runs only the default-property step: the drop-down
// buttons, the combo and edit boxes, and the tools that stand on no bar.
std::span<const QString* const> DefaultsOnlyTools();

// One value tool: what its close-up and its loss of focus apply (a null
// command name: nothing).
struct ToolValueRoute {
    const QString* id;
    const char* onCloseUp;
    const char* onFocusLoss;
};

// The value tools of the main window itself (the zoom and the colour mode);
// the property tools' values go to their apply commands.
std::span<const ToolValueRoute> MainWindowValueRoutes();

// Applies a value the user typed, pasted or dropped into a tool box and not
// applied yet, as leaving the box does: the window takes the keyboard focus,
// and when that did not reach the box (the window is not the active one) the
// box is left directly. False when the value itself was refused with its
// message (or applying it failed, reported): a command that saves, closes or
// replaces the layout then does not go on. Any other message meanwhile does
// not stop it. True when nothing was pending.
bool ApplyTypedToolValue(EditorContext& ctx);

// Ctrl+S: what File > Save does. A value pending in a box is applied first
// (a refusal ends it there), which may enable Save on a layout unchanged
// until then; then Save runs if it is enabled.
void SaveShortcut_Activated(EditorContext& ctx);

// The handlers of the toolbar control's events.
void SSActiveToolBars1_ToolClick(EditorContext& ctx, Tool& tool);
void RefreshMenuOnToolbarEvent(EditorContext& ctx, std::int32_t code);
void ShowToolDropDownMenu(EditorContext& ctx, Tool& tool, float x, float y);
void SSActiveToolBars1_ComboCloseUp(EditorContext& ctx, Tool& tool);
void SSActiveToolBars1_ToolKeyDown(EditorContext& ctx, Tool& tool, std::int16_t keyCode, std::int16_t shift);
void SSActiveToolBars1_ToolChange(EditorContext& ctx, Tool& tool);
void SSActiveToolBars1_ToolLostFocus(EditorContext& ctx, Tool& tool);

// "ID_Refer": asks for a picture file and applies it to the selected image
// fields through the picture path tool. Like every command of the window it
// reports its own failure (with the restart warning); the click handler
// then goes on with its default-property step.
void cmdRefer_Click(EditorContext& ctx);

// Routes the toolbar control's events to the handlers above.
void ConnectToolbarEvents(EditorContext& ctx);
