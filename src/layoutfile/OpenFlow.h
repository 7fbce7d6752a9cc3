#pragma once

#include <QString>

struct EditorContext;

// Empties the document and reads the layout file `layoutPath` into it: the
// section "config", the base image (`imageOverride` when not empty), the
// view settings, the fields, the vague area and the guidelines, each shown.
// `ok` is true only when everything loaded. A refusal (a message has been
// shown) gives true with `ok` false; a reader that fails gives false.
bool SetLayoutFileData(EditorContext& ctx, const QString& layoutPath, const QString& imageOverride,
                       bool& ok);

// Applies LayoutConfig to the tools and the view: colour mode, zoom (when an
// image is shown), scaling quality, status bar, rulers and thumbnail.
bool SetConfig(EditorContext& ctx);
