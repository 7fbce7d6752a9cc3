#pragma once

#include <QString>

struct EditorContext;

// Opening a layout file: the Open command's flow, the reading of a whole
// layout into the emptied document, and the view settings it restores.

// Offers to save unsaved changes, asks for a layout file in the layout
// folder and loads it. A cancelled prompt or dialog leaves everything as it
// was (the work area gets the focus after a cancelled prompt). A layout
// that loads gets the caption "<file name> - Pelma Velmora". One that is
// refused, or whose reading fails part-way, leaves the empty layout with the
// caption "Pelma Velmora" and no image, so no half-read document remains;
// after a failed reading the result is false (the failure has been reported).
bool OpenLayoutFile(EditorContext& ctx);

// Empties the document and reads the layout file `layoutPath` into it: the
// section "config", the base image (`imageOverride` when not empty; a PDF
// through its conversion route), the view settings, the fields, the vague
// area and the guidelines, each shown. `ok` is true only when everything
// loaded; CurrentLayoutPath then names the file. A refusal (a message has
// been shown) gives true with `ok` false; a reader that fails gives false.
// Either way the previous document is gone.
bool SetLayoutFileData(EditorContext& ctx, const QString& layoutPath, const QString& imageOverride,
                       bool& ok);

// The empty layout that a layout which did not open leaves, whichever way
// it was opened: no field, vague area or guideline, the reset state, the
// tools set for it, unmodified, the program title alone as the caption.
bool LeaveEmptyLayout(EditorContext& ctx);

// Applies LayoutConfig to the tools and the view: colour mode, zoom (when an
// image is shown), scaling quality, status bar, rulers and thumbnail. The
// three view switches keep only 1 or 0; the layout is left unmodified.
bool SetConfig(EditorContext& ctx);
