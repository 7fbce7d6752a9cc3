#include "editor/Rulers.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"

// Least version: draws nothing and succeeds. Still missing: the ruler
// controls themselves and the drawing of their ticks and labels for the
// visible millimetres.
bool DrawRuler(EditorContext& ctx) {
    return Guarded(ctx, "DrawRuler", [] {});
}
