// The start-up observer follows a program's windows from the X server's
// side on a virtual screen of the test's own (Xvfb). Windows the program
// destroys while they are observed (the editor's splash, which goes as the
// main window comes) make the server answer the observer's requests about
// them with errors: the observer passes over them and still gives its
// figures. Where it truly cannot observe it fails with its own words.

#include "SampleWorkFolder.h"
#include "VirtualScreen.h"
#include "support/InstanceName.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kRunMs = 60000;
// The virtual screen may be slow to come up on loaded cores, which is no
// fault of the observer: ctest gives this program 300 s, of which each test's
// runs need a minute or two once the screen is up.
constexpr int kScreenStartMs = 60000;

struct ObserverRun {
    bool finished = false;
    int exitCode = -1;
    QString out, err;
};

ObserverRun RunObserver(const QProcessEnvironment& environment, const QStringList& arguments) {
    ObserverRun run;
    QProcess observer;
    observer.setProcessEnvironment(environment);
    observer.start(QStringLiteral(OBSERVER_PATH), arguments);
    if (!observer.waitForStarted(10000)) {
        run.err = QStringLiteral("bench_startup_observer did not start: ") + observer.errorString();
        return run;
    }
    if (!observer.waitForFinished(kRunMs)) {
        observer.kill();
        observer.waitForFinished(5000);
        run.err = QStringLiteral("bench_startup_observer did not end within %1 ms").arg(kRunMs);
        return run;
    }
    run.finished = observer.exitStatus() == QProcess::NormalExit;
    run.exitCode = observer.exitCode();
    run.out = QString::fromUtf8(observer.readAllStandardOutput());
    run.err += QString::fromUtf8(observer.readAllStandardError());
    return run;
}

// The figure `key` the observer printed, or -2 when it printed none.
double Figure(const QString& out, const QString& key) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^") + key + QStringLiteral(": (-?[0-9.]+)$"),
                           QRegularExpression::MultilineOption)
            .match(out);
    return match.hasMatch() ? match.captured(1).toDouble() : -2;
}

class StartupObserver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        screen_ = std::make_unique<VirtualScreen>(dir_.path());
        QString why;
        ASSERT_TRUE(screen_->Start(why, kScreenStartMs)) << why.toStdString();
    }

    QTemporaryDir dir_;
    std::unique_ptr<VirtualScreen> screen_;
};

struct SeenCase {
    const char* name;
    QStringList arguments;  // the observed program and its arguments; %W the work folder
    int leastErrors;        // X errors the observer must have passed over
    int mostErrors;         // -1: any number
};

TEST_F(StartupObserver, FollowsTheProgramToItsEndThroughWindowsDestroyedUnderIt) {
    QString work, registry;
    ASSERT_NO_FATAL_FAILURE(WriteSampleWorkFolder(dir_.path(), work, registry));
    QProcessEnvironment environment = screen_->Environment();
    environment.insert(QStringLiteral("VELMORA_REGISTRY"), registry);
    environment.insert(QStringLiteral("VELMORA_INSTANCE_NAME"),
                       velmora::testsupport::TestInstanceName("observer-test"));

    const QString windows = QStringLiteral(OBSERVED_WINDOWS_PATH);
    const SeenCase cases[] = {
        // The server has destroyed each window before the observer's Damage
        // request about it arrives.
        {"windows destroyed as they are mapped", {windows, "gone-at-map", "20"}, 1, -1},
        // A window's Damage goes with the window while the observer still
        // takes the window's last change from it.
        {"windows destroyed right after a change", {windows, "gone-while-drawn", "10"}, 1, -1},
        {"the editor, whose splash goes as its main window comes",
         {FIRST_PAINT_PATH, "loaded", "/l%W/LAY/sample.lay", "/t%W/TIFF/sample.tif"}, 0, -1},
        {"one window that stays", {windows, "lasting"}, 0, 0},
    };
    for (const SeenCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments;
        for (const QString& a : c.arguments) arguments << QString(a).replace(QStringLiteral("%W"), work);
        const ObserverRun run = RunObserver(environment, arguments);
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_GT(Figure(run.out, QStringLiteral("inside_ms")), 0) << run.out.toStdString();
        EXPECT_GT(Figure(run.out, QStringLiteral("mapped_ms")), 0) << run.out.toStdString();
        EXPECT_GT(Figure(run.out, QStringLiteral("outside_ms")), 0) << run.out.toStdString();
        EXPECT_GE(Figure(run.out, QStringLiteral("changes")), 1) << run.out.toStdString();
        const double errors = Figure(run.out, QStringLiteral("x_errors"));
        EXPECT_GE(errors, c.leastErrors) << run.out.toStdString() << run.err.toStdString();
        if (c.mostErrors >= 0) {
            EXPECT_LE(errors, c.mostErrors) << run.err.toStdString();
        }
        // The program's own lines follow the figures.
        EXPECT_TRUE(run.out.contains(QStringLiteral("memory: VmRSS "))) << run.out.toStdString();
    }
}

struct FailCase {
    const char* name;
    QStringList arguments;
    bool withDisplay;
    const char* words;
};

TEST_F(StartupObserver, FailsWithItsReasonWhenItCannotObserve) {
    const QString windows = QStringLiteral(OBSERVED_WINDOWS_PATH);
    const FailCase cases[] = {
        {"no X server", {windows, "lasting"}, false, "no X server (DISPLAY)"},
        {"a program that cannot start", {dir_.filePath(QStringLiteral("no-such-program"))}, true,
         "the program did not start"},
        {"a program that ends without its end", {windows, "silent"}, true,
         "the program did not reach its first paint in 30 seconds"},
        {"a program that shows no window", {windows, "no-window"}, true,
         "the server reported no change of the program's windows"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = screen_->Environment();
        if (!c.withDisplay) environment.remove(QStringLiteral("DISPLAY"));
        const ObserverRun run = RunObserver(environment, c.arguments);
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("bench_startup_observer: ") + QString::fromUtf8(c.words)))
            << run.err.toStdString();
        // No figure of the screen's side, or the one that says none was seen.
        EXPECT_LE(Figure(run.out, QStringLiteral("outside_ms")), -1) << run.out.toStdString();
    }
}

}  // namespace
