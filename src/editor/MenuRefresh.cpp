#include "editor/MenuRefresh.h"

#include "common/ErrorConvention.h"

// Least version: both succeed without changing anything. Still missing: the
// enabling and check rules of every menu item and tool (CtlMenuBar) and the
// pass that makes every property tool show the selection's common value
// (CtlToolBar).

bool CtlMenuBar(EditorContext& ctx) {
    return Guarded(ctx, "CtlMenuBar", [] {});
}

bool CtlToolBar(EditorContext& ctx) {
    return Guarded(ctx, "CtlToolBar", [] {});
}
