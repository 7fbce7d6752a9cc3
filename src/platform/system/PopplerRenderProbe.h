#pragma once

#include "platform/system/PdfRenderProbe.h"

// Asks whether the poppler Qt 6 library, the renderer of the direct PDF
// route, can be loaded on this machine; the library is only probed, not
// kept loaded.
class PopplerRenderProbe final : public PdfRenderProbe {
public:
    bool RendererInstalled() override;
};
