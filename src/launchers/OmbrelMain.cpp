// ombrel: hands a print-job file and a folder to the print engine and ends
// with the engine's result.

#include "launchers/LauncherCommandLine.h"
#include "launchers/LauncherEngines.h"
#include "launchers/LauncherRun.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    // The print engine opens no window, so it needs no display: unless the
    // caller chose a platform, the engine's Qt application runs without one
    // (a program started by a service has no display to connect to).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    const launchers::LauncherRequest request = launchers::ParseLauncherCommandLine(
        launchers::LauncherKind::Ombrel, launchers::LauncherArguments(argc, argv));
    const std::int32_t result =
        LxPrintImage(request.jobFile.constData(), request.folder.constData(), request.flags);
    QString note;
    const int status = launchers::LauncherExitStatus(result, note);
    if (!note.isEmpty()) std::fprintf(stderr, "ombrel: %s\n", note.toLocal8Bit().constData());
    return status;
}
