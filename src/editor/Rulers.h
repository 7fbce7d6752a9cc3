#pragma once

struct EditorContext;

// Draws the millimetre scales of the two rulers for the part of the base
// image that the work area shows at the current zoom and scroll position;
// nothing while the rulers are switched off ("ID_Ruler" up).
bool DrawRuler(EditorContext& ctx);
