#pragma once

// tarnel run as the programs that start it run it: a process of its own with
// an environment of the test's choosing, waited for within a bound.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace velmora::testsupport {

// What tarnel ended with, as a caller sees it: its exit status (-1 when it
// did not start, did not end in time or was killed) and its standard error.
struct TarnelRun {
    int status = -1;
    QString err;
    qint64 pid = 0;  // its process id, once it started
};

inline TarnelRun RunTarnelProcess(const QString& tarnel, const QStringList& args, const QProcessEnvironment& env,
                                  const QString& workingDirectory = QString(),
                                  std::chrono::milliseconds limit = std::chrono::minutes(5)) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty()) p.setWorkingDirectory(workingDirectory);
    p.start(tarnel, args);
    TarnelRun run;
    if (!p.waitForStarted(10000)) {
        run.err = QStringLiteral("tarnel did not start: ") + p.errorString();
        return run;
    }
    run.pid = p.processId();
    if (!p.waitForFinished(static_cast<int>(limit.count()))) {
        p.kill();
        p.waitForFinished(5000);
        run.err = QStringLiteral("tarnel did not end within %1 s").arg(limit.count() / 1000);
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

}  // namespace velmora::testsupport
