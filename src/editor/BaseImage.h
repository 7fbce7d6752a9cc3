#pragma once

#include <QString>

struct EditorContext;

// Shows the base image in the work area and sets the base-image facts the
// whole editor reads: resolution, dots per millimetre, size in pixels and
// in whole millimetres (pixels / DotsPerMm rounded half up), bits per
// pixel, and BaseImagePath. With `load` the file is read into the work area
// first; without, the picture already shown stays and only the facts are
// worked out again. A file the work area cannot read shows message 1206
// and leaves every fact as it was; the result is still true.
bool ShowBaseImage(EditorContext& ctx, const QString& imagePath, bool load);
