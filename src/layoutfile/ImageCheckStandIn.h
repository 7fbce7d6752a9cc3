#pragma once

#include <QString>

struct EditorContext;

// STAND-IN for the shared image-file check `CheckImageFile` (file exists,
// the work area can read it, resolution 100 to 600 dpi when asked), which is
// built elsewhere. Until it is linked into LayoutFileState::imageCheck, this
// does the part that needs no image reader: a missing file is refused with
// "ファイルが見つかりません。"; any existing file passes. Same arguments and
// result as the real check.
bool StandInCheckImageFile(EditorContext& ctx, const QString& path, bool checkResolution, bool& ok,
                           QString& reason);
