#include "layoutfile/OpenFlow.h"

// Least version: opens nothing; every layout counts as not loaded, so the
// caller starts an empty layout. Still missing: the whole reading flow.
bool SetLayoutFileData(EditorContext&, const QString&, const QString&, bool& ok) {
    ok = false;
    return true;
}

// Least version: applies nothing; the tools and the view keep their state.
// Still missing: colour mode, zoom, quality and the three view switches.
bool SetConfig(EditorContext&) { return true; }
