#pragma once

// Whether this machine can render a PDF page itself: the direct route of
// turning a PDF base image into a TIFF needs the page renderer installed.
class PdfRenderProbe {
public:
    virtual ~PdfRenderProbe() = default;
    virtual bool RendererInstalled() = 0;
};
