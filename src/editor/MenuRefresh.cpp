#include "editor/MenuRefresh.h"

#include "common/ErrorConvention.h"

// The menus and property tools live on the toolbar control. Until the
// toolbar and its rules are in place there is nothing to refresh, so both
// succeed without changing anything.

bool CtlMenuBar(EditorContext& ctx) {
    return Guarded(ctx, "CtlMenuBar", [] {});
}

bool CtlToolBar(EditorContext& ctx) {
    return Guarded(ctx, "CtlToolBar", [] {});
}
