#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The vague flag tool "ID_Vague", a toggle: down while the selected stamps
// carry VagueFlag, the mark of the stamp tied to the layout's vague area.
// Cache entry: the flag shown.
//
// Mode 3 reads the state the toolbar gave the toggle on the user's click.
// A flag that differs from the one shown is not given to every listed
// field: the flag is cleared on every stamp of the layout and then set to
// the new value on the last listed field only (with a list in z-order, the
// top-most), so that at most one stamp carries it; every field is then
// shown again. The tool marks the layout modified itself.
bool CtlOptVague(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
