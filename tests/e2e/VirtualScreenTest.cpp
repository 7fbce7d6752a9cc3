// The virtual screen waits for Xvfb as long as its caller allows: a display
// named late (as on loaded cores) is taken, an Xvfb that ends without naming
// one is told at once, not after the wait.

#include "VirtualScreen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

}  // namespace
