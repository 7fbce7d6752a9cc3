// The entry of the renderer module libvelmora_poppler: poppler is mapped
// into the editor only when the first PDF page is rendered.

#include "platform/system/ModuleEntries.h"
#include "platform/system/PopplerPdfRenderer.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) PdfRenderer* VelmoraCreatePdfRenderer(
    const std::function<void()>* paintPending, long long limitMs) {
    static_assert(std::is_same_v<decltype(&VelmoraCreatePdfRenderer), PdfRendererFactory>);
    return new PopplerPdfRenderer(paintPending ? *paintPending : std::function<void()>(),
                                  std::chrono::milliseconds(limitMs));
}
