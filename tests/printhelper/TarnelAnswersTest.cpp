// tarnel as a program on a stand-in print server that refuses, or answers
// what cannot be taken, at each request of a PDF's printing: the look-up of
// the default printer, the server's default, the printer's opening, its job
// list and state, the job's creation, its document, the watch of the job
// and the cancel. Each is named as the server's, never as a printer or a
// default that is not there, an error state of the job or a success; each
// row says what tarnel writes, the status it exits with and what it leaves
// in the queue. A stop while the server holds an answer back says what
// became of the job.

#include "StandInPrintServer.h"
#include "TarnelProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarnelanswerstest {
namespace {

using velmora::testsupport::StandInPrintServer;
using Answer = StandInPrintServer::Answer;
using namespace std::chrono_literals;

const QString kHelloPdf = QStringLiteral(VELMORA_PRINT_DATA "/hello.pdf");

// The stand-in answers `operation` with `answer` from its `nth` request on;
// an `nth` of 0 stands for the first request after those of a run that
// prints.
struct Rule {
    int operation;
    int nth;
    Answer answer;
};

// The stand-in and tarnel's surroundings for one run: no default printer
// set on this machine unless `lpdest` names one, and the stand-in's rules.
class StandInRun {
public:
    StandInRun(const char* lpdest, const std::vector<Rule>& rules, int properJobLists, bool jobThere,
               std::optional<int> toldState) {
        QString error;
        started_ = home_.isValid() && server_.Start(error);
        EXPECT_TRUE(started_) << error.toStdString();
        if (!jobThere) server_.RemoveJob();
        if (toldState) server_.TellJobStateAs(*toldState);
        for (const Rule& rule : rules) {
            server_.AnswerFrom(rule.operation, rule.nth > 0 ? rule.nth : properJobLists + 1, rule.answer);
        }
        QDir().mkpath(home_.filePath(QStringLiteral("serverroot")));
        env_ = QProcessEnvironment::systemEnvironment();
        env_.remove(QStringLiteral("LPDEST"));
        env_.remove(QStringLiteral("PRINTER"));
        if (lpdest != nullptr) env_.insert(QStringLiteral("LPDEST"), QString::fromUtf8(lpdest));
        env_.insert(QStringLiteral("CUPS_SERVER"), server_.SocketPath());
        env_.insert(QStringLiteral("HOME"), home_.path());
        env_.insert(QStringLiteral("CUPS_SERVERROOT"), home_.filePath(QStringLiteral("serverroot")));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
        env_.insert(QStringLiteral("XDG_CACHE_HOME"), home_.path());
        env_.insert(QStringLiteral("VELMORA_REGISTRY"), QStringLiteral("/nonexistent/registry.ini"));
    }
    bool Started() const { return started_; }
    StandInPrintServer& Server() { return server_; }
    const QProcessEnvironment& Environment() const { return env_; }

private:
    QTemporaryDir home_;
    StandInPrintServer server_;
    QProcessEnvironment env_;
    bool started_ = false;
};

TEST(TarnelOnARefusingServer, EachRefusalAndFaultyAnswerIsTheServersAtEachRequest) {
    const struct {
        const char* name;
        const char* lpdest;
        std::vector<Rule> rules;
        int status;
        std::vector<const char*> said;  // what standard error holds
        const char* left;               // the queue's job afterwards
        bool jobThere = false;          // the queue holds a job from the start
        std::optional<int> toldState;   // the job's state as every answer tells it
    } rows[] = {
        {"every answer proper", "Q", {}, 0, {}, "job 5: pending, with its document"},
        // The look-up of the default printer that LPDEST names.
        {"default's look-up forbidden", "Q", {{IPP_OP_GET_PRINTER_ATTRIBUTES, 1, Answer::Forbidden}}, 209,
         {"tarnel: cannot learn the default printer: the print server ",
          " refused the look-up of the destination \"Q\": client-error-forbidden"},
         "none"},
        {"default's look-up not authorized", "Q", {{IPP_OP_GET_PRINTER_ATTRIBUTES, 1, Answer::NotAuthorized}}, 209,
         {"tarnel: cannot learn the default printer: ",
          "refused the look-up of the destination \"Q\": client-error-not-authorized"},
         "none"},
        {"default's look-up an internal error", "Q", {{IPP_OP_GET_PRINTER_ATTRIBUTES, 1, Answer::IppRefusal}}, 209,
         {"tarnel: cannot learn the default printer: ",
          "refused the look-up of the destination \"Q\": refused by the stand-in"},
         "none"},
        {"default's look-up HTTP 403", "Q", {{IPP_OP_GET_PRINTER_ATTRIBUTES, 1, Answer::HttpForbidden}}, 209,
         {"tarnel: cannot learn the default printer: ", "refused the look-up of the destination \"Q\": Forbidden"},
         "none"},
        {"default's look-up HTTP 500", "Q", {{IPP_OP_GET_PRINTER_ATTRIBUTES, 1, Answer::HttpRefusal}}, 209,
         {"tarnel: cannot learn the default printer: ",
          "refused the look-up of the destination \"Q\": Internal Server Error"},
         "none"},
        {"default's look-up not found", "Q", {{IPP_OP_GET_PRINTER_ATTRIBUTES, 1, Answer::NotFound}}, 209,
         {"tarnel: there is no default printer: LPDEST names the default destination \"Q\", which the print "
          "server does not have"},
         "none"},
        {"a default the server does not have", "Gone", {}, 209,
         {"tarnel: there is no default printer: LPDEST names the default destination \"Gone\", which the print "
          "server does not have"},
         "none"},
        // The server's own default, none being set on this machine.
        {"server's default", nullptr, {}, 0, {}, "job 5: pending, with its document"},
        {"server's default not found", nullptr, {{IPP_OP_CUPS_GET_DEFAULT, 1, Answer::NotFound}}, 208,
         {"tarnel: there is no default printer\n"}, "none"},
        {"server's default forbidden", nullptr, {{IPP_OP_CUPS_GET_DEFAULT, 1, Answer::Forbidden}}, 209,
         {"tarnel: cannot learn the default printer: ", " would not tell its default destination: client-error-forbidden"},
         "none"},
        {"server's default an internal error", nullptr, {{IPP_OP_CUPS_GET_DEFAULT, 1, Answer::IppRefusal}}, 209,
         {"tarnel: cannot learn the default printer: ", " would not tell its default destination: refused by the stand-in"},
         "none"},
        {"server's default HTTP 500", nullptr, {{IPP_OP_CUPS_GET_DEFAULT, 1, Answer::HttpRefusal}}, 209,
         {"tarnel: cannot learn the default printer: ", " refused the request: Internal Server Error"}, "none"},
        {"server's default without its name", nullptr, {{IPP_OP_CUPS_GET_DEFAULT, 1, Answer::EmptySuccess}}, 209,
         {"tarnel: cannot learn the default printer: ", " answered without the name of its default destination"},
         "none"},
        // The printer's opening: its look-up and its job list.
        {"printer's look-up forbidden", "Q", {{IPP_OP_GET_PRINTER_ATTRIBUTES, 2, Answer::Forbidden}}, 209,
         {"tarnel: cannot open the printer Q: the print server ",
          " refused the look-up of the destination \"Q\": client-error-forbidden"},
         "none"},
        {"printer's look-up HTTP 403", "Q", {{IPP_OP_GET_PRINTER_ATTRIBUTES, 2, Answer::HttpForbidden}}, 209,
         {"tarnel: cannot open the printer Q: ", " refused the look-up of the destination \"Q\": Forbidden"}, "none"},
        {"printer's look-up not found", "Q", {{IPP_OP_GET_PRINTER_ATTRIBUTES, 2, Answer::NotFound}}, 209,
         {"tarnel: cannot open the printer Q: the print server does not have it\n"}, "none"},
        {"job list forbidden", "Q", {{IPP_OP_GET_JOBS, 1, Answer::Forbidden}}, 209,
         {"tarnel: cannot open the printer Q: the print server ",
          " would not list the jobs of the printer at ipp://localhost/printers/Q: client-error-forbidden"},
         "none"},
        {"job list an internal error", "Q", {{IPP_OP_GET_JOBS, 1, Answer::IppRefusal}}, 209,
         {"tarnel: cannot open the printer Q: ", " would not list the jobs of the printer at "
                                                 "ipp://localhost/printers/Q: refused by the stand-in"},
         "none"},
        {"job list HTTP 500", "Q", {{IPP_OP_GET_JOBS, 1, Answer::HttpRefusal}}, 209,
         {"tarnel: cannot open the printer Q: ", " refused the request: Internal Server Error"}, "none"},
        {"job list not found", "Q", {{IPP_OP_GET_JOBS, 1, Answer::NotFound}}, 209,
         {"tarnel: cannot open the printer Q: the print server does not have it\n"}, "none"},
        {"a job listed without its state", "Q", {{IPP_OP_GET_JOBS, 1, Answer::WithoutState}}, 209,
         {"tarnel: cannot open the printer Q: ", " answered without the state of job 5, which it listed"},
         "job 5: pending, with its document", true},
        {"a job listed in state 99", "Q", {}, 209,
         {"tarnel: cannot open the printer Q: ", " answered with 99 as the state of job 5, which is no job state"},
         "job 5: pending, with its document", true, 99},
        {"a job listed in state 0", "Q", {}, 209,
         {"tarnel: cannot open the printer Q: ", " answered with 0 as the state of job 5, which is no job state"},
         "job 5: pending, with its document", true, 0},
        {"a job listed in state INT_MIN", "Q", {}, 209,
         {"tarnel: cannot open the printer Q: ",
          " answered with -2147483648 as the state of job 5, which is no job state"},
         "job 5: pending, with its document", true, INT_MIN},
        {"printer's state forbidden", "Q", {{IPP_OP_GET_PRINTER_ATTRIBUTES, 3, Answer::Forbidden}}, 209,
         {"tarnel: cannot read the queue of Q: ",
          " would not tell the state of the printer at ipp://localhost/printers/Q: client-error-forbidden"},
         "none"},
        // The job's creation.
        {"creation forbidden", "Q", {{IPP_OP_CREATE_JOB, 1, Answer::Forbidden}}, 209,
         {"cannot create the print job: client-error-forbidden\n"}, "none"},
        {"creation's answer cut short", "Q", {{IPP_OP_CREATE_JOB, 1, Answer::CutShort}}, 209,
         {"cannot create the print job: the print server ",
          " broke its answer off; the print server made job 5 all the same; job 5 is cancelled\n"},
         "job 5: canceled, without a document"},
        {"creation answered with garbage", "Q", {{IPP_OP_CREATE_JOB, 1, Answer::Garbage}}, 209,
         {" sent an answer that cannot be read; the print server made job 5 all the same; job 5 is cancelled\n"},
         "job 5: canceled, without a document"},
        {"creation answered without the job", "Q", {{IPP_OP_CREATE_JOB, 1, Answer::EmptySuccess}}, 209,
         {" sent a successful answer without what it must hold; the print server made job 5 all the same; job 5 is "
          "cancelled\n"},
         "job 5: canceled, without a document"},
        {"creation's answer cut short, the job list then refused", "Q",
         {{IPP_OP_CREATE_JOB, 1, Answer::CutShort}, {IPP_OP_GET_JOBS, 0, Answer::Forbidden}}, 209,
         {" broke its answer off; the print server may have made the job without naming it: `lpstat -o Q` lists the "
          "jobs of the queue\n"},
         "job 5: pending-held, without a document"},
        // The job's document.
        {"document answered without the job", "Q", {{IPP_OP_SEND_DOCUMENT, 1, Answer::EmptySuccess}}, 209,
         {"cannot send the document of job 5: the print server ",
          " answered the document of job 5 without the job's id and state; job 5 is cancelled\n"},
         "job 5: canceled, without a document"},
        {"document forbidden", "Q", {{IPP_OP_SEND_DOCUMENT, 1, Answer::Forbidden}}, 209,
         {"cannot send the document of job 5: client-error-forbidden; job 5 is cancelled\n"},
         "job 5: canceled, without a document"},
        {"document's answer cut short", "Q", {{IPP_OP_SEND_DOCUMENT, 1, Answer::CutShort}}, 209,
         {"cannot send the document of job 5: the print server ", " broke its answer off; job 5 is cancelled\n"},
         "job 5: canceled, with its document"},
        {"document forbidden, its cancel too", "Q",
         {{IPP_OP_SEND_DOCUMENT, 1, Answer::Forbidden}, {IPP_OP_CANCEL_JOB, 1, Answer::Forbidden}}, 209,
         {"cannot send the document of job 5: client-error-forbidden; job 5 could not be cancelled: "
          "client-error-forbidden\n"},
         "job 5: pending-held, without a document"},
        // The watch of the job.
        {"job's read forbidden", "Q", {{IPP_OP_GET_JOB_ATTRIBUTES, 1, Answer::Forbidden}}, 209,
         {"tarnel: the print job of ", " could not be followed: the print server ",
          " would not tell the state of job 5: client-error-forbidden\n"},
         "job 5: pending, with its document"},
        {"job in state 99", "Q", {}, 209,
         {" could not be followed: the print server ", " answered with 99 as the state of job 5, which is no job state\n"},
         "job 5: pending, with its document", false, 99},
        {"job in state 0", "Q", {}, 209,
         {" could not be followed: the print server ", " answered with 0 as the state of job 5, which is no job state\n"},
         "job 5: pending, with its document", false, 0},
        {"job in state INT_MIN", "Q", {}, 209,
         {" could not be followed: the print server ",
          " answered with -2147483648 as the state of job 5, which is no job state\n"},
         "job 5: pending, with its document", false, INT_MIN},
    };
    // The job lists of a run that prints: the next one is the look for a
    // job that the server made without naming it.
    int properJobLists = 0;
    for (const auto& row : rows) {
        StandInRun run(row.lpdest, row.rules, properJobLists, row.jobThere, row.toldState);
        ASSERT_TRUE(run.Started()) << row.name;
        const velmora::testsupport::TarnelRun ran = velmora::testsupport::RunTarnelProcess(
            QStringLiteral(TARNEL_PATH), {kHelloPdf, QStringLiteral("/o0")}, run.Environment(), QString(), 30s);
        if (properJobLists == 0) properJobLists = run.Server().Requests(IPP_OP_GET_JOBS);
        EXPECT_EQ(ran.status, row.status) << row.name << ": " << ran.err.toStdString();
        for (const char* said : row.said) {
            EXPECT_TRUE(ran.err.contains(QString::fromUtf8(said))) << row.name << ": wants \"" << said << "\" in\n"
                                                                   << ran.err.toStdString();
        }
        if (row.status != 0) {
            // Never a job's end nor a printer that is not there, unless the
            // server said so.
            EXPECT_FALSE(ran.err.contains(QStringLiteral("error state"))) << row.name << ": " << ran.err.toStdString();
        }
        EXPECT_EQ(run.Server().JobInQueue().toStdString(), row.left) << row.name << ": " << ran.err.toStdString();
    }
    EXPECT_GT(properJobLists, 0);
}

// A stop while the server holds back its answer to the job's creation or
// to its document: tarnel ends by the signal within a second, and its last
// line says what became of the job as the server tells it: cancelled,
// printed already (the cancel refused as too late), left (the cancel
// refused), or, when the creation was never answered and the job cannot
// be found, that the server may have made one and how to list it.
TEST(TarnelOnARefusingServer, AStopSaysWhatBecameOfTheJob) {
    const struct {
        const char* name;
        std::vector<Rule> rules;
        int heldOperation;    // the request whose answer is held back when the stop comes
        bool printsMeanwhile;  // the job prints while its answer is held back
        const char* said;      // what standard error says of the job
        const char* lastLine;
        const char* left;
    } rows[] = {
        {"while the document's answer is held back",
         {{IPP_OP_SEND_DOCUMENT, 1, Answer::Withheld}},
         IPP_OP_SEND_DOCUMENT,
         false,
         "; job 5 is cancelled\n",
         "tarnel: asked to stop; what it had started is ended and its files removed\n",
         "job 5: canceled, with its document"},
        {"while the document's answer is held back, the job printed",
         {{IPP_OP_SEND_DOCUMENT, 1, Answer::Withheld}},
         IPP_OP_SEND_DOCUMENT,
         true,
         "; job 5 had printed already, before it could be cancelled\n",
         "tarnel: asked to stop; its files are removed, but its print job 5 had printed already\n",
         "job 5: completed, with its document"},
        {"while the document's answer is held back, the cancel refused",
         {{IPP_OP_SEND_DOCUMENT, 1, Answer::Withheld}, {IPP_OP_CANCEL_JOB, 1, Answer::Forbidden}},
         IPP_OP_SEND_DOCUMENT,
         false,
         "; job 5 could not be cancelled: client-error-forbidden\n",
         "tarnel: asked to stop; its files are removed, but its print job 5 is left in the queue\n",
         "job 5: pending, with its document"},
        {"while the creation's answer is held back",
         {{IPP_OP_CREATE_JOB, 1, Answer::Withheld}},
         IPP_OP_CREATE_JOB,
         false,
         "; the print server made job 5 all the same; job 5 is cancelled\n",
         "tarnel: asked to stop; what it had started is ended and its files removed\n",
         "job 5: canceled, without a document"},
        {"while the creation's answer is held back, the job list then refused",
         {{IPP_OP_CREATE_JOB, 1, Answer::Withheld}, {IPP_OP_GET_JOBS, 0, Answer::Forbidden}},
         IPP_OP_CREATE_JOB,
         false,
         "; the print server may have made the job without naming it: `lpstat -o Q` lists the jobs of the queue\n",
         "tarnel: asked to stop; its files are removed, but the print server may have made a job of it that is left "
         "in the queue (`lpstat -o Q` lists it)\n",
         "job 5: pending-held, without a document"},
    };
    // The job lists of a run that prints, as the other test counts them.
    int properJobLists = 0;
    {
        StandInRun proper("Q", {}, 0, false, std::nullopt);
        ASSERT_TRUE(proper.Started());
        const velmora::testsupport::TarnelRun ran = velmora::testsupport::RunTarnelProcess(
            QStringLiteral(TARNEL_PATH), {kHelloPdf, QStringLiteral("/o0")}, proper.Environment(), QString(), 30s);
        ASSERT_EQ(ran.status, 0) << ran.err.toStdString();
        properJobLists = proper.Server().Requests(IPP_OP_GET_JOBS);
    }
    for (const auto& row : rows) {
        StandInRun run("Q", row.rules, properJobLists, false, std::nullopt);
        ASSERT_TRUE(run.Started()) << row.name;
        QProcess tarnel;
        tarnel.setProcessEnvironment(run.Environment());
        tarnel.start(QStringLiteral(TARNEL_PATH), {kHelloPdf, QStringLiteral("/o0")});
        ASSERT_TRUE(tarnel.waitForStarted(10000)) << row.name;
        const auto start = std::chrono::steady_clock::now();
        while (run.Server().Requests(row.heldOperation) == 0 && tarnel.state() == QProcess::Running &&
               std::chrono::steady_clock::now() - start < 20s) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(tarnel.state(), QProcess::Running) << row.name << ": " << tarnel.readAllStandardError().toStdString();
        ASSERT_EQ(run.Server().Requests(row.heldOperation), 1) << row.name;
        if (row.printsMeanwhile) run.Server().SetJobState(IPP_JSTATE_COMPLETED);
        std::this_thread::sleep_for(200ms);
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(static_cast<pid_t>(tarnel.processId()), SIGTERM), 0);
        ASSERT_TRUE(tarnel.waitForFinished(20000)) << row.name;
        const auto took = std::chrono::steady_clock::now() - signalled;
        const QString err = QString::fromLocal8Bit(tarnel.readAllStandardError());
        EXPECT_EQ(tarnel.exitStatus(), QProcess::CrashExit) << row.name;
        EXPECT_EQ(tarnel.exitCode(), SIGTERM) << row.name;
        EXPECT_LT(took, 1s) << row.name;
        EXPECT_TRUE(err.contains(QString::fromUtf8(row.said))) << row.name << ": " << err.toStdString();
        EXPECT_TRUE(err.endsWith(QString::fromUtf8(row.lastLine))) << row.name << ": " << err.toStdString();
        EXPECT_EQ(run.Server().JobInQueue().toStdString(), row.left) << row.name << ": " << err.toStdString();
    }
}

}  // namespace
}  // namespace tarnelanswerstest
