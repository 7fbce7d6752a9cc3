// Runs a command beside a private CUPS scheduler whose queue QUEUE is the
// file-writing printer driver, so that the editor's driver route can be
// tried and pictured without touching the system's printers:
//   with_driver_queue QUEUE COMMAND [ARGS...]
// The command inherits CUPS_SERVER pointing at the scheduler; the
// scheduler ends when the command does. Not a test.

#include "PrivateCupsServer.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: with_driver_queue QUEUE COMMAND [ARGS...]\n");
        return 2;
    }
    velmora::testsupport::PrivateCupsServer server;
    QString error;
    if (!server.Start(error) ||
        !server.AddBackendQueue(args[1], QStringLiteral(VELMORA_TIFF_BACKEND), QStringLiteral("velmoratiff"), error)) {
        std::fprintf(stderr, "with_driver_queue: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    QProcess command;
    command.setProcessChannelMode(QProcess::ForwardedChannels);
    command.start(args[2], args.mid(3));
    if (!command.waitForStarted(10000)) {
        std::fprintf(stderr, "with_driver_queue: cannot start %s\n", args[2].toLocal8Bit().constData());
        return 1;
    }
    command.waitForFinished(-1);
    return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : 1;
}
