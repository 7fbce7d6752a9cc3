// The print-queue procedures on the CUPS spooler against a private scheduler:
// the printer and its jobs as CUPS shows them, and the watch of a real job
// through printed, paused and failed queues.

#include "PrivateCupsServer.h"
#include "PeakMemory.h"
#include "SilencingProxy.h"
#include "StandInPrintServer.h"
#include "fakes/EnvironmentScope.h"
#include "editor/printqueue/PrintQueue.h"
#include "fakes/SpoolerPrinters.h"
#include "platform/system/CupsSpooler.h"

#include <QFile>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using velmora::testsupport::PrivateCupsServer;
using velmora::testsupport::SilencingProxy;
using velmora::testsupport::StandInPrintServer;

namespace cupsspoolertest {
using namespace printqueue;
using namespace std::chrono_literals;

namespace {

const QString kHelloPdf = QStringLiteral(VELMORA_PRINT_DATA "/hello.pdf");

TEST(CupsJobStatus, IppStatesMapToStatusBits) {
    struct Case {
        int state;
        QStringList reasons;
        std::int32_t bits;
    };
    const Case cases[] = {
        {IPP_JSTATE_PENDING, {}, 0},
        {IPP_JSTATE_PENDING, {"paused"}, 0},
        {IPP_JSTATE_HELD, {}, JOB_STATUS_PAUSED},
        {IPP_JSTATE_PROCESSING, {"none"}, JOB_STATUS_PRINTING},
        {IPP_JSTATE_PROCESSING, {"media-empty-error"}, JOB_STATUS_PRINTING | JOB_STATUS_PAPEROUT},
        {IPP_JSTATE_PROCESSING, {"offline-report"}, JOB_STATUS_PRINTING | JOB_STATUS_OFFLINE},
        {IPP_JSTATE_STOPPED, {"paused"}, JOB_STATUS_PAUSED},
        {IPP_JSTATE_STOPPED, {"media-needed"}, JOB_STATUS_PAPEROUT},
        {IPP_JSTATE_STOPPED, {"other-error"}, JOB_STATUS_ERROR},
        {IPP_JSTATE_CANCELED, {}, JOB_STATUS_DELETED},
        {IPP_JSTATE_ABORTED, {}, JOB_STATUS_ERROR | JOB_STATUS_RETAINED},
        {IPP_JSTATE_COMPLETED, {}, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE},
        {42, {}, JOB_STATUS_ERROR},
        // A reason that only begins like a known one is not that one.
        {IPP_JSTATE_PROCESSING, {"media-emptyish"}, JOB_STATUS_PRINTING},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JobStatusFromCups(c.state, c.reasons), c.bits)
            << c.state << " " << c.reasons.join(',').toStdString();
    }
}

// Opening a printer on a server whose look-up of the destination cannot be
// taken or is refused: the server is named, never taken for one without the
// printer. Only its "not found" says that the printer is not there.
TEST(CupsSpoolerAnswers, ALookUpThatCannotBeTakenNamesTheServer) {
    using Answer = StandInPrintServer::Answer;
    const struct {
        const char* name;
        Answer answer;
        const char* said;  // the server's failure; null: the printer is not there
    } cases[] = {
        {"garbage", Answer::Garbage, "sent an answer that cannot be read"},
        {"empty successful-ok", Answer::EmptySuccess, "answered without the name and URI of the destination Q"},
        {"forbidden", Answer::Forbidden, "refused the look-up of the destination \"Q\": client-error-forbidden"},
        {"not authorized", Answer::NotAuthorized,
         "refused the look-up of the destination \"Q\": client-error-not-authorized"},
        {"internal error", Answer::IppRefusal, "refused the look-up of the destination \"Q\": refused by the stand-in"},
        {"HTTP 403", Answer::HttpForbidden, "refused the look-up of the destination \"Q\": Forbidden"},
        {"HTTP 500", Answer::HttpRefusal, "refused the look-up of the destination \"Q\": Internal Server Error"},
        {"not found", Answer::NotFound, nullptr},
    };
    for (const auto& c : cases) {
        StandInPrintServer server;
        QString error;
        ASSERT_TRUE(server.Start(error)) << error.toStdString();
        const velmora::testsupport::CupsServerScope toTheStandIn(QFile::encodeName(server.SocketPath()));
        server.AnswerFrom(IPP_OP_GET_PRINTER_ATTRIBUTES, 1, c.answer);
        CupsSpooler spooler(std::chrono::seconds(5));
        EXPECT_EQ(spooler.OpenPrinter(QStringLiteral("Q")), 0) << c.name;
        const QString failure = spooler.ServerFailure();
        if (c.said == nullptr) {
            EXPECT_EQ(failure, QString()) << c.name;
            continue;
        }
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.said))) << c.name << ": " << failure.toStdString();
        EXPECT_TRUE(failure.contains(server.SocketPath())) << c.name << ": " << failure.toStdString();
    }
}

// The job a printer prints for a class it is a member of is the class's:
// the server lists it under the printer while the printer prints it, but
// names the class as its destination, and the spooler neither lists it nor
// reads it as the printer's. The printer's own job, under way or printed,
// is listed and read.
TEST(CupsSpoolerAnswers, AJobAMemberPrintsForItsClassIsNotThePrinters) {
    const struct {
        const char* name;
        QByteArray jobClass;  // empty: the printer's own job
        int state;
    } cases[] = {
        {"own, printing", "", IPP_JSTATE_PROCESSING},
        {"own, pending", "", IPP_JSTATE_PENDING},
        {"the class's, printing", "Pool", IPP_JSTATE_PROCESSING},
        {"the class's, pending", "Pool", IPP_JSTATE_PENDING},
    };
    for (const auto& c : cases) {
        StandInPrintServer server;
        QString error;
        ASSERT_TRUE(server.Start(error)) << error.toStdString();
        const velmora::testsupport::CupsServerScope toTheStandIn(QFile::encodeName(server.SocketPath()));
        server.SetJobState(c.state);
        server.TellJobOfClass(c.jobClass);
        CupsSpooler spooler(std::chrono::seconds(5));
        const PrinterHandle printer = spooler.OpenPrinter(QStringLiteral("Q"));
        ASSERT_NE(printer, 0) << c.name << ": " << spooler.ServerFailure().toStdString();
        const bool own = c.jobClass.isEmpty();
        const auto listed = spooler.EnumJobs(printer);
        ASSERT_TRUE(listed.has_value()) << c.name << ": " << spooler.ServerFailure().toStdString();
        std::vector<std::int32_t> ids;
        for (const JOB_INFO_1& job : *listed) ids.push_back(job.JobId);
        EXPECT_EQ(ids, own ? std::vector<std::int32_t>{StandInPrintServer::kJobId} : std::vector<std::int32_t>{})
            << c.name;
        EXPECT_EQ(spooler.GetJob(printer, StandInPrintServer::kJobId).has_value(), own) << c.name;
        EXPECT_EQ(spooler.ServerFailure(), QString()) << c.name;
    }
}

// A watch of a job by its id (as tarnel and the editor's driver route
// follow theirs) on a server that answers one of the watch's requests with
// what cannot be taken: an answer that cannot be read, a successful one
// without the job's or the printer's state, one cut short, a refusal other
// than "not found". Each is the server's fault, named as such, never a job
// that left the queue or never came: at once, or, for an answer broken off
// (what a server that restarts leaves), once it has been away for the
// watch's limit (a second here).
TEST(CupsSpoolerAnswers, AnAnswerThatCannotBeTakenIsTheServersFaultNeverTheJobsEnd) {
    using Answer = StandInPrintServer::Answer;
    const struct {
        const char* request;
        int operation;
        int from;  // the request of that operation that is the first to get it
    } requests[] = {
        {"the job, from the first read", IPP_OP_GET_JOB_ATTRIBUTES, 1},
        {"the job, from the second read", IPP_OP_GET_JOB_ATTRIBUTES, 2},
        {"the printer, in the watch's first look", IPP_OP_GET_PRINTER_ATTRIBUTES, 2},
        {"the printer, in a later look", IPP_OP_GET_PRINTER_ATTRIBUTES, 4},
    };
    const struct {
        const char* name;
        Answer answer;
        const char* job;      // the failure's words on a job's read
        const char* printer;  // on a printer's read
        bool away = false;    // taken for a server that went away, asked again
    } answers[] = {
        {"garbage", Answer::Garbage, "sent an answer that cannot be read", "sent an answer that cannot be read"},
        {"empty successful-ok", Answer::EmptySuccess, "answered without the state of job 5",
         "answered without the printer's state"},
        {"no state", Answer::WithoutState, "answered without the state of job 5", "answered without the printer's state"},
        {"cut short", Answer::CutShort, "broke its answer off", "broke its answer off", true},
        // A refusal that is not "not found" says nothing of the job either.
        {"refused", Answer::IppRefusal, "would not tell the state of job 5: refused by the stand-in",
         "would not tell the state of the printer at ipp://localhost/printers/Q: refused by the stand-in"},
        {"HTTP 500", Answer::HttpRefusal, "refused the request: Internal Server Error",
         "refused the request: Internal Server Error"},
    };
    for (const auto& r : requests) {
        for (const auto& a : answers) {
            const std::string name = std::string(a.name) + " for " + r.request;
            StandInPrintServer server;
            QString error;
            ASSERT_TRUE(server.Start(error)) << error.toStdString();
            const velmora::testsupport::CupsServerScope toTheStandIn(QFile::encodeName(server.SocketPath()));
            CupsSpooler spooler(std::chrono::seconds(5));
            const PrinterHandle printer = spooler.OpenPrinter(QStringLiteral("Q"));
            ASSERT_NE(printer, 0) << name << ": " << spooler.ServerFailure().toStdString();
            server.AnswerFrom(r.operation, r.from, a.answer);
            JobWatchSettings settings;
            settings.jobId = StandInPrintServer::kJobId;
            settings.pollInterval = 20ms;
            settings.appearLimit = 3s;
            settings.finishLimit = 3s;
            settings.serverAwayLimit = 1s;
            SystemQueueWait wait;
            const auto start = std::chrono::steady_clock::now();
            const JobWatchResult watched = WatchNewJob(spooler, printer, {}, wait, settings);
            EXPECT_EQ(watched.end, JobWatchEnd::ServerSilent) << name;
            const QString said = QString::fromUtf8(r.operation == IPP_OP_GET_JOB_ATTRIBUTES ? a.job : a.printer);
            EXPECT_TRUE(spooler.ServerFailure().contains(said)) << name << ": " << spooler.ServerFailure().toStdString();
            EXPECT_TRUE(spooler.ServerFailure().contains(server.SocketPath()))
                << name << ": " << spooler.ServerFailure().toStdString();
            EXPECT_EQ(spooler.ServerUnreachable(), a.away) << name;
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_LT(took, a.away ? 2500ms : 500ms) << name;
            if (a.away) {
                EXPECT_GE(took, settings.serverAwayLimit) << name;
            }
            spooler.ClosePrinter(printer);
        }
    }
}

// An answer that keeps coming is bounded as a whole: one that trickles in
// (20 KB, 4 bytes every 20 ms) is given up when the answer limit runs out,
// and one that never ends (a chunked answer, 64 KB every 10 ms) as soon as
// it passes 16 MB, with what was read of it freed; either way the server is
// named. A stop ends the read of either at once.
TEST(CupsSpoolerAnswers, AnAnswerThatKeepsComingIsBoundedInTimeSizeAndByAStop) {
    using Answer = StandInPrintServer::Answer;
    const struct {
        const char* name;
        Answer answer;
        std::chrono::seconds limit;
        std::chrono::milliseconds stopAt;  // 0: no stop
        const char* said;
        std::chrono::milliseconds from, to;
    } cases[] = {
        {"trickling", Answer::Trickle, 2s, 0ms, "did not answer within 2 s", 2000ms, 3000ms},
        {"endless", Answer::EndlessChunks, 30s, 0ms, "sent an answer larger than 16 MB", 0ms, 20000ms},
        {"trickling, stopped", Answer::Trickle, 30s, 700ms, "was not waited for: asked to stop", 700ms, 1700ms},
        {"endless, stopped", Answer::EndlessChunks, 30s, 700ms, "was not waited for: asked to stop", 700ms, 1700ms},
    };
    for (const auto& c : cases) {
        StandInPrintServer server;
        QString error;
        ASSERT_TRUE(server.Start(error)) << error.toStdString();
        const velmora::testsupport::CupsServerScope toTheStandIn(QFile::encodeName(server.SocketPath()));
        server.AnswerAll(c.answer);
        const auto start = std::chrono::steady_clock::now();
        const auto stop = [&] { return c.stopAt > 0ms && std::chrono::steady_clock::now() - start >= c.stopAt; };
        CupsSpooler spooler(c.limit, stop);
        ASSERT_TRUE(velmora::testsupport::ResetPeakMemory());
        const std::optional<std::int64_t> before = velmora::testsupport::PeakMemoryKb();
        EXPECT_EQ(spooler.OpenPrinter(QStringLiteral("Q")), 0) << c.name;
        const auto took = std::chrono::steady_clock::now() - start;
        const std::optional<std::int64_t> peak = velmora::testsupport::PeakMemoryKb();
        EXPECT_TRUE(spooler.ServerFailure().contains(QString::fromUtf8(c.said)))
            << c.name << ": " << spooler.ServerFailure().toStdString();
        EXPECT_GE(took, c.from) << c.name;
        EXPECT_LE(took, c.to) << c.name;
        ASSERT_TRUE(before && peak);
        std::cout << c.name << ": given up after "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms, "
                  << server.BytesSent() / 1024 << " KB sent, peak memory " << (*peak - *before) / 1024
                  << " MB above the start\n";
        // What was read is held once, never more than the cap and a piece.
        EXPECT_LT(*peak - *before, 64 * 1024) << c.name;
    }
}

// A server whose answer's head never ends (a header line every 10 ms, or a
// byte every 90 ms), and one that answers 401 with a body that never ends
// and, asked again with the client's credentials, with a head that never
// ends: at each request of the spooler, the wait is given up once the
// answer limit has run out, or at once on a stop, within a second either
// way, and the server is named. The spooler then asks again as before.
TEST(CupsSpoolerAnswers, AnAnswerWhoseHeadNeverEndsIsGivenUpAtTheLimitOrAStop) {
    using Answer = StandInPrintServer::Answer;
    using Clock = std::chrono::steady_clock;
    // A request of the spooler, made on an open printer (the look-up and the
    // default printer on none).
    struct Request {
        const char* name;
        int operation;
        bool opened;
        std::function<bool(CupsSpooler&, PrinterHandle)> ask;  // true when it was answered
    };
    const Request requests[] = {
        {"the look-up", IPP_OP_GET_PRINTER_ATTRIBUTES, false,
         [](CupsSpooler& s, PrinterHandle) { return s.OpenPrinter(QStringLiteral("Q")) != 0; }},
        {"the printer's state", IPP_OP_GET_PRINTER_ATTRIBUTES, true,
         [](CupsSpooler& s, PrinterHandle p) { return s.GetPrinter(p).has_value(); }},
        {"the job", IPP_OP_GET_JOB_ATTRIBUTES, true,
         [](CupsSpooler& s, PrinterHandle p) { return s.GetJob(p, StandInPrintServer::kJobId).has_value(); }},
        {"the job list", IPP_OP_GET_JOBS, true,
         [](CupsSpooler& s, PrinterHandle p) { return s.EnumJobs(p).has_value(); }},
        {"the cancel", IPP_OP_CANCEL_JOB, true,
         [](CupsSpooler& s, PrinterHandle p) {
             QString why;
             return s.CancelJob(p, StandInPrintServer::kJobId, why);
         }},
        {"the default printer", IPP_OP_CUPS_GET_DEFAULT, false,
         [](CupsSpooler& s, PrinterHandle) { return !s.DefaultPrinterName().isEmpty(); }},
    };
    // No default printer set on this side: the server is asked for it.
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    const QByteArray folder = QFile::encodeName(nowhere.path());
    const EnvironmentScope noLocalDefault({{"LPDEST", nullptr},
                                           {"PRINTER", nullptr},
                                           {"HOME", folder.constData()},
                                           {"CUPS_SERVERROOT", folder.constData()}});
    constexpr auto kLimit = 1000ms;
    constexpr auto kStopAfter = 400ms;
    for (const Request& r : requests) {
        for (const auto& a : velmora::testsupport::kEndlessHeads) {
            for (const bool stopped : {false, true}) {
                const std::string name = std::string(a.name) + " for " + r.name + (stopped ? ", stopped" : "");
                auto server = std::make_unique<StandInPrintServer>();
                QString error;
                ASSERT_TRUE(server->Start(error)) << error.toStdString();
                const velmora::testsupport::CupsServerScope toTheStandIn(QFile::encodeName(server->SocketPath()));
                // The stop, once armed, says so kStopAfter later; it is also
                // asked from the request's watch.
                std::atomic<Clock::rep> stopAt{0};
                const auto stop = [&] {
                    const Clock::rep at = stopAt.load();
                    return at != 0 && Clock::now().time_since_epoch().count() >= at;
                };
                CupsSpooler spooler(kLimit, stop);
                const PrinterHandle printer = r.opened ? spooler.OpenPrinter(QStringLiteral("Q")) : 0;
                ASSERT_TRUE(!r.opened || printer != 0) << name << ": " << spooler.ServerFailure().toStdString();
                server->AnswerFrom(r.operation, server->Requests(r.operation) + 1, a.answer);
                const auto start = Clock::now();
                if (stopped) stopAt = (start + kStopAfter).time_since_epoch().count();
                // A wait that is not given up ends when the stand-in does.
                std::future<bool> asked = std::async(std::launch::async, [&] { return r.ask(spooler, printer); });
                const bool ended = asked.wait_for(10s) == std::future_status::ready;
                EXPECT_TRUE(ended) << name << ": still waiting after 10 s";
                if (!ended) server.reset();
                EXPECT_FALSE(asked.get()) << name;
                const auto took = Clock::now() - start;
                if (!ended) continue;
                std::cout << name << ": given up after "
                          << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
                const QString said = stopped ? QStringLiteral("was not waited for: asked to stop")
                                             : QStringLiteral("did not answer within 1 s");
                EXPECT_TRUE(spooler.ServerFailure().contains(said))
                    << name << ": " << spooler.ServerFailure().toStdString();
                EXPECT_TRUE(spooler.ServerFailure().contains(server->SocketPath()))
                    << name << ": " << spooler.ServerFailure().toStdString();
                EXPECT_GE(took, stopped ? kStopAfter : kLimit) << name;
                EXPECT_LT(took, (stopped ? kStopAfter : kLimit) + 1s) << name;
                if (a.answer == Answer::Unauthorized) {
                    EXPECT_EQ(server->Authorized(), 1) << name << ": asked again with the credentials once";
                }
                // The way out: the server answers properly again, and so
                // does the spooler (on an open printer, the job's read: the
                // cancel that was not answered has been done).
                server->AnswerAll(Answer::Proper);
                const bool answered = printer != 0 ? spooler.GetJob(printer, StandInPrintServer::kJobId).has_value()
                                                   : r.ask(spooler, printer);
                EXPECT_TRUE(answered) << name << ": " << spooler.ServerFailure().toStdString();
                if (printer != 0) spooler.ClosePrinter(printer);
            }
        }
    }
}

class CupsSpoolerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(server_.Start(error)) << error.toStdString();
        printer_ = spooler_.OpenPrinter(spooler_.DefaultPrinterName());
        ASSERT_NE(printer_, 0);
    }
    void TearDown() override { spooler_.ClosePrinter(printer_); }

    std::vector<JOB_INFO_1> Snapshot() { return Snapshot(printer_); }
    std::vector<JOB_INFO_1> Snapshot(PrinterHandle printer) {
        std::vector<JOB_INFO_1> jobs;
        std::int32_t count = 0;
        bool direct = true;
        EXPECT_TRUE(GetPrinterJobs(spooler_, printer, jobs, count, direct)) << spooler_.ServerFailure().toStdString();
        EXPECT_FALSE(direct);
        EXPECT_EQ(count, static_cast<std::int32_t>(jobs.size()));
        return jobs;
    }
    int Print(const QString& queue = QString()) {
        QString error;
        const auto id = server_.PrintFile(kHelloPdf, error, queue);
        EXPECT_TRUE(id.has_value()) << error.toStdString();
        return id.value_or(0);
    }

    PrivateCupsServer server_;
    CupsSpooler spooler_;
    PrinterHandle printer_ = 0;
    SystemQueueWait wait_;
};

TEST_F(CupsSpoolerTest, PrintersOpenByNameAndUnknownOnesDoNot) {
    EXPECT_EQ(spooler_.DefaultPrinterName(), QStringLiteral("VelmoraPDF"));
    EXPECT_EQ(spooler_.OpenPrinter(QStringLiteral("NoSuchQueue")), 0);
    EXPECT_EQ(spooler_.OpenPrinter(QString()), 0);
    EXPECT_TRUE(Snapshot().empty());

    std::vector<JOB_INFO_1> jobs;
    std::int32_t count = 3;
    bool direct = true;
    EXPECT_FALSE(GetPrinterJobs(spooler_, 9999, jobs, count, direct));
    JOB_INFO_1 job;
    EXPECT_FALSE(GetPrinterJobInfo(spooler_, printer_, 4242, job));
}

TEST_F(CupsSpoolerTest, APrintedJobIsWatchedToItsEndAndStaysListedAsPrinted) {
    const auto before = Snapshot();
    const int id = Print();
    JobWatchSettings settings;
    settings.pollInterval = 20ms;
    settings.finishLimit = 30s;
    const auto r = WatchNewJob(spooler_, printer_, before, wait_, settings);
    ASSERT_EQ(r.end, JobWatchEnd::Finished) << server_.LogTail().toStdString();
    EXPECT_EQ(r.job->JobId, id);
    EXPECT_EQ(r.job->Status, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
    EXPECT_TRUE(server_.WaitForJob(id).completed);

    // Listed with its printed bit afterwards, and readable by id.
    const auto after = Snapshot();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], (JOB_INFO_1{id, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE}));
    JOB_INFO_1 job;
    ASSERT_TRUE(GetPrinterJobInfo(spooler_, printer_, id, job));
    EXPECT_EQ(job.Status, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);

    // Another queue's job is not one of this printer's.
    QString error;
    ASSERT_TRUE(server_.AddQueue(QStringLiteral("Other"), error)) << error.toStdString();
    const int otherId = Print(QStringLiteral("Other"));
    EXPECT_FALSE(GetPrinterJobInfo(spooler_, printer_, otherId, job));
    EXPECT_EQ(Snapshot().size(), 1u);
}

// The spooler keeps its connection between requests; a server that closed
// it meanwhile (it ended, restarted or let it go) is asked again on a new
// one, not taken for a server that cannot be reached.
TEST_F(CupsSpoolerTest, AConnectionTheServerClosedIsReplacedForTheNextRequest) {
    EXPECT_TRUE(Snapshot().empty());
    server_.Stop();
    QString error;
    ASSERT_TRUE(server_.Start(error)) << error.toStdString();
    std::vector<JOB_INFO_1> jobs;
    std::int32_t count = 0;
    bool direct = true;
    EXPECT_TRUE(GetPrinterJobs(spooler_, printer_, jobs, count, direct))
        << spooler_.ServerFailure().toStdString();
    EXPECT_TRUE(spooler_.ServerFailure().isEmpty()) << spooler_.ServerFailure().toStdString();
    const int id = Print();
    JOB_INFO_1 job;
    EXPECT_TRUE(GetPrinterJobInfo(spooler_, printer_, id, job)) << spooler_.ServerFailure().toStdString();
}

TEST_F(CupsSpoolerTest, AJobOnAPausedQueueIsStuckUntilTheLimitAndPrintsWhenResumed) {
    QString error;
    ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), false, error)) << error.toStdString();
    const auto before = Snapshot();
    const int id = Print();
    JobWatchSettings settings;
    settings.pollInterval = 20ms;
    settings.finishLimit = 600ms;
    const auto stuck = WatchNewJob(spooler_, printer_, before, wait_, settings);
    EXPECT_EQ(stuck.end, JobWatchEnd::TimedOut);
    EXPECT_EQ(stuck.job->JobId, id);
    EXPECT_EQ(stuck.job->Status, 0);  // queued, its document on the server

    // With mode 0 a queued job counts as handed over.
    settings.mode = 0;
    const auto handed = WatchNewJob(spooler_, printer_, before, wait_, settings);
    EXPECT_EQ(handed.end, JobWatchEnd::Finished);

    ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), true, error)) << error.toStdString();
    settings.mode = 1;
    settings.finishLimit = 30s;
    const auto printed = WatchNewJob(spooler_, printer_, before, wait_, settings);
    EXPECT_EQ(printed.end, JobWatchEnd::Finished);
    EXPECT_EQ(printed.job->Status, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
}

TEST_F(CupsSpoolerTest, AJobThatFailsIsAbnormalAndACancelledOneDeleted) {
    QString error;
    ASSERT_TRUE(server_.AddQueue(QStringLiteral("Broken"), error, server_.RootDir() + "/missing"))
        << error.toStdString();
    const PrinterHandle broken = spooler_.OpenPrinter(QStringLiteral("Broken"));
    ASSERT_NE(broken, 0);
    JobWatchSettings settings;
    settings.pollInterval = 20ms;
    settings.finishLimit = 30s;
    std::vector<JOB_INFO_1> before;
    const int failing = Print(QStringLiteral("Broken"));
    const auto r = WatchNewJob(spooler_, broken, before, wait_, settings);
    EXPECT_EQ(r.end, JobWatchEnd::Abnormal);
    EXPECT_EQ(r.job->JobId, failing);
    EXPECT_EQ(r.job->Status, JOB_STATUS_ERROR | JOB_STATUS_RETAINED);
    spooler_.ClosePrinter(broken);

    ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), false, error)) << error.toStdString();
    before = Snapshot();
    const int id = Print();
    ASSERT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, server_.QueueName().toUtf8().constData(), id, 0),
              IPP_STATUS_OK)
        << cupsLastErrorString();
    const auto cancelled = WatchNewJob(spooler_, printer_, before, wait_, settings);
    EXPECT_EQ(cancelled.end, JobWatchEnd::Deleted);
    EXPECT_EQ(cancelled.job->Status, JOB_STATUS_DELETED);
}

// Every way a job ends in the scheduler, as the watch of a job by its id
// (tarnel's and the editor's driver route's) tells it: printed; cancelled
// (`cancel`), never taken for printed; purged (`cancel -x`), a job that left
// the queue; aborted by its printer; held past the limit; and a scheduler
// that restarts while the job waits, after which the job, under its id,
// prints and the watch sees it.
TEST_F(CupsSpoolerTest, EachWayAJobEndsInTheSchedulerIsToldAsItIs) {
    const QString queue = server_.QueueName();
    const struct {
        const char* name;
        bool held;                                  // the queue stopped before the job comes
        // Run while the watch waits (on a thread of its own): on the test's
        // thread, the one a scheduler it starts is bound to.
        std::function<void(int job)> meanwhile;
        std::chrono::milliseconds finishLimit;
        JobWatchEnd end;
    } cases[] = {
        {"completed", false, {}, 30s, JobWatchEnd::Finished},
        {"cancelled", true,
         [&](int job) {
             std::this_thread::sleep_for(300ms);
             cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), job, 0);
         },
         30s, JobWatchEnd::Deleted},
        {"purged", true,
         [&](int job) {
             std::this_thread::sleep_for(300ms);
             cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), job, 1);
         },
         30s, JobWatchEnd::LeftQueue},
        {"held past the limit", true, {}, 1s, JobWatchEnd::TimedOut},
        {"the scheduler restarted while the job waited", true,
         [&](int) {
             std::this_thread::sleep_for(300ms);
             QString error;
             EXPECT_TRUE(server_.Restart(error, 500ms)) << error.toStdString();
             EXPECT_TRUE(server_.SetQueueEnabled(queue, true, error)) << error.toStdString();
         },
         30s, JobWatchEnd::Finished},
    };
    for (const auto& c : cases) {
        QString error;
        ASSERT_TRUE(server_.SetQueueEnabled(queue, !c.held, error)) << error.toStdString();
        const int id = Print();
        JobWatchSettings settings;
        settings.jobId = id;
        settings.pollInterval = 50ms;
        settings.finishLimit = c.finishLimit;
        auto watching =
            std::async(std::launch::async, [&] { return WatchNewJob(spooler_, printer_, {}, wait_, settings); });
        if (c.meanwhile) c.meanwhile(id);
        const auto r = watching.get();
        EXPECT_EQ(r.end, c.end) << c.name << ": " << spooler_.ServerFailure().toStdString() << "\n"
                                << server_.LogTail().toStdString();
        ASSERT_TRUE(r.job.has_value()) << c.name;
        EXPECT_EQ(r.job->JobId, id) << c.name;
        if (c.end == JobWatchEnd::Finished) {
            EXPECT_TRUE(server_.WaitForJob(id).completed) << c.name;
        }
        if (c.end == JobWatchEnd::TimedOut) {
            ASSERT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), id, 0), IPP_STATUS_OK) << c.name;
        }
    }
    // The aborted job: a queue whose backend cannot write.
    QString error;
    ASSERT_TRUE(server_.AddQueue(QStringLiteral("Broken"), error, server_.RootDir() + "/missing"))
        << error.toStdString();
    const PrinterHandle broken = spooler_.OpenPrinter(QStringLiteral("Broken"));
    ASSERT_NE(broken, 0);
    JobWatchSettings settings;
    settings.jobId = Print(QStringLiteral("Broken"));
    settings.pollInterval = 50ms;
    settings.finishLimit = 30s;
    const auto aborted = WatchNewJob(spooler_, broken, {}, wait_, settings);
    EXPECT_EQ(aborted.end, JobWatchEnd::Abnormal);
    EXPECT_TRUE(aborted.job && HasJobEnded(aborted.job->Status));
    spooler_.ClosePrinter(broken);
}

// A scheduler that keeps all its history (MaxJobs 0, as busy printers are
// set up) answers a request for all of a printer's jobs with their
// attributes with its oldest 500 only. A printer opened after 505 finished
// jobs still lists what comes: a job queued before the printer was opened is
// listed until it has finished and then no longer, so that it never looks
// new; a job that came and finished between two lists is seen in the second
// with its printed bit, and read by its id.
TEST_F(CupsSpoolerTest, TheNewestJobsAreListedPastALongHistory) {
    QString error;
    ASSERT_TRUE(server_.FillJobHistory(505, error)) << error.toStdString();
    ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), false, error)) << error.toStdString();
    const int queued = Print();
    const PrinterHandle printer = spooler_.OpenPrinter(server_.QueueName());
    ASSERT_NE(printer, 0) << spooler_.ServerFailure().toStdString();
    const auto before = Snapshot(printer);
    EXPECT_EQ(before, (std::vector<JOB_INFO_1>{{queued, 0}}));

    ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), true, error)) << error.toStdString();
    const int id = Print();
    ASSERT_TRUE(server_.WaitForJob(id).completed);
    ASSERT_TRUE(server_.WaitForJob(queued).completed);
    const auto after = Snapshot(printer);
    EXPECT_EQ(after, (std::vector<JOB_INFO_1>{{id, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE}}));
    const auto found = FindNewJob(before, after);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->JobId, id);
    JOB_INFO_1 job;
    ASSERT_TRUE(GetPrinterJobInfo(spooler_, printer, id, job));
    EXPECT_EQ(job.Status, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);

    // The watch finds it through the list, and by its id.
    JobWatchSettings settings;
    settings.pollInterval = 20ms;
    settings.appearLimit = 2s;
    EXPECT_EQ(WatchNewJob(spooler_, printer, before, wait_, settings).end, JobWatchEnd::Finished);
    settings.jobId = id;
    EXPECT_EQ(WatchNewJob(spooler_, printer, before, wait_, settings).end, JobWatchEnd::Finished);
    spooler_.ClosePrinter(printer);
}

// A printer opened by any spelling the server takes is the destination the
// server names: its own jobs are read by their ids and listed, and a job of
// another destination is not, not even one whose name differs only in
// what an unescaped or case-blind reading would lose ("Q%41" and "QA"), or
// a member's job for its class.
TEST_F(CupsSpoolerTest, APrinterIsTheDestinationTheServerNames) {
    QString error;
    for (const QString& queue : {QStringLiteral("Q%41"), QStringLiteral("QA"), QStringLiteral("経理部"),
                                 QStringLiteral("経理"), QStringLiteral("Qé"), QStringLiteral("QÉ")}) {
        ASSERT_TRUE(server_.AddQueue(queue, error)) << queue.toStdString() << ": " << error.toStdString();
    }
    ASSERT_TRUE(server_.AddClass(QStringLiteral("Pool"), {server_.QueueName()}, error)) << error.toStdString();
    const struct {
        const char* written;
        const char* own;    // the destination the job is printed on
        const char* other;  // another one, whose job is not this printer's
    } cases[] = {
        {"VelmoraPDF", "VelmoraPDF", "QA"},
        {"velmorapdf", "VelmoraPDF", "Pool"},
        {"VELMORAPDF", "VelmoraPDF", "Q%41"},
        {"q%41", "Q%41", "QA"},
        {"QA", "QA", "Q%41"},
        {"経理部", "経理部", "経理"},
        {"Qé", "Qé", "QÉ"},
        {"POOL", "Pool", "VelmoraPDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const PrinterHandle printer = spooler_.OpenPrinter(QString::fromUtf8(c.written));
        ASSERT_NE(printer, 0) << spooler_.ServerFailure().toStdString();
        const auto before = Snapshot(printer);
        const int own = Print(QString::fromUtf8(c.own));
        const int other = Print(QString::fromUtf8(c.other));
        JOB_INFO_1 job;
        EXPECT_TRUE(GetPrinterJobInfo(spooler_, printer, own, job));
        EXPECT_FALSE(GetPrinterJobInfo(spooler_, printer, other, job));
        std::vector<std::int32_t> listed;
        for (const JOB_INFO_1& j : Snapshot(printer)) listed.push_back(j.JobId);
        EXPECT_EQ(listed, std::vector<std::int32_t>{own});
        EXPECT_TRUE(before.empty());
        spooler_.ClosePrinter(printer);
        // Nothing of this row is under way in the next.
        EXPECT_TRUE(server_.WaitForJob(own).completed);
        EXPECT_TRUE(server_.WaitForJob(other).completed);
    }
}

// The list of a printer's jobs since it was opened comes from the server a
// page at a time: a printer opened, then 205 jobs filed (more than a page)
// and one more, lists every one of them, the last one too, and the watch
// finds that one as the new job.
TEST_F(CupsSpoolerTest, AJobPastTheFirstPageOfTheListIsListed) {
    QString error;
    const PrinterHandle printer = spooler_.OpenPrinter(server_.QueueName());
    ASSERT_NE(printer, 0) << spooler_.ServerFailure().toStdString();
    ASSERT_TRUE(server_.FillJobHistory(205, error)) << error.toStdString();
    const auto before = Snapshot(printer);
    EXPECT_EQ(before.size(), 205u);
    ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), false, error)) << error.toStdString();
    const int id = Print();
    const auto after = Snapshot(printer);
    ASSERT_EQ(after.size(), 206u);
    EXPECT_EQ(after.back(), (JOB_INFO_1{id, 0}));
    const auto found = FindNewJob(before, after);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->JobId, id);
    ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), true, error)) << error.toStdString();
    spooler_.ClosePrinter(printer);
}

// A busy scheduler's answers come in pieces, some of them more than a tenth
// of a second apart: the spooler waits for the whole of each answer within
// its answer limit, and reads the printer, its job list and a job as a
// quick one does; a late piece is not taken for a server that cannot be
// reached.
TEST_F(CupsSpoolerTest, AnAnswerThatComesInPiecesIsReadWhole) {
    const int id = Print();
    ASSERT_TRUE(server_.WaitForJob(id).completed);
    QString error;
    SilencingProxy proxy;
    ASSERT_TRUE(proxy.Start(server_.SocketPath(), server_.RootDir() + QStringLiteral("/proxy"), error))
        << error.toStdString();
    const velmora::testsupport::CupsServerScope throughTheProxy(QFile::encodeName(proxy.SocketPath()));
    proxy.SlowReplies(100, std::chrono::milliseconds(150));
    CupsSpooler spooler(std::chrono::seconds(20));
    const PrinterHandle printer = spooler.OpenPrinter(server_.QueueName());
    ASSERT_NE(printer, 0) << spooler.ServerFailure().toStdString();
    std::vector<JOB_INFO_1> jobs;
    std::int32_t count = 0;
    bool direct = false;
    EXPECT_TRUE(GetPrinterJobs(spooler, printer, jobs, count, direct)) << spooler.ServerFailure().toStdString();
    JOB_INFO_1 job;
    EXPECT_TRUE(GetPrinterJobInfo(spooler, printer, id, job)) << spooler.ServerFailure().toStdString();
    EXPECT_EQ(job, (JOB_INFO_1{id, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE}));
    EXPECT_TRUE(spooler.ServerFailure().isEmpty()) << spooler.ServerFailure().toStdString();
}

// What one look at a queue costs: the requests the scheduler answered (its
// access log) and the bytes it sent (through a proxy in front of it) for one
// GetPrinterJobs of a printer opened just before.
struct LookCost {
    qsizetype requests = 0;
    std::int64_t bytes = 0;
};

// One look at the queue costs the same requests and bytes however long the
// scheduler's history is: with 600 and with 3000 finished jobs.
TEST_F(CupsSpoolerTest, ALookCostsTheSameWhateverTheHistory) {
    QString error;
    SilencingProxy proxy;
    ASSERT_TRUE(proxy.Start(server_.SocketPath(), server_.RootDir() + QStringLiteral("/proxy"), error))
        << error.toStdString();
    const velmora::testsupport::CupsServerScope throughTheProxy(QFile::encodeName(proxy.SocketPath()));
    const auto look = [&] {
        CupsSpooler spooler;
        qsizetype requests = server_.AnsweredRequests().size();
        std::int64_t bytes = proxy.BytesFromServer();
        const PrinterHandle printer = spooler.OpenPrinter(server_.QueueName());
        EXPECT_NE(printer, 0) << spooler.ServerFailure().toStdString();
        // The open, for the record.
        std::cout << "opening the printer: " << server_.AnsweredRequests().size() - requests << " requests, "
                  << proxy.BytesFromServer() - bytes << " bytes\n";
        requests = server_.AnsweredRequests().size();
        bytes = proxy.BytesFromServer();
        std::vector<JOB_INFO_1> jobs;
        std::int32_t count = 0;
        bool direct = false;
        EXPECT_TRUE(GetPrinterJobs(spooler, printer, jobs, count, direct)) << spooler.ServerFailure().toStdString();
        EXPECT_TRUE(jobs.empty());
        return LookCost{server_.AnsweredRequests().size() - requests, proxy.BytesFromServer() - bytes};
    };
    ASSERT_TRUE(server_.FillJobHistory(600, error)) << error.toStdString();
    const LookCost shortHistory = look();
    ASSERT_TRUE(server_.FillJobHistory(2400, error)) << error.toStdString();
    const LookCost longHistory = look();

    std::cout << "one look with 600 finished jobs: " << shortHistory.requests << " requests, " << shortHistory.bytes
              << " bytes; with 3000: " << longHistory.requests << " requests, " << longHistory.bytes << " bytes\n";
    EXPECT_GT(shortHistory.requests, 0);
    EXPECT_EQ(longHistory.requests, shortHistory.requests);
    EXPECT_EQ(longHistory.bytes, shortHistory.bytes);
}

}  // namespace
}  // namespace cupsspoolertest
