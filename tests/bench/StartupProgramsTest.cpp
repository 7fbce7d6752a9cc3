// The start-up benchmark times the editor from its start to the first paint
// of the page and its fields, beside a bare Qt window's first paint; each
// program ends where its figure ends. Here each runs on the sample work
// folder and writes, as they happen, the paints of the widgets it waits for,
// the syncs of its window and its end: it must end right after the sync in
// which the last of them painted, never before (a window's first update
// request comes before anything is painted).

#include "SampleWorkFolder.h"
#include "support/InstanceName.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct StartupCase {
    const char* name;
    QString program;
    QStringList arguments;      // the work folder's paths given as %W
    QStringList painted;        // the widgets that must have painted first
    QString windowSize;         // the size the window must have, when given
};

TEST(StartupPrograms, EndAtTheFirstSyncAfterTheirWindowsContentHasPainted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString work, registry;
    ASSERT_NO_FATAL_FAILURE(WriteSampleWorkFolder(dir.path(), work, registry));

    const QString layout = QStringLiteral("/l%W/LAY/sample.lay"), page = QStringLiteral("/t%W/TIFF/sample.tif");
    const StartupCase cases[] = {
        {"editor to the page and its fields", FIRST_PAINT_PATH, {"loaded", layout, page}, {"page", "fields"}},
        {"editor to the page after the splash", FIRST_PAINT_PATH, {"main", page}, {"page", "fields"}},
        {"editor to its splash", FIRST_PAINT_PATH, {"splash", page}, {"window"}},
        {"floor", FLOOR_PATH, {"%W/TIFF/sample.tif", "paint"}, {"window"}},
        {"floor of the editor's size", FLOOR_PATH, {"%W/TIFF/sample.tif", "paint", "812x633"}, {"window"}, "812x633"},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments;
        for (const QString& a : c.arguments) arguments << QString(a).replace(QStringLiteral("%W"), work);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELMORA_REGISTRY"), registry);
        environment.insert(QStringLiteral("VELMORA_INSTANCE_NAME"),
                           velmora::testsupport::TestInstanceName("startup-test"));
        environment.insert(QStringLiteral("VELMORA_STARTUP_PAINT_LOG"), QStringLiteral("1"));
        run.setProcessEnvironment(environment);
        run.start(c.program, arguments);
        ASSERT_TRUE(run.waitForStarted(10000)) << run.errorString().toStdString();
        // The splash's two seconds are part of one case.
        if (!run.waitForFinished(60000)) {
            run.kill();
            run.waitForFinished(5000);
            FAIL() << "the program did not end within 60 s: its window never painted what it waits for";
        }
        const QString log = QString::fromUtf8(run.readAllStandardError());
        const QString printed = QString::fromUtf8(run.readAllStandardOutput());
        ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << log.toStdString();
        ASSERT_EQ(run.exitCode(), 0) << log.toStdString();

        // The lines of the log, in order: each paint before the last sync,
        // which ends it.
        QStringList lines;
        for (const QString& line : log.split(u'\n')) {
            if (line == QStringLiteral("sync") || line == QStringLiteral("end") || line.startsWith(QStringLiteral("paint "))) {
                lines << line;
            }
        }
        ASSERT_GE(lines.size(), 2) << log.toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("end")) << log.toStdString();
        EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("sync")) << log.toStdString();
        const qsizetype lastSync = lines.size() - 2;
        const auto allPaintedBefore = [&](qsizetype line) {
            const QStringList before = lines.mid(0, line);
            return std::all_of(c.painted.begin(), c.painted.end(), [&](const QString& widget) {
                return before.contains(QStringLiteral("paint ") + widget);
            });
        };
        EXPECT_TRUE(allPaintedBefore(lastSync)) << log.toStdString();
        // No earlier sync had them all painted: the program ends at the first
        // sync that does.
        for (qsizetype i = 0; i < lastSync; ++i) {
            if (lines.at(i) == QStringLiteral("sync")) {
                EXPECT_FALSE(allPaintedBefore(i)) << log.toStdString();
            }
        }
        // What the benchmark reads: the moment of that sync, the window's
        // size (which the floor takes) and the memory.
        EXPECT_TRUE(printed.contains(QStringLiteral("painted_at_ns: "))) << printed.toStdString();
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("window_size: ([1-9][0-9]*x[1-9][0-9]*)\n")).match(printed);
        ASSERT_TRUE(size.hasMatch()) << printed.toStdString();
        if (!c.windowSize.isEmpty()) {
            EXPECT_EQ(size.captured(1), c.windowSize);
        }
        EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("memory: VmRSS [1-9][0-9]* VmHWM [1-9][0-9]* Private [1-9]"))))
            << printed.toStdString();
    }
}

}  // namespace
