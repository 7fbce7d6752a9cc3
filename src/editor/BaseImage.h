#pragma once

#include <QString>

struct EditorContext;

// Shows the base image in the work area and sets the base-image facts the
// whole editor reads: resolution, dots per millimetre, size in pixels and
// in whole millimetres (pixels / DotsPerMm rounded half up), bits per
// pixel, the status bar's panels and BaseImagePath. With `load` the file is
// read into the work area first; without, the picture already shown stays and only the facts are worked
// out again. A PDF base image (BaseImageIsPdf) is read from the TIFF its
// page became (ConvertedImagePath); after the direct route that page is in
// the work area already and is not read again. BaseImagePath names the PDF.
// A file the work area cannot read shows message 1206 and
// leaves every fact as it was; so does a picture that states no resolution,
// which is then not shown. The result is true in both cases.
bool ShowBaseImage(EditorContext& ctx, const QString& imagePath, bool load);

// Whether the work area holds a picture (its Bitmap is not 0).
bool WorkAreaShowsPicture(const EditorContext& ctx);

// Asks for a base image ("ベース画像読込み"; PDF files too while a PDF route is
// offered) and checks it (resolution 100 to 600 dpi). A PDF's first page
// becomes "dummy.tif" in the work folder's "TEMP" through the route the
// settings chose; then BaseImageIsPdf and ConvertedImagePath say so. True
// when it ran to an end: with `abandoned` false `path` names a usable image
// (for a PDF the PDF itself); with `abandoned` true the caller leaves the
// layout as it is (the user cancelled, or the image was refused, with its
// message except when the PDF component's own check refused). A refused
// image leaves the facts of the image on show as they were. False after a
// failure already reported (a conversion that failed).
bool GetBaseImgPath(EditorContext& ctx, QString& path, bool& abandoned);
