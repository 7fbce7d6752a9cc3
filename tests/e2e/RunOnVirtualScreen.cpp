// Runs a program on a virtual X screen of its own (Xvfb, on the first free
// display number) with Qt's X11 platform, and ends with the program's exit
// code: run_on_xvfb <program> [arguments...]. Tests that must hold on a real
// display as well as offscreen run through it.

#include "VirtualScreen.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

// ctest gives each program run this way 120 s (tests/e2e/CMakeLists.txt),
// and the splash tests need about 15 s of it once the screen is up: the
// screen may take half of the limit to come up.
constexpr int kScreenStartMs = 60000;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: run_on_xvfb <program> [arguments...]\n");
        return 2;
    }
    QTemporaryDir folder;
    VirtualScreen screen(folder.path());
    QString why;
    if (!folder.isValid() || !screen.Start(why, kScreenStartMs)) {
        std::fprintf(stderr, "run_on_xvfb: no virtual screen: %s\n", qPrintable(why));
        return 2;
    }
    QProcess program;
    program.setProcessEnvironment(screen.Environment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(arguments.first(), arguments.mid(1));
    if (!program.waitForStarted()) {
        std::fprintf(stderr, "run_on_xvfb: %s cannot start: %s\n", qPrintable(arguments.first()),
                     qPrintable(program.errorString()));
        return 2;
    }
    program.waitForFinished(-1);
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : 1;
}
