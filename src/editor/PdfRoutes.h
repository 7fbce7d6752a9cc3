#pragma once

struct EditorContext;

// Reads the PDF settings of "PrintInfo.ini" and finds out which route of
// turning a PDF base image into a TIFF works on this machine: sets
// DriverPrinterName and the flags of ctx.editor.pdf. "PdfMode" above 4
// becomes 0, and 0 becomes 3 when the optional PDF component is installed;
// "PdfToTiffConvert" other than 0 and 1 becomes 0. The driver route (1) is
// probed by its printer queue, the direct route (0) by the page renderer;
// neither when PDF base images are not offered (PdfMode 0 or below).
bool ReadPdfRoutes(EditorContext& ctx);
