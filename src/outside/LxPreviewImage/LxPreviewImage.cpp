// The preview engine: shows the page of a print job (the base image with
// every field of its layout) in a modal window, and returns when the user
// closes it. Texts come in code page 932.

#include "LayoutPage.h"
#include "PreviewWindow.h"

#include "platform/system/CodePage.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdint>

#define LX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The preview is drawn once at a resolution that keeps the page sharp on
// the screen when fitted or zoomed in a little, and never above the base
// image's own.
constexpr double kPreviewDpi = 150.0;

// A program without a Qt application of its own and without any display
// (started by a service, say): Qt would end the whole process when it found
// no display to open, so the engine answers with its failure instead.
bool NoDisplayToShowOn() {
    return QCoreApplication::instance() == nullptr && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

// `ownerWindow` and `flags` are the caller's; the window is modal to the
// application. 0 when the page was shown, else the reason it could not be
// (LayoutPage::Failure).
LX_EXPORT std::int32_t LxPreviewImage(const char* jobFile, const char* folder, std::int32_t ownerWindow,
                                      std::int32_t flags) {
    Q_UNUSED(ownerWindow);
    Q_UNUSED(flags);
    if (jobFile == nullptr || folder == nullptr) return static_cast<std::int32_t>(LayoutPage::Failure::JobFile);
    if (NoDisplayToShowOn()) {
        std::fputs("LxPreviewImage: no display to show the preview on (DISPLAY is not set)\n", stderr);
        return static_cast<std::int32_t>(LayoutPage::Failure::Display);
    }
    try {
        LayoutPage::EnsureApplication();
        LayoutPage::Failure failure = LayoutPage::Failure::None;
        const auto page = LayoutPage::Load(CodePage::FromSystem(QByteArray(jobFile)),
                                           CodePage::FromSystem(QByteArray(folder)), failure);
        if (!page) return static_cast<std::int32_t>(failure);
        const double dpi = std::min(kPreviewDpi, page->ImageDpi());
        if (!page->Prepare(dpi)) return static_cast<std::int32_t>(LayoutPage::Failure::Fields);
        const QImage image = page->Render(dpi);
        PreviewWindow window(image, QStringLiteral("印刷プレビュー"), QApplication::activeWindow());
        window.exec();
        return 0;
    } catch (...) {
        return static_cast<std::int32_t>(LayoutPage::Failure::Layout);
    }
}
