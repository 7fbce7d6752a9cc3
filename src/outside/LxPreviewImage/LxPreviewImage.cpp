// The preview engine: shows the page of a print job (the base image with
// every field of its layout) in a modal window, and returns when the user
// closes it. Texts come in code page 932.

#include "EngineReport.h"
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

// Shows the page of the job in the preview window until the user closes
// it; the problem that kept it from being shown, if any. Fields of the
// layout the page leaves out are told first, over the caller's window named
// `ownerWindow`: the preview shows the page without them.
LayoutPage::Problem ShowPage(const QString& jobFile, const QString& folder, std::int32_t ownerWindow) {
    LayoutPage::EnsureApplication();
    LayoutPage::Problem problem;
    const auto page = LayoutPage::Load(jobFile, folder, problem);
    if (!page) return problem;
    if (const QString leftOut = page->LeftOut(); !leftOut.isEmpty()) {
        LayoutPage::ReportNotice("LxPreviewImage", QStringLiteral("印刷プレビュー"),
                                 leftOut + QStringLiteral("\n印刷プレビューには、読み込んだフィールドだけを表示します。"),
                                 ownerWindow);
    }
    const double dpi = std::min(kPreviewDpi, page->ImageDpi());
    if (!page->Prepare(dpi)) return {LayoutPage::Failure::Fields, QString()};
    const QImage image = page->Render(dpi);
    PreviewWindow window(image, QStringLiteral("印刷プレビュー"), QApplication::activeWindow());
    window.exec();
    return {};
}

}  // namespace

// `flags` are the caller's; the window is modal to the application. 0 when
// the page was shown (also without fields of its layout that were left out,
// which a message has told first), else the reason it could not be
// (LayoutPage::Failure), after a message that says what failed; both
// messages owned by the window the caller named by `ownerWindow` (or its
// main window).
LX_EXPORT std::int32_t LxPreviewImage(const char* jobFile, const char* folder, std::int32_t ownerWindow,
                                      std::int32_t flags) {
    Q_UNUSED(flags);
    using LayoutPage::Failure;
    if (NoDisplayToShowOn()) {
        std::fputs("LxPreviewImage: no display to show the preview on (DISPLAY is not set)\n", stderr);
        return static_cast<std::int32_t>(Failure::Display);
    }
    LayoutPage::Problem problem{Failure::JobFile, QString()};
    try {
        if (jobFile != nullptr && folder != nullptr) {
            problem = ShowPage(CodePage::FromSystem(QByteArray(jobFile)), CodePage::FromSystem(QByteArray(folder)),
                               ownerWindow);
        }
    } catch (...) {
        problem = {Failure::Layout, QString()};
    }
    if (problem.failure != Failure::None) {
        LayoutPage::ReportFailure("LxPreviewImage", QStringLiteral("印刷プレビュー"),
                                  QStringLiteral("印刷プレビューを表示できませんでした。\n") +
                                      LayoutPage::Describe(problem),
                                  ownerWindow);
    }
    return static_cast<std::int32_t>(problem.failure);
}
