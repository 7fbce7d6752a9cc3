#pragma once

struct EditorContext;

// The group, colour-mode and magnifier commands of the main window. Each
// reports its own failure (message 301 under its name for an unexpected
// error, then the restart warning) and returns nothing.

// "ID_GroupOn": the selected fields become one new group. With nothing
// selected nothing changes. Undo snapshot first; every grouped field loses
// its snapping to guidelines (its snap state and its guideline links); the
// fields are shown again, selected, the layout is marked modified and the
// menus refreshed.
void mnuFieldGroupGroup_Click(EditorContext& ctx);

// "ID_GroupOff": the selected fields leave their groups (other members keep
// theirs), lose their snapping as above, and LastGroupNo becomes 0; shown,
// marked and refreshed as above.
void mnuFieldGroupCancel_Click(EditorContext& ctx);

// The close-up of the colour-mode combo "ID_ColorMode": applies its entry
// (CtlCboColorMode).
void mnuFileColorModeFull_Click(EditorContext& ctx);

// "ID_MagGlass": switches the magnifier on or off by the tool's state
// (CtlMagGlass).
void mnuViewMagGlass_Click(EditorContext& ctx);
