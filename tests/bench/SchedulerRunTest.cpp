// The scheduler's run that the printer-driver route's benchmark measures the
// editor's conversion against (bench/SchedulerRun.h): timed from the
// submission to the driver's page put in place, with the scheduler asked
// nothing in between, and never taking for the page a file that is not it.
// Each case's queue has a backend of its own, a script that does what the
// case's driver does.

#include "PrivateCupsServer.h"
#include "SchedulerRun.h"
#include "TestPdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

namespace {

using velmora::testsupport::PrivateCupsServer;

struct PageCase {
    const char* name;
    const char* backend;      // the script's body; $DIR is the page's folder
    bool pageBefore;          // a page.tif is there before the job
    const char* endedState;   // the job's state a run without a page names; nullptr: the page comes
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class SchedulerRunToPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(SchedulerRunToPage, EndsAtThePageInPlaceWithoutAskingTheScheduler) {
    const PageCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("pages"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString script = dir.filePath(QStringLiteral("backend"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nDIR='" + QFile::encodeName(folder) + "'\n" + c.backend + "\n");
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString document = dir.filePath(QStringLiteral("square.pdf"));
    velmora::testsupport::WriteFile(document, velmora::testsupport::SquarePdf());
    const QString page = folder + QStringLiteral("/page.tif");
    if (c.pageBefore) velmora::testsupport::WriteFile(page, "left from an earlier job");

    PrivateCupsServer server;
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    ASSERT_TRUE(server.AddBackendQueue(QStringLiteral("Pages"), script, QStringLiteral("pages"), error))
        << error.toStdString();
    int boundJob = 0;
    const bench::SchedulerRun run = bench::RunJobToPage(
        server, "Pages", document, {},
        [&](const CreatedJob& job, QString&) {
            boundJob = job.id;
            return true;
        },
        folder, QStringLiteral("page.tif"), std::chrono::seconds(3));
    EXPECT_GT(run.jobId, 0) << run.error.toStdString();
    EXPECT_EQ(boundJob, run.jobId) << "the job is bound before its document is sent";

    if (c.endedState == nullptr) {
        ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString() << "\n" << server.LogTail().toStdString();
        // Every backend that writes the page first waits half a second;
        // one of them stays three seconds after it, which is not timed.
        EXPECT_GE(run.ms, 500.0);
        EXPECT_LT(run.ms, 3000.0);
        EXPECT_TRUE(QFile::exists(page));
        // The document sent was the last thing the scheduler answered.
        const QStringList answered = server.AnsweredRequests();
        ASSERT_FALSE(answered.isEmpty());
        EXPECT_TRUE(answered.last().contains(QStringLiteral(" Send-Document ")))
            << answered.join(QLatin1Char('\n')).toStdString();
        const velmora::testsupport::PrivateJobResult ended = server.WaitForJobEnd(run.jobId);
        EXPECT_TRUE(ended.completed) << ended.error.toStdString();
    } else {
        EXPECT_EQ(run.ms, -1.0);
        EXPECT_TRUE(run.error.contains(QStringLiteral("the driver put no page page.tif in ")))
            << run.error.toStdString();
        EXPECT_TRUE(run.error.endsWith(QStringLiteral("the scheduler's job %1 is %2")
                                           .arg(run.jobId)
                                           .arg(QLatin1String(c.endedState))))
            << run.error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, SchedulerRunToPage,
    ::testing::Values(
        PageCase{"PageRenamedIntoPlace",
                 "sleep 0.5\nprintf page > \"$DIR/page.tif.part\"\nmv \"$DIR/page.tif.part\" \"$DIR/page.tif\"", false,
                 nullptr},
        PageCase{"PageWrittenInPlace", "sleep 0.5\nprintf page > \"$DIR/page.tif\"", false, nullptr},
        PageCase{"PageReplacingOneLeftFromBefore",
                 "sleep 0.5\nprintf page > \"$DIR/page.tif.part\"\nmv \"$DIR/page.tif.part\" \"$DIR/page.tif\"", true,
                 nullptr},
        PageCase{"PageThenTheDriverStays",
                 "sleep 0.5\nprintf page > \"$DIR/page.tif.part\"\nmv \"$DIR/page.tif.part\" \"$DIR/page.tif\"\n"
                 "sleep 3",
                 false, nullptr},
        PageCase{"OnlyAPageLeftFromBefore", "exit 0", true, "completed"},
        PageCase{"APageOfAnotherName", "printf page > \"$DIR/other.tif\"", false, "completed"},
        PageCase{"OnlyThePartWritten", "printf page > \"$DIR/page.tif.part\"", false, "completed"},
        PageCase{"TheDriverFailed", "exit 1", false, "aborted"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
