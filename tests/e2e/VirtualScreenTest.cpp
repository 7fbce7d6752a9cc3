// The virtual screen waits for Xvfb as long as its caller allows: a display
// named late (as on loaded cores) is taken, an Xvfb that ends without naming
// one is told at once, not after the wait. However the screen ends, Xvfb
// takes its socket and its lock file away with it.

#include "VirtualScreen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <csignal>

#include <sys/stat.h>

namespace {

struct StartCase {
    const char* name;
    const char* script;  // the Xvfb run, %1 the real one
    bool starts;
    int leastMs;  // the start takes at least this long
    int mostMs;   // and at most this long
};

TEST(VirtualScreen, WaitsForXvfbAsLongAsItsCallerAllows) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is not installed (the package xvfb)";
    // Later than the ten seconds a start once had.
    const StartCase cases[] = {
        {"names its display after 12 s", "sleep 12\nexec %1 \"$@\"\n", true, 12000, 60000},
        {"ends without naming one", "echo no display >&2\nexit 1\n", false, 0, 5000},
    };
    const QByteArray path = qgetenv("PATH");
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir bin, frames;
        ASSERT_TRUE(bin.isValid() && frames.isValid());
        QFile script(bin.filePath(QStringLiteral("Xvfb")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + QString::fromUtf8(c.script).replace(QStringLiteral("%1"), xvfb).toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", bin.path().toUtf8() + ':' + path);
        VirtualScreen screen(frames.path());
        QString why;
        QElapsedTimer took;
        took.start();
        const bool started = screen.Start(why, 60000);
        const qint64 ms = took.elapsed();
        qputenv("PATH", path);
        EXPECT_EQ(started, c.starts) << why.toStdString();
        EXPECT_GE(ms, c.leastMs);
        EXPECT_LE(ms, c.mostMs);
        if (started) {
            EXPECT_TRUE(screen.Display().startsWith(u':')) << screen.Display().toStdString();
            EXPECT_TRUE(screen.Read(why).has_value()) << why.toStdString();
        } else {
            EXPECT_TRUE(why.contains(QStringLiteral("no display"))) << why.toStdString();
        }
    }
}

// The files an X server keeps for its display while it runs: its socket
// and its lock file (none when it was given -displayfd), each as its inode,
// 0 when there is none. A file of the same name with another inode is
// another X server's, which has taken the display number since.
struct ServerFiles {
    QString display;
    quint64 socket = 0;
    quint64 lock = 0;
};

QString SocketOf(const QString& display) { return QStringLiteral("/tmp/.X11-unix/X") + display.mid(1); }
QString LockOf(const QString& display) { return QStringLiteral("/tmp/.X%1-lock").arg(display.mid(1)); }

quint64 InodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

ServerFiles FilesOf(const QString& display) { return {display, InodeOf(SocketOf(display)), InodeOf(LockOf(display))}; }

// What of the files of `was` is still there.
QStringList LeftBehind(const ServerFiles& was) {
    QStringList left;
    if (was.socket != 0 && InodeOf(SocketOf(was.display)) == was.socket) left << SocketOf(was.display);
    if (was.lock != 0 && InodeOf(LockOf(was.display)) == was.lock) left << LockOf(was.display);
    return left;
}

// A screen started as the window tests start theirs (Xvfb may take two
// minutes to come up on loaded cores), its files noted.
constexpr int kScreenStartMs = 120000;

::testing::AssertionResult StartNoted(VirtualScreen& screen, ServerFiles& noted) {
    QString why;
    if (!screen.Start(why, kScreenStartMs)) return ::testing::AssertionFailure() << why.toStdString();
    noted = FilesOf(screen.Display());
    return ::testing::AssertionSuccess();
}

// run_on_xvfb running `script` (sh), which begins by printing its display
// and the inodes of the X server's socket and lock file (0 for none); the
// files, and the lines the script printed after them.
::testing::AssertionResult RunOnXvfb(QProcess& run, const QString& script, int lines, ServerFiles& files,
                                     QList<QByteArray>& printed) {
    run.start(QStringLiteral(RUN_ON_XVFB),
              {QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral("n=${DISPLAY#:}; echo \"$DISPLAY\"; stat -c %i /tmp/.X11-unix/X$n; "
                              "stat -c %i /tmp/.X$n-lock 2>/dev/null || echo 0; ") +
                   script});
    lines += 3;
    QElapsedTimer waited;
    waited.start();
    while (printed.size() < lines && waited.elapsed() < kScreenStartMs) {
        if (run.canReadLine()) {
            printed << run.readLine().trimmed();
        } else if (!run.waitForReadyRead(200) && run.state() == QProcess::NotRunning && !run.canReadLine()) {
            break;
        }
    }
    if (printed.size() < lines) {
        return ::testing::AssertionFailure() << "run_on_xvfb printed " << printed.size() << " of " << lines
                                             << " lines: " << run.readAllStandardError().toStdString();
    }
    files = {QString::fromLatin1(printed[0]), printed[1].toULongLong(), printed[2].toULongLong()};
    printed.remove(0, 3);
    return ::testing::AssertionSuccess();
}

struct EndCase {
    const char* name;
    // Starts a screen and ends it this way.
    std::function<::testing::AssertionResult(const QString& folder, ServerFiles& ended)> run;
};

TEST(VirtualScreen, XvfbTakesItsSocketAndLockFileAwayHoweverTheScreenEnds) {
    const EndCase cases[] = {
        {"its owner ends it",
         [](const QString& folder, ServerFiles& ended) {
             VirtualScreen screen(folder);
             return StartNoted(screen, ended);
         }},
        {"its owner ends it while a client is connected",
         [](const QString& folder, ServerFiles& ended) {
             QProcess client;
             {
                 VirtualScreen screen(folder);
                 if (::testing::AssertionResult started = StartNoted(screen, ended); !started) return started;
                 client.setProcessEnvironment(screen.Environment());
                 // Tells the root window's name (there is none), then
                 // waits for it to change as long as the server is there.
                 client.start(QStringLiteral("xprop"), {"-root", "-spy", "WM_NAME"});
                 if (!client.waitForReadyRead(10000)) {
                     return ::testing::AssertionFailure() << "xprop (the package x11-utils) did not connect: "
                                                          << client.errorString().toStdString();
                 }
             }
             if (!client.waitForFinished(10000)) {
                 client.kill();
                 client.waitForFinished(1000);
                 return ::testing::AssertionFailure() << "the client stayed connected";
             }
             return ::testing::AssertionSuccess();
         }},
        {"run_on_xvfb ends once its program has",
         [](const QString&, ServerFiles& ended) {
             QProcess run;
             QList<QByteArray> printed;
             if (::testing::AssertionResult ran = RunOnXvfb(run, QStringLiteral("exit 0"), 0, ended, printed); !ran) {
                 return ran;
             }
             if (!run.waitForFinished(10000) || run.exitCode() != 0) {
                 return ::testing::AssertionFailure() << "run_on_xvfb did not end with its program";
             }
             return ::testing::AssertionSuccess();
         }},
        {"run_on_xvfb is killed while its program runs",
         [](const QString&, ServerFiles& ended) {
             QProcess run;
             QList<QByteArray> printed;
             ::testing::AssertionResult ran =
                 RunOnXvfb(run, QStringLiteral("echo $$; exec sleep 60"), 1, ended, printed);
             run.kill();
             run.waitForFinished(10000);
             // The program, left without its parent.
             if (ran) ::kill(printed[0].toInt(), SIGKILL);
             return ran;
         }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ServerFiles ended;
        ASSERT_TRUE(c.run(folder.path(), ended));
        ASSERT_TRUE(ended.display.startsWith(u':')) << ended.display.toStdString();
        ASSERT_NE(ended.socket, 0u) << "Xvfb made no socket " << SocketOf(ended.display).toStdString();
        // A server that is told to end takes a moment to do so.
        QElapsedTimer waited;
        waited.start();
        QStringList left = LeftBehind(ended);
        while (!left.isEmpty() && waited.elapsed() < 10000) {
            QThread::msleep(100);
            left = LeftBehind(ended);
        }
        EXPECT_TRUE(left.isEmpty()) << "Xvfb left " << left.join(u' ').toStdString();
    }
}

}  // namespace
