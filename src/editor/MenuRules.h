#pragma once

#include "editor/EditorState.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The six toolbars, in the order the refresh sets their toggles' check marks.
inline constexpr std::size_t kToolBarToggleCount = 6;

// What the menu and tool enabling reads of the document, taken afresh at
// each refresh.
struct MenuState {
    bool image = false;  // a base image is shown
    bool layoutModified = false;
    std::int16_t undoLevel = -1;  // -1: nothing to undo
    std::int16_t selectedFields = 0;
    bool anySelectedGrouped = false;  // a selected field has a group number
    std::int16_t selectedGuidelines = 0;
    std::int16_t fieldCount = 0;
    std::int16_t copyCount = 0;
    bool magnifierOn = false;  // "ID_MagGlass" is down
    std::int32_t pdfMode = 0;
    bool baseImageIsPdf = false;
    QString zoomText;  // the zoom combo's text, after an empty one was refilled
    bool vagueAreaExists = false;
    VagueEditMode vagueEditMode = VagueEditMode::Idle;
    // Whether each toolbar is visible, in ToolBarToggles() order.
    std::array<bool, kToolBarToggleCount> toolbarVisible{};
};

// One write of the refresh to a tool: its State (written first), its
// Enabled, or both; what is not set is left as it is.
struct ToolWrite {
    QString id;
    std::optional<bool> enabled;
    std::optional<std::int16_t> state;
    bool operator==(const ToolWrite&) const = default;
};

// A toolbar's toggle tool and the toolbar's name.
struct ToolBarToggle {
    const QString& toolId;
    const QString& barName;
};

// The toggles in the order the refresh sets them: stamp, figure, image,
// string, common, standard.
const std::array<ToolBarToggle, kToolBarToggleCount>& ToolBarToggles();

// Every tool the enabling rules decide, in the order the refresh writes
// them: the base-image tools, the editing and field tools, zoom in and out,
// the vague-area tools and the toolbar check marks. Tools the rules do not
// name keep their state. A later write to the same tool overrides an
// earlier one.
std::vector<ToolWrite> MenuToolStates(const MenuState& s);

// The zoom number the zoom-in and zoom-out rule compares: the combo's text
// without its last character, as a number; nothing when it is not one.
std::optional<double> ZoomRuleValue(const QString& zoomText);
