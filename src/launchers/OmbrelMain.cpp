// ombrel: hands a print-job file and a folder to the print engine and ends
// with the engine's result.

#include "launchers/LauncherCommandLine.h"
#include "launchers/LauncherEngines.h"
#include "launchers/LauncherRun.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    // The print engine needs no display: it shows a window only to say why
    // a page was not printed. Unless the caller chose a platform, the
    // engine's Qt application uses the display when there is one it can
    // reach, and otherwise runs without one (a program started by a service
    // has no display to connect to); the engine then writes that message to
    // standard error.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QByteArray platforms;
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) platforms += "wayland;";
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) platforms += "xcb;";
        qputenv("QT_QPA_PLATFORM", platforms + "offscreen");
    }
    const launchers::LauncherRequest request = launchers::ParseLauncherCommandLine(
        launchers::LauncherKind::Ombrel, launchers::LauncherArguments(argc, argv));
    const std::int32_t result =
        LxPrintImage(request.jobFile.constData(), request.folder.constData(), request.flags);
    QString note;
    const int status = launchers::LauncherExitStatus(result, note);
    if (!note.isEmpty()) std::fprintf(stderr, "ombrel: %s\n", note.toLocal8Bit().constData());
    return status;
}
