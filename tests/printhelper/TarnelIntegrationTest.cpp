// The tarnel program as a caller runs it, on the private CUPS scheduler and
// the installed LibreOffice: a PDF and a document of each office type are
// printed to the PDF queue and the queue's output is checked; damaged
// documents and unreadable PDFs are refused with nothing queued; a stop
// signal during a conversion leaves nothing behind; a scheduler that does
// not answer, from the start or part-way, is named as such; and a page for
// the file-writing driver counts as printed only once it is written.

#include "CommonMemoryBlock.h"
#include "PrivateCupsServer.h"
#include "SilencingProxy.h"
#include "StandInPrintServer.h"
#include "TableParts.h"
#include "TarnelProcess.h"
#include "TestPdf.h"
#include "ThrowawayUser.h"
#include "fakes/EnvironmentScope.h"
#include "editor/printqueue/QueueWait.h"
#include "platform/system/CupsConnection.h"
#include "platform/system/CupsSpooler.h"
#include "printhelper/Tarnel.h"
#include "printhelper/TarnelBackends.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace tarnelintegrationtest {
using velmora::testsupport::PrivateCupsServer;
using velmora::testsupport::ReadPdf;
using velmora::testsupport::SilencingProxy;
using velmora::testsupport::StandInPrintServer;
using velmora::testsupport::TarnelRun;
using velmora::testsupport::ThrowawayUser;
using namespace std::chrono_literals;

namespace {

const QString kData = QStringLiteral(VELMORA_PRINT_DATA);

// Where tarnel keeps its LibreOffice profile between runs: a folder of the
// test's own, so that every test run starts without one.
QString g_cacheHome;
// Its runtime folder.
QString g_runtimeHome;
// The tarnel processes the test started, whose shared blocks it looks for.
QList<qint64> g_tarnelPids;

QProcessEnvironment TarnelEnvironment(const QString& printer = QString()) {
    auto env = QProcessEnvironment::systemEnvironment();
    if (!g_cacheHome.isEmpty()) env.insert(QStringLiteral("XDG_CACHE_HOME"), g_cacheHome);
    if (!g_runtimeHome.isEmpty()) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), g_runtimeHome);
    if (!printer.isEmpty()) {
        env.insert(QStringLiteral("LPDEST"), printer);
        env.insert(QStringLiteral("PRINTER"), printer);
    }
    env.insert(QStringLiteral("VELMORA_REGISTRY"), QStringLiteral("/nonexistent/registry.ini"));
    return env;
}

TarnelRun RunTarnel(const QStringList& args, const QString& printer = QString(),
                    const QString& workingDirectory = QString()) {
    TarnelRun run = velmora::testsupport::RunTarnelProcess(QStringLiteral(TARNEL_PATH), args,
                                                           TarnelEnvironment(printer), workingDirectory);
    g_tarnelPids << run.pid;
    return run;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The process groups of the processes whose command line holds `marker`
// and whose name is `name` (any name when empty).
QList<pid_t> GroupsOfProcesses(const QString& marker, const QByteArray& name = {}) {
    QList<pid_t> groups;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric) continue;
        const QByteArray cmdline = ReadAll(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.contains(marker.toUtf8())) continue;
        if (!name.isEmpty() && ReadAll(QStringLiteral("/proc/%1/comm").arg(entry)).trimmed() != name) continue;
        const QByteArray stat = ReadAll(QStringLiteral("/proc/%1/stat").arg(entry));
        // pid (comm) state ppid pgrp ...
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2) groups << static_cast<pid_t>(fields[2].toInt());
    }
    return groups;
}

// Sends `signal` to the running tarnel, which ends by it and says that it
// was asked to stop.
void StopBySignal(QProcess& tarnel, int signal) {
    ASSERT_EQ(::kill(static_cast<pid_t>(tarnel.processId()), signal), 0);
    ASSERT_TRUE(tarnel.waitForFinished(20000)) << signal;
    EXPECT_EQ(tarnel.exitStatus(), QProcess::CrashExit) << signal;
    EXPECT_EQ(tarnel.exitCode(), signal);
    const QString err = QString::fromLocal8Bit(tarnel.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("asked to stop"))) << signal << ": " << err.toStdString();
}

// The user installation of the LibreOffice run under `folder`, as its
// command line gives it.
QString UserInstallationOf(const QString& folder) {
    const QByteArray option = "-env:UserInstallation=";
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        const QList<QByteArray> args = ReadAll(QStringLiteral("/proc/%1/cmdline").arg(entry)).split('\0');
        for (const QByteArray& arg : args) {
            if (arg.startsWith(option) && arg.contains(folder.toUtf8())) {
                return QString::fromUtf8(arg.mid(option.size()));
            }
        }
    }
    return QString();
}

class TarnelIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(cache_.isValid());
        g_cacheHome = cache_.path();
        ASSERT_TRUE(runtime_.isValid());
        g_runtimeHome = runtime_.path();
        g_tarnelPids.clear();
        ASSERT_TRUE(server_.Start(error)) << error.toStdString();
    }
    void TearDown() override {
        g_cacheHome.clear();
        g_runtimeHome.clear();
    }
    // tarnel printing the sample PDF on the driver's queue with /o1, the page
    // to go to `outFolder`/page.tif.
    void StartForDriver(QProcess& tarnel, const QString& outFolder) {
        tarnel.setProcessEnvironment(TarnelEnvironment(QStringLiteral("VelmoraTiff")));
        tarnel.start(QStringLiteral(TARNEL_PATH), {kData + QStringLiteral("/hello.pdf"), QStringLiteral("/o1"),
                                                   QStringLiteral("/p") + outFolder + QStringLiteral("/page.tif")});
        ASSERT_TRUE(tarnel.waitForStarted(10000)) << tarnel.errorString().toStdString();
        g_tarnelPids << tarnel.processId();
    }
    // The driver's queue "VelmoraTiff" on the private scheduler, its jobs run
    // by `backend`, held until the queue is enabled unless `enabled`.
    void AddDriverQueue(const QString& backend = QStringLiteral(VELMORA_TIFF_BACKEND), bool enabled = true) {
        QString error;
        ASSERT_TRUE(
            server_.AddBackendQueue(QStringLiteral("VelmoraTiff"), backend, QStringLiteral("velmoratiff"), error))
            << error.toStdString();
        if (!enabled) {
            ASSERT_TRUE(server_.SetQueueEnabled(QStringLiteral("VelmoraTiff"), false, error)) << error.toStdString();
        }
    }
    // The shared blocks that tarnel holds or has left, run by the test or in
    // its process: the files named for those processes in the user's
    // folders for blocks.
    QStringList Blocks() const {
        const uid_t me = geteuid();
        QStringList folders{QFile::decodeName(tscommem::RuntimeBlockFolder(me).c_str())};
        for (const char* base : tscommem::kSharedBlockBases) {
            const QFileInfo own(QFile::decodeName(tscommem::SharedBlockFolder(base, me).c_str()));
            folders << own.filePath();
            // The folders made beside it when another user took its name.
            for (const QString& beside : QDir(own.path()).entryList({own.fileName() + QStringLiteral("-*")},
                                                                    QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
                folders << own.path() + u'/' + beside;
            }
        }
        QStringList names;
        for (const qint64 pid : g_tarnelPids + QList<qint64>{getpid()}) {
            names << QStringLiteral("%1%2-*").arg(QLatin1String(tscommem::kBlockNamePrefix)).arg(pid);
        }
        QStringList held;
        for (const QString& folder : folders) {
            for (const QString& file : QDir(folder).entryList(names, QDir::Files | QDir::Hidden)) {
                held << folder + u'/' + file;
            }
        }
        return held;
    }
    // The one job the queue printed since `known` jobs, and its PDF.
    QString OnlyNewOutput(int known) {
        QString error;
        const QList<int> ids = server_.AllJobIds(error);
        EXPECT_EQ(ids.size(), known + 1) << error.toStdString();
        if (ids.size() != known + 1) return QString();
        const auto result = server_.WaitForJob(ids.last());
        EXPECT_TRUE(result.completed) << result.error.toStdString();
        return result.outputPath;
    }
    QTemporaryDir cache_;
    QTemporaryDir runtime_;
    PrivateCupsServer server_;
};

TEST_F(TarnelIntegration, APdfIsPrintedAsItIsAndTheBlockIsGoneAfterwards) {
    const QString pdf = kData + QStringLiteral("/hello.pdf");
    auto run = RunTarnel({pdf});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(ReadAll(OnlyNewOutput(0)), ReadAll(pdf));

    // With an output path on a printer that is not the file-writing
    // driver: the PDF prints, but no page file comes of it, which is no
    // success; the block goes all the same.
    QTemporaryDir out;
    run = RunTarnel({pdf, QStringLiteral("/o1"), QStringLiteral("/p"), out.path() + "/page.tif"});
    EXPECT_EQ(run.status, 3025 & 0xFF) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("wrote no ") + out.path() + "/page.tif")) << run.err.toStdString();
    EXPECT_EQ(ReadAll(OnlyNewOutput(1)), ReadAll(pdf));
    EXPECT_TRUE(Blocks().isEmpty()) << Blocks().join(u' ').toStdString();
}

// A PDF for the file-writing driver: the job carries the ticket of
// tarnel's block, and the driver writes the page where the output path
// says, readable by its owner only. Whatever the wait mode, tarnel keeps
// the block until the job has ended and ends well only with the page there.
TEST_F(TarnelIntegration, APdfForTheDriverIsWrittenWhereTheOutputPathSays) {
    ASSERT_NO_FATAL_FAILURE(AddDriverQueue());
    for (const QStringList& mode : {QStringList{}, QStringList{QStringLiteral("/o0")}, QStringList{QStringLiteral("/o1")}}) {
        const std::string name = mode.isEmpty() ? "no wait mode" : mode.first().toStdString();
        QTemporaryDir out;
        const auto run = RunTarnel(QStringList{kData + QStringLiteral("/hello.pdf")} + mode +
                                       QStringList{QStringLiteral("/p") + out.path() + "/page.tif"},
                                   QStringLiteral("VelmoraTiff"));
        ASSERT_EQ(run.status, 0) << name << ": " << run.err.toStdString() << server_.LogTail().toStdString();
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(out.filePath(QStringLiteral("page.tif"))).constData(), &st), 0)
            << name << ": " << server_.LogTail().toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_TRUE(Blocks().isEmpty()) << name << ": " << Blocks().join(u' ').toStdString();
    }
}

// Every way a job ends in the scheduler while tarnel waits for it, with /o1
// and with an output path for the driver: only a printed job is a success;
// one cancelled (`cancel`) or purged (`cancel -x`) in the queue, or aborted
// by its printer, never is, and standard error says which; a scheduler that
// restarts while the job waits is asked again, and the job, under its id,
// prints. A restart that makes a new socket (as this scheduler does, where
// a service's socket unit would keep its own) is another scheduler to the
// driver, which then writes nothing for the job and ends it: tarnel tells
// that as it is. (A job held past tarnel's limit, a minute at the least, is
// shown on a virtual clock by tarnel's own test.)
TEST_F(TarnelIntegration, EachWayAJobEndsInTheSchedulerIsToldAsItIs) {
    ASSERT_NO_FATAL_FAILURE(AddDriverQueue());
    QString error;
    ASSERT_TRUE(server_.AddQueue(QStringLiteral("Broken"), error, server_.RootDir() + QStringLiteral("/missing")))
        << error.toStdString();
    ASSERT_TRUE(server_.AddBackendQueue(QStringLiteral("Failing"), QStringLiteral("/bin/false"),
                                        QStringLiteral("failing"), error))
        << error.toStdString();
    enum class Step { None, Cancel, Purge, Restart };
    struct Outcome {
        int status;
        const char* said;  // a part of standard error
    };
    const struct {
        const char* name;
        bool held;  // the queue stopped until the step
        Step step;
        bool aborting;  // printed on a queue whose every job aborts
        Outcome plain;  // /o1
        Outcome driver; // /o1 with an output path
    } cases[] = {
        {"completed", false, Step::None, false, {0, ""}, {0, ""}},
        {"cancelled", true, Step::Cancel, false, {208, "was cancelled in the print server before it printed"},
         {208, "was cancelled in the print server before it printed"}},
        {"purged", true, Step::Purge, false, {208, "was removed from the queue before it was seen to print"},
         {209, "the printer driver wrote no"}},
        {"aborted", false, Step::None, true, {208, "was ended in an error state by the printer"},
         {208, "was ended in an error state by the printer"}},
        // A scheduler that restarted is the same scheduler: the job it kept
        // prints, and for the driver writes its page.
        {"the scheduler restarted", true, Step::Restart, false, {0, ""}, {0, ""}},
    };
    for (const auto& c : cases) {
        for (const bool forDriver : {false, true}) {
            const std::string name = std::string(c.name) + (forDriver ? ", for the driver" : ", /o1");
            const Outcome& expected = forDriver ? c.driver : c.plain;
            const QString queue = c.aborting ? (forDriver ? QStringLiteral("Failing") : QStringLiteral("Broken"))
                                             : (forDriver ? QStringLiteral("VelmoraTiff") : server_.QueueName());
            ASSERT_TRUE(server_.SetQueueEnabled(queue, !c.held, error)) << name << ": " << error.toStdString();
            QTemporaryDir out;
            ASSERT_TRUE(out.isValid());
            QStringList args{kData + QStringLiteral("/hello.pdf"), QStringLiteral("/o1")};
            if (forDriver) args << QStringLiteral("/p") + out.path() + QStringLiteral("/page.tif");
            const QList<int> before = server_.AllJobIds(error);
            QProcess tarnel;
            tarnel.setProcessEnvironment(TarnelEnvironment(queue));
            tarnel.start(QStringLiteral(TARNEL_PATH), args);
            ASSERT_TRUE(tarnel.waitForStarted(10000)) << tarnel.errorString().toStdString();
            if (c.step != Step::None) {
                // The job in the queue, and tarnel waiting for it.
                QElapsedTimer waited;
                waited.start();
                while (server_.AllJobIds(error).size() == before.size() && waited.elapsed() < 20000 &&
                       tarnel.state() == QProcess::Running) {
                    std::this_thread::sleep_for(20ms);
                }
                const QList<int> jobs = server_.AllJobIds(error);
                ASSERT_EQ(jobs.size(), before.size() + 1) << name << ": " << tarnel.readAllStandardError().toStdString();
                std::this_thread::sleep_for(300ms);
                switch (c.step) {
                    case Step::None:
                        break;
                    case Step::Cancel:
                    case Step::Purge:
                        ASSERT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), jobs.last(),
                                                 c.step == Step::Purge ? 1 : 0),
                                  IPP_STATUS_OK)
                            << name << ": " << cupsLastErrorString();
                        break;
                    case Step::Restart:
                        ASSERT_TRUE(server_.Restart(error, 1s)) << name << ": " << error.toStdString();
                        ASSERT_TRUE(server_.SetQueueEnabled(queue, true, error)) << name << ": " << error.toStdString();
                        break;
                }
            }
            ASSERT_TRUE(tarnel.waitForFinished(60000)) << name;
            const QString err = QString::fromLocal8Bit(tarnel.readAllStandardError());
            EXPECT_EQ(tarnel.exitStatus(), QProcess::NormalExit) << name;
            EXPECT_EQ(tarnel.exitCode(), expected.status) << name << ": " << err.toStdString()
                                                          << server_.LogTail().toStdString();
            EXPECT_TRUE(err.contains(QString::fromUtf8(expected.said))) << name << ": " << err.toStdString();
            EXPECT_EQ(QFileInfo::exists(out.filePath(QStringLiteral("page.tif"))), forDriver && expected.status == 0)
                << name;
            ASSERT_TRUE(server_.SetQueueEnabled(queue, true, error)) << name << ": " << error.toStdString();
        }
    }
}

// Another user who reads the ticket of tarnel's held job from the job list
// and submits a page of their own with it, ahead of tarnel's job, gets
// nothing written; tarnel's own job writes its page once the queue runs.
TEST_F(TarnelIntegration, ATicketReadFromTheJobListDoesNotLetAnotherJobWrite) {
    QString error;
    ASSERT_NO_FATAL_FAILURE(AddDriverQueue(QStringLiteral(VELMORA_TIFF_BACKEND), false));
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess tarnel;
    ASSERT_NO_FATAL_FAILURE(StartForDriver(tarnel, out.path()));
    QList<int> jobs;
    QByteArray ticket;
    QElapsedTimer waited;
    waited.start();
    while (ticket.isEmpty() && waited.elapsed() < 20000 && tarnel.state() == QProcess::Running) {
        std::this_thread::sleep_for(20ms);
        jobs = server_.AllJobIds(error);
        if (!jobs.isEmpty()) {
            ticket = server_.ListedJobAttributes(jobs.first(), QStringLiteral("intruder"), error)
                         .value("velmora-driver-ticket");
        }
    }
    ASSERT_FALSE(ticket.isEmpty()) << "the job list shows no ticket; " << error.toStdString()
                                   << tarnel.readAllStandardError().toStdString();

    const QString theirs = out.filePath(QStringLiteral("theirs.pdf"));
    ASSERT_TRUE(WriteAll(theirs, ReadAll(kData + QStringLiteral("/hello.pdf"))));
    const auto intruder = server_.PrintFile(theirs, error, QStringLiteral("VelmoraTiff"), QStringLiteral("page"),
                                            QStringLiteral("intruder"),
                                            {{"velmora-driver-ticket", ticket}, {"job-priority", "100"}});
    ASSERT_TRUE(intruder) << error.toStdString();
    QFile::remove(theirs);
    ASSERT_TRUE(server_.SetQueueEnabled(QStringLiteral("VelmoraTiff"), true, error)) << error.toStdString();

    ASSERT_TRUE(tarnel.waitForFinished(60000));
    EXPECT_EQ(tarnel.exitCode(), 0) << tarnel.readAllStandardError().toStdString() << server_.LogTail().toStdString();
    EXPECT_EQ(server_.WaitForJobEnd(*intruder).state, IPP_JSTATE_ABORTED);
    EXPECT_EQ(server_.WaitForJobEnd(jobs.first()).state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.tif")});
}

// tarnel's shared block, which runs `before` and then `after` around the
// binding of the block to tarnel's job for the driver (given the job's id),
// before tarnel sends its document.
class BindingWatchedMemory final : public tarnel::CommonMemory {
public:
    using Step = std::function<void(int jobId)>;
    BindingWatchedMemory(Step before, Step after) : before_(std::move(before)), after_(std::move(after)) {}
    std::int32_t Create(std::int32_t& handle) override { return real_.Create(handle); }
    std::int32_t Set(std::int32_t window, std::int32_t message, const QByteArray& folder,
                     const QByteArray& base) override {
        return real_.Set(window, message, folder, base);
    }
    std::int32_t Free(std::int32_t handle) override { return real_.Free(handle); }
    std::int32_t Ticket(QByteArray& ticket) override { return real_.Ticket(ticket); }
    std::int32_t BindJob(const CreatedJob& job) override {
        if (before_) before_(job.id);
        const std::int32_t bound = real_.BindJob(job);
        if (after_) after_(job.id);
        return bound;
    }

private:
    Step before_;
    Step after_;
    tarnel::TsComMemLibrary real_;
};

// Another user sends a black page of their own into tarnel's job for the
// driver, between the job's creation and tarnel's own document. Under their
// own name the scheduler's owner policy refuses them, and tarnel's page is
// written. In the owner's name the scheduler takes the page (it takes the
// owner's name from the request), but the driver writes nothing for a
// document that tarnel did not send, and tarnel fails.
TEST_F(TarnelIntegration, AnotherUsersDocumentInTheDriversJobIsNeverWritten) {
    ASSERT_NO_FATAL_FAILURE(AddDriverQueue());
    const ThrowawayUser user;
    if (!user.Available()) std::printf("[ NOTE     ] one user only: %s\n", qPrintable(user.Reason()));
    QTemporaryDir documents;
    QTemporaryDir theirs;
    ASSERT_TRUE(documents.isValid() && theirs.isValid());
    const QString square = documents.filePath(QStringLiteral("square.pdf"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(square, velmora::testsupport::SquarePdf()));
    const QString black = theirs.filePath(QStringLiteral("black.pdf"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(black, velmora::testsupport::OnePagePdf("0 0 0 rg 0 0 595 842 re f")));
    ASSERT_TRUE(user.Give(theirs.path()) && user.Give(black));
    const QString owner = QString::fromUtf8(cupsUser());
    const QString ownName = user.Available() ? user.Name() : QStringLiteral("intruder");

    const struct {
        const char* name;
        QString claimed;        // the requesting user the intruder names
        bool taken;             // the scheduler takes the intruder's page
        bool page;              // tarnel's page is written, and tarnel ends well
    } cases[] = {
        {"under their own name", ownName, false, true},
        {"in the owner's name", owner, true, false},
    };
    // tarnel runs in this process: its environment for the run.
    struct Environment {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray lpdest = qgetenv("LPDEST");
        const QByteArray printer = qgetenv("PRINTER");
        Environment() {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(g_runtimeHome));
            qputenv("LPDEST", "VelmoraTiff");
            qputenv("PRINTER", "VelmoraTiff");
        }
        ~Environment() {
            qputenv("XDG_RUNTIME_DIR", runtime);
            qputenv("LPDEST", lpdest);
            qputenv("PRINTER", printer);
        }
    } environment;
    for (const auto& c : cases) {
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        int answer = -1;
        QString said;
        BindingWatchedMemory memory({}, [&](int jobId) {
            QProcess intruder;
            if (const auto takeOn = user.TakeOn()) intruder.setChildProcessModifier(takeOn);
            intruder.setProcessChannelMode(QProcess::MergedChannels);
            intruder.start(QStringLiteral(SEND_DOCUMENT),
                           {QStringLiteral("VelmoraTiff"), QString::number(jobId), black, c.claimed});
            if (!intruder.waitForFinished(20000)) {
                intruder.kill();
                intruder.waitForFinished(5000);
                said = QStringLiteral("the intruder did not end within 20 s");
                return;
            }
            answer = intruder.exitStatus() == QProcess::NormalExit ? intruder.exitCode() : -1;
            said = QString::fromLocal8Bit(intruder.readAll());
        });
        tarnel::LibreOfficeConverter office;
        tarnel::CupsPrintSubmission printProgram;
        CupsSpooler spooler(std::chrono::seconds(10));
        printqueue::SystemQueueWait wait;
        tarnel::PopplerPdfReader pdf;
        QString errText;
        QTextStream err(&errText);
        tarnel::TarnelServices services{office, printProgram, spooler, memory, wait, tarnel::TarnelLimits{}, err, pdf};
        const std::int32_t code = tarnel::TarnelMain(
            {square, QStringLiteral("/o1"), QStringLiteral("/p") + out.path() + QStringLiteral("/page.tif")}, services);

        EXPECT_EQ(answer, c.taken ? 0 : 1) << c.name << ": " << said.toStdString();
        // A failed job: as it ends in error (3024), or as one that wrote no
        // page (3025), by when tarnel reads it.
        if (c.page) {
            EXPECT_EQ(code, 0) << c.name << ": " << errText.toStdString() << server_.LogTail().toStdString();
        } else {
            EXPECT_TRUE(code == 3024 || code == 3025) << c.name << ": " << code << ' ' << errText.toStdString();
        }
        // Every job has ended before the folder is looked at.
        QString error;
        for (const int job : server_.AllJobIds(error)) {
            EXPECT_TRUE(server_.WaitForJobEnd(job).error.isEmpty()) << c.name << ": job " << job;
        }
        if (!c.page) {
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << c.name;
        } else {
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.tif")})
                << c.name;
            const QImage page(out.filePath(QStringLiteral("page.tif")));
            ASSERT_EQ(page.size(), QSize(2380, 3368)) << c.name;
            EXPECT_LT(qGray(page.pixel(576, 680)), 30) << c.name << ": the square of tarnel's page";
            EXPECT_GT(qGray(page.pixel(576, 2000)), 225) << c.name << ": white where the other page is black";
        }
        EXPECT_TRUE(Blocks().isEmpty()) << c.name;
    }
}

// A driver that is killed while it writes the page (the scheduler may still
// call its job completed) leaves no page, and tarnel says so: 3025. The
// driver runs where no file may grow (RLIMIT_FSIZE 0): the kernel ends it
// with SIGXFSZ at its first write into the page's temporary file, however
// fast it is, so it can never put the page in place first; then its wrapper,
// the scheduler's backend, is killed too. The temporary file it leaves shows
// where it was ended.
TEST_F(TarnelIntegration, ADriverKilledMidJobIsNoSuccess) {
    QTemporaryDir out;
    QTemporaryDir bin;
    ASSERT_TRUE(out.isValid() && bin.isValid());
    const QByteArray script = "#!/bin/sh\n"
                              "[ $# -eq 0 ] && exec '" VELMORA_TIFF_BACKEND "'\n"
                              "(ulimit -c 0; ulimit -f 0; exec '" VELMORA_TIFF_BACKEND "' \"$@\")\n"
                              "kill -KILL $$\n";
    const QString killer = bin.filePath(QStringLiteral("killed-driver"));
    ASSERT_TRUE(WriteAll(killer, script));
    ASSERT_TRUE(QFile::setPermissions(killer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_NO_FATAL_FAILURE(AddDriverQueue(killer));

    const auto run = RunTarnel({kData + QStringLiteral("/hello.pdf"), QStringLiteral("/o1"),
                                QStringLiteral("/p") + out.path() + "/page.tif"},
                               QStringLiteral("VelmoraTiff"));
    EXPECT_EQ(run.status, 3025 & 0xFF) << run.err.toStdString() << server_.LogTail().toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("3025"))) << run.err.toStdString();
    // The scheduler calls the job ended; the page that is not there fails it.
    EXPECT_TRUE(run.err.contains(QStringLiteral("wrote no ") + out.path() + "/page.tif")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("page.tif"))));
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("page.tif.*.part")}, QDir::Files | QDir::Hidden).size(), 1)
        << "the driver was not ended while it wrote the page: "
        << QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString()
        << server_.LogTail().toStdString();
    EXPECT_TRUE(Blocks().isEmpty()) << Blocks().join(u' ').toStdString();
}

TEST_F(TarnelIntegration, FailuresEndWithTheLowByteAndTellTheFullCode) {
    auto run = RunTarnel({kData + QStringLiteral("/missing.pdf")});
    EXPECT_EQ(run.status, 206);
    EXPECT_TRUE(run.err.contains(QStringLiteral("3022"))) << run.err.toStdString();

    // A job whose printer fails ends in error: 3024, not 0.
    QString error;
    ASSERT_TRUE(server_.AddQueue(QStringLiteral("Broken"), error, server_.RootDir() + "/missing"))
        << error.toStdString();
    run = RunTarnel({kData + QStringLiteral("/hello.pdf"), QStringLiteral("/o1")},
                    QStringLiteral("Broken"));
    EXPECT_EQ(run.status, 208) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("3024"))) << run.err.toStdString();

    // A default printer that the server does not have is none at all, as
    // lp says; where it was named is told: 3025.
    run = RunTarnel({kData + QStringLiteral("/hello.pdf")}, QStringLiteral("NoSuchQueue"));
    EXPECT_EQ(run.status, 209) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("LPDEST names the default destination \"NoSuchQueue\"")))
        << run.err.toStdString();
}

// The long tables, each run as three cases side by side.
class TarnelIntegrationInParts : public TarnelIntegration, public velmora::testsupport::TableParts<3> {};
INSTANTIATE_TEST_SUITE_P(Part, TarnelIntegrationInParts, ::testing::Range(0, TarnelIntegrationInParts::kParts));

TEST_P(TarnelIntegrationInParts, OfficeDocumentsArePrintedThroughLibreOffice) {
    struct Doc {
        const char* file;
        const char* text;
    };
    const Doc docs[] = {
        {"hello.docx", "Velmora word check"},
        {"hello.doc", "Velmora word check"},
        {"hello.docm", "Velmora word check"},
        {"hello.xls", "Velmora"},
        {"hello.ppt", "Velmora slide check"},
    };
    // The first run keeps its LibreOffice profile for the next ones.
    const QString kept = g_cacheHome + QStringLiteral("/velmora/tarnel-office-profile/user");
    int known = 0;
    for (int index = 0; index < static_cast<int>(std::size(docs)); ++index) {
        if (!TakesRow(index)) continue;
        const Doc& d = docs[index];
        const auto run = RunTarnel({kData + QLatin1Char('/') + QLatin1String(d.file)});
        ASSERT_EQ(run.status, 0) << d.file << ": " << run.err.toStdString();
        const QString output = OnlyNewOutput(known++);
        const auto facts = ReadPdf(output);
        ASSERT_TRUE(facts.ok) << d.file << ": " << facts.error.toStdString();
        EXPECT_EQ(facts.pages, 1) << d.file;
        EXPECT_TRUE(facts.text.contains(QLatin1String(d.text)))
            << d.file << ": " << facts.text.toStdString();
        EXPECT_TRUE(QFileInfo(kept).isDir()) << d.file;
    }
}

// An office document takes an output path and leaves it unused:
// `tarnel letter.docx /p out/letter.tif` prints the letter through
// LibreOffice on the default printer as without it, and ends well once the
// job is in the queue (the queue is held until tarnel has ended); the job
// carries no ticket for the file-writing driver, no out/letter.tif is
// written and no shared block is left.
TEST_F(TarnelIntegration, AnOfficeDocumentWithAnOutputPathPrintsAndWritesNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(kData + QStringLiteral("/hello.docx"), dir.filePath(QStringLiteral("letter.docx"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    QString error;
    ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), false, error)) << error.toStdString();
    const auto run = RunTarnel({QStringLiteral("letter.docx"), QStringLiteral("/p"), QStringLiteral("out/letter.tif")},
                               QString(), dir.path());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_TRUE(Blocks().isEmpty()) << Blocks().join(u' ').toStdString();
    const QList<int> jobs = server_.AllJobIds(error);
    ASSERT_EQ(jobs.size(), 1) << error.toStdString();
    const auto listed = server_.ListedJobAttributes(jobs.first(), QStringLiteral("someone"), error);
    EXPECT_FALSE(listed.isEmpty()) << error.toStdString();
    EXPECT_FALSE(listed.contains("velmora-driver-ticket")) << listed.value("velmora-driver-ticket").constData();
    ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), true, error)) << error.toStdString();
    const auto facts = ReadPdf(OnlyNewOutput(0));
    ASSERT_TRUE(facts.ok) << facts.error.toStdString();
    EXPECT_TRUE(facts.text.contains(QLatin1String("Velmora word check"))) << facts.text.toStdString();
    const QDir out(dir.filePath(QStringLiteral("out")));
    EXPECT_EQ(out.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Office documents that are not of the type their extension names, or are
// cut short, print nothing: LibreOffice must not read them as something else
// (plain text: pages of garbage). A PDF poppler cannot read prints nothing
// either.
TEST_F(TarnelIntegration, DocumentsThatCannotBeReadAreRefusedAndNothingIsQueued) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray noise(6000, '\0');
    QRandomGenerator generator(20240613);
    for (char& c : noise) c = static_cast<char>(generator.bounded(256));
    const QByteArray xls = ReadAll(kData + QStringLiteral("/hello.xls"));
    ASSERT_GT(xls.size(), 3000);
    const QByteArray docx = ReadAll(kData + QStringLiteral("/hello.docx"));
    ASSERT_GT(docx.size(), 3000);
    const struct {
        const char* name;
        QByteArray bytes;
        int code;  // the process ends with its low byte
    } cases[] = {
        {"noise.docx", noise, 3024},
        {"noise.xls", noise, 3024},
        {"noise.ppt", noise, 3024},
        {"cut.xls", xls.left(3000), 3024},
        {"cut.docx", docx.left(3000), 3024},
        {"empty.docx", "", 3024},
        {"text.doc", "Dear reader,\nthis is no document.\n", 3024},
        {"cut.pdf", ReadAll(kData + QStringLiteral("/hello.pdf")).left(300), 3025},
        {"text.pdf", "Dear reader,\nthis is no PDF.\n", 3025},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteAll(path, c.bytes));
        const auto run = RunTarnel({path});
        EXPECT_EQ(run.status, c.code & 0xFF) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::number(c.code))) << c.name << ": " << run.err.toStdString();
        QString error;
        EXPECT_TRUE(server_.AllJobIds(error).isEmpty()) << c.name << error.toStdString();
    }
}

// A real document under another name of its family prints, as the office
// programs open it, by what it is.
TEST_P(TarnelIntegrationInParts, AMisnamedDocumentIsPrintedByItsContent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"word97.docx", ReadAll(kData + QStringLiteral("/hello.doc")), "Velmora word check"},
        {"word2007.doc", ReadAll(kData + QStringLiteral("/hello.docx")), "Velmora word check"},
        {"rtf.doc", "{\\rtf1\\ansi Velmora rtf check\\par}\n", "Velmora rtf check"},
        {"table.xls", "<html><body><table><tr><td>Velmora</td><td>table check</td></tr></table></body></html>\n",
         "table check"},
    };
    int known = 0;
    for (int index = 0; index < static_cast<int>(std::size(cases)); ++index) {
        if (!TakesRow(index)) continue;
        const auto& c = cases[index];
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteAll(path, c.bytes));
        const auto run = RunTarnel({path});
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err.toStdString();
        const auto facts = ReadPdf(OnlyNewOutput(known++));
        ASSERT_TRUE(facts.ok) << c.name << ": " << facts.error.toStdString();
        EXPECT_TRUE(facts.text.contains(QLatin1String(c.text))) << c.name << ": " << facts.text.toStdString();
    }
}

// A stop signal while LibreOffice converts: tarnel ends LibreOffice with all
// it started, removes its temporary folder and ends by that signal.
TEST_F(TarnelIntegration, AStopSignalDuringAConversionLeavesNothingBehind) {
    using namespace std::chrono_literals;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // tarnel's temporary folder, and LibreOffice's under it, are made in
        // here, so the run's processes are known by it.
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        auto env = TarnelEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess tarnel;
        tarnel.setProcessEnvironment(env);
        tarnel.start(QStringLiteral(TARNEL_PATH), {kData + QStringLiteral("/hello.docx")});
        ASSERT_TRUE(tarnel.waitForStarted(10000)) << tarnel.errorString().toStdString();

        // Known to be converting once LibreOffice's own process runs, a
        // moment later.
        QList<pid_t> groups;
        QElapsedTimer waited;
        waited.start();
        while (groups.isEmpty() && waited.elapsed() < 60000 && tarnel.state() == QProcess::Running) {
            std::this_thread::sleep_for(50ms);
            groups = GroupsOfProcesses(temp.path(), "soffice.bin");
        }
        ASSERT_FALSE(groups.isEmpty()) << signal << ": LibreOffice did not start within 60 s; "
                                       << tarnel.readAllStandardError().toStdString();
        // LibreOffice's socket, which it makes in /tmp whatever TMPDIR says,
        // named after the run's profile: stopped once it is there.
        const QString socket = QStringLiteral("/tmp/") + tarnel::LibreOfficePipeName(UserInstallationOf(temp.path()));
        while (!QFileInfo::exists(socket) && waited.elapsed() < 60000 && tarnel.state() == QProcess::Running) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(QFileInfo::exists(socket)) << signal << ": LibreOffice made no socket " << socket.toStdString();
        ASSERT_NO_FATAL_FAILURE(StopBySignal(tarnel, signal));
        for (const pid_t group : groups) {
            EXPECT_TRUE(::kill(-group, 0) != 0 && errno == ESRCH) << signal << ": group " << group << " remains";
        }
        EXPECT_TRUE(GroupsOfProcesses(temp.path()).isEmpty()) << signal;
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << signal;
        // Nothing of the run is left in /tmp either.
        EXPECT_FALSE(QFileInfo::exists(socket)) << signal << ": " << socket.toStdString() << " is left";
        QString error;
        EXPECT_TRUE(server_.AllJobIds(error).isEmpty()) << signal << error.toStdString();
    }
}

// A stop signal while tarnel holds the shared block and waits for the
// driver's job: the block goes, the job goes with it (it could write nothing
// later), no page is written, and tarnel ends by that signal.
TEST_F(TarnelIntegration, AStopSignalWhileTheBlockIsHeldLeavesNothingBehind) {
    QString error;
    // The job waits in the queue, its block held, until the signal.
    ASSERT_NO_FATAL_FAILURE(AddDriverQueue(QStringLiteral(VELMORA_TIFF_BACKEND), false));
    int known = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        QProcess tarnel;
        ASSERT_NO_FATAL_FAILURE(StartForDriver(tarnel, out.path()));
        QList<int> jobs;
        QElapsedTimer waited;
        waited.start();
        while ((jobs.size() <= known || Blocks().isEmpty()) && waited.elapsed() < 20000 &&
               tarnel.state() == QProcess::Running) {
            std::this_thread::sleep_for(20ms);
            jobs = server_.AllJobIds(error);
        }
        ASSERT_EQ(jobs.size(), known + 1) << signal << ": no job came; " << tarnel.readAllStandardError().toStdString();
        ASSERT_FALSE(Blocks().isEmpty()) << signal << ": tarnel holds no block";
        ++known;

        ASSERT_NO_FATAL_FAILURE(StopBySignal(tarnel, signal));
        EXPECT_TRUE(Blocks().isEmpty()) << signal << ": " << Blocks().join(u' ').toStdString();
        EXPECT_EQ(server_.WaitForJobEnd(jobs.last(), 5s).state, IPP_JSTATE_CANCELED) << signal;
        EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("page.tif")))) << signal;
    }
}

// A scheduler that does not answer (stopped with SIGSTOP) is named as such,
// whether the default printer is named in the environment or must be asked
// of the server, within the server's answer limit, and nothing is printed.
TEST_F(TarnelIntegration, AServerThatDoesNotAnswerIsNamed) {
    using namespace std::chrono_literals;
    const auto answerLimit = 2s;
    ASSERT_GT(server_.Pid(), 0);
    ASSERT_EQ(::kill(server_.Pid(), SIGSTOP), 0);
    struct Thaw {
        pid_t pid;
        ~Thaw() { ::kill(pid, SIGCONT); }
    } thaw{server_.Pid()};
    const QByteArray lpdest = qgetenv("LPDEST");
    const QByteArray printerVar = qgetenv("PRINTER");
    for (const bool named : {true, false}) {
        if (named) {
            qputenv("LPDEST", lpdest);
            qputenv("PRINTER", printerVar);
        } else {
            qunsetenv("LPDEST");
            qunsetenv("PRINTER");
        }
        tarnel::LibreOfficeConverter office;
        tarnel::CupsPrintSubmission printProgram;
        CupsSpooler spooler(answerLimit);
        tarnel::TsComMemLibrary memory;
        printqueue::SystemQueueWait wait;
        tarnel::PopplerPdfReader pdf;
        QString errText;
        QTextStream err(&errText);
        tarnel::TarnelServices services{office, printProgram, spooler, memory, wait,
                                        tarnel::TarnelLimits{}, err, pdf};
        QElapsedTimer took;
        took.start();
        const std::int32_t code = tarnel::TarnelMain({kData + QStringLiteral("/hello.pdf")}, services);
        EXPECT_EQ(code, 3025) << named << errText.toStdString();
        EXPECT_TRUE(errText.contains(QStringLiteral("did not answer within 2 s"))) << errText.toStdString();
        EXPECT_FALSE(errText.contains(QStringLiteral("no default printer"))) << errText.toStdString();
        EXPECT_LT(took.elapsed(), 15000) << named;
    }
    qputenv("LPDEST", lpdest);
    qputenv("PRINTER", printerVar);
    ::kill(server_.Pid(), SIGCONT);
    QString error;
    EXPECT_TRUE(server_.AllJobIds(error).isEmpty()) << error.toStdString();
}

// tarnel's own back-ends, each of which silences the proxy in front of the
// scheduler at one moment of a run: as the job is to be created, once the
// shared block is bound to the job (the document not yet sent), once the
// submission has returned, or at the first wait between two queue reads.
enum class SilenceAt { Never, Creating, Binding, AfterSubmission, DuringTheWait };

class SilencingPrint final : public tarnel::PrintProgram {
public:
    SilencingPrint(SilencingProxy& proxy, SilenceAt at, std::chrono::milliseconds answerLimit)
        : proxy_(proxy), at_(at), real_(answerLimit) {}
    bool Print(const QString& printer, const QString& pdf, const QString& title, const tarnel::DriverJob* driver,
               std::int32_t& jobId, QString& error) override {
        if (at_ == SilenceAt::Creating) proxy_.Silence();
        const auto started = std::chrono::steady_clock::now();
        const bool printed = real_.Print(printer, pdf, title, driver, jobId, error);
        took_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        if (at_ == SilenceAt::AfterSubmission) proxy_.Silence();
        return printed;
    }
    // How long the submission took, a cancel of its job included.
    std::chrono::milliseconds Took() const { return took_; }

private:
    SilencingProxy& proxy_;
    SilenceAt at_;
    tarnel::CupsPrintSubmission real_;
    std::chrono::milliseconds took_{-1};
};

class SilencingWait final : public printqueue::QueueWaitHost {
public:
    SilencingWait(SilencingProxy& proxy, SilenceAt at) : proxy_(proxy), at_(at) {}
    Clock::time_point Now() override { return real_.Now(); }
    void Sleep(std::chrono::milliseconds span) override {
        if (at_ == SilenceAt::DuringTheWait) proxy_.Silence();
        real_.Sleep(span);
    }
    void ProcessPendingEvents() override {}

private:
    SilencingProxy& proxy_;
    SilenceAt at_;
    printqueue::SystemQueueWait real_;
};

// A document of `megabytes` MB that prints as one page: more than the
// sockets on the way hold, so that sending it waits for the server.
QByteArray LargePdf(int megabytes) {
    return velmora::testsupport::OnePagePdf("0 0 0 rg 72 600 144 144 re f\n" + QByteArray(megabytes << 20, ' '));
}

// What the proxy lets through of a stalled upload before it holds it (it
// counts all a connection has carried): more than tarnel's requests on any
// of its connections up to the upload (the spooler's, which opens the printer
// and reads its queue, sends some 4.5 KB), less than any document sent here
// (an office document's PDF is some 9 KB).
constexpr std::int64_t kUploadHeldAfter = 6144;

// A scheduler that answers at first and then stops answering is named as
// such, with 3025, wherever it falls silent: while the job is created, while
// its document is sent or finished, just after the submission, or while
// tarnel waits for the job to print; or when it stalls on the upload alone.
// It is neither a job that left the queue nor one that never came. The
// submission as a whole has the one answer limit: tarnel gives up close to
// it, wherever the server fell silent, also when the server took most of
// the limit to create the job: the upload and the finish have only what is
// left of it. A job that was created but not wholly sent is cancelled on a
// connection of its own, which a server that stalled on the upload alone
// answers; when the server answers nothing, tarnel says that the job could
// not be cancelled.
TEST_F(TarnelIntegration, AServerThatFallsSilentPartWayIsNamed) {
    const auto answerLimit = 2s;
    // Most of the limit, and time enough for the rest of the creation.
    const auto slowCreation = 1500ms;
    const struct {
        const char* name;
        SilenceAt at;
        bool uploadStalled;  // the server holds the upload, and answers on other connections
        bool outputPath;     // the binding happens only for the driver's jobs
        bool queueStopped;   // so that the job waits in the queue
        bool largeDocument;  // more than the sockets hold: the sending itself waits
        const char* tells;   // what else the error output says
        std::chrono::milliseconds createAnswered = 0ms;  // the server's answer to the job's creation held so long
    } cases[] = {
        {"while the job is created", SilenceAt::Creating, false, true, false, false, "cannot create the print job"},
        {"while a large document is sent", SilenceAt::Binding, false, true, false, true,
         "could not be cancelled: the print server"},
        {"while a large document is sent, stalled on the upload alone", SilenceAt::Never, true, true, false, true,
         "is cancelled"},
        {"while the document is finished", SilenceAt::Binding, false, true, false, false,
         "could not be cancelled: the print server"},
        {"just after the submission", SilenceAt::AfterSubmission, false, false, false, false, "could not be followed"},
        {"during the wait for the job", SilenceAt::DuringTheWait, false, true, true, false, "could not be followed"},
        {"slow to create the job, then stalled on the upload alone", SilenceAt::Never, true, true, false, true,
         "is cancelled", slowCreation},
        {"slow to create a job with no output path, then stalled on the upload alone", SilenceAt::Never, true, false,
         false, true, "is cancelled", slowCreation},
        {"slow to create the job, then silent while the document is finished", SilenceAt::Binding, false, true, false,
         false, "could not be cancelled: the print server", slowCreation},
    };
    QTemporaryDir documents;
    ASSERT_TRUE(documents.isValid());
    const QString largePdf = documents.filePath(QStringLiteral("large.pdf"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(largePdf, LargePdf(8)));
    // A document the whole of which the sockets on the way take at once.
    const QString smallPdf = documents.filePath(QStringLiteral("small.pdf"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(smallPdf, velmora::testsupport::OnePagePdf(
                                                              "0 0 0 rg 72 600 144 144 re f\n" + QByteArray(8000, ' '))));
    for (const auto& c : cases) {
        QString error;
        if (c.queueStopped) {
            ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), false, error)) << error.toStdString();
        }
        const QList<int> jobsBefore = server_.AllJobIds(error);
        QTemporaryDir out;
        SilencingProxy proxy;
        ASSERT_TRUE(proxy.Start(server_.SocketPath(), server_.RootDir() + QStringLiteral("/proxy"), error))
            << error.toStdString();
        if (c.uploadStalled) proxy.HoldUploadsAfter(kUploadHeldAfter);
        // The request that creates the job is the first posted to a queue.
        if (c.createAnswered > 0ms) proxy.DelayAnswerAfter("POST /printers/", c.createAnswered);
        const QByteArray proxySocket = QFile::encodeName(proxy.SocketPath());
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(g_runtimeHome));
        qputenv("CUPS_SERVER", proxySocket);
        cupsSetServer(proxySocket.constData());

        tarnel::LibreOfficeConverter office;
        SilencingPrint printProgram(proxy, c.at, answerLimit);
        CupsSpooler spooler(answerLimit);
        BindingWatchedMemory memory(
            [&](int) {
                if (c.at == SilenceAt::Binding) proxy.Silence();
            },
            {});
        SilencingWait wait(proxy, c.at);
        tarnel::PopplerPdfReader pdf;
        QString errText;
        QTextStream err(&errText);
        tarnel::TarnelServices services{office, printProgram, spooler, memory, wait, tarnel::TarnelLimits{}, err, pdf};
        QStringList args{c.largeDocument ? largePdf : smallPdf, QStringLiteral("/o1")};
        if (c.outputPath) args << QStringLiteral("/p") + out.path() + QStringLiteral("/page.tif");
        QElapsedTimer took;
        took.start();
        const std::int32_t code = tarnel::TarnelMain(args, services);
        const qint64 tookMs = took.elapsed();

        const QByteArray serverSocket = QFile::encodeName(server_.SocketPath());
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("CUPS_SERVER", serverSocket);
        cupsSetServer(serverSocket.constData());
        if (c.uploadStalled) {
            EXPECT_EQ(proxy.Held(), 1) << c.name << ": the upload was never held";
        } else {
            EXPECT_TRUE(proxy.Silent()) << c.name << ": the moment to silence the server never came";
        }
        EXPECT_EQ(code, 3025) << c.name << ": " << errText.toStdString();
        EXPECT_TRUE(errText.contains(QStringLiteral("did not answer within 2 s"))) << c.name << ": "
                                                                                   << errText.toStdString();
        EXPECT_TRUE(errText.contains(QLatin1String(c.tells))) << c.name << ": " << errText.toStdString();
        EXPECT_LT(tookMs, 3500) << c.name << ": " << errText.toStdString();
        if (c.createAnswered > 0ms) {
            // Given up once the one limit ran out, and the job cancelled (or
            // tried for the tidy-up's span): not a limit again after the
            // creation, which would take the creation's time longer.
            const bool cancelAnswered = std::string_view(c.tells).find("could not") == std::string_view::npos;
            EXPECT_EQ(proxy.AnswersDelayed(), 1) << c.name << ": the job's creation was never held";
            EXPECT_GE(printProgram.Took(), c.createAnswered) << c.name;
            EXPECT_LT(printProgram.Took(), answerLimit + (cancelAnswered ? 0ms : CupsWaitLimit::kTidyUp) + 700ms)
                << c.name << ": " << errText.toStdString();
        }
        EXPECT_TRUE(Blocks().isEmpty()) << c.name;
        if (c.uploadStalled) {
            const QList<int> jobs = server_.AllJobIds(error);
            ASSERT_EQ(jobs.size(), jobsBefore.size() + 1) << c.name << error.toStdString();
            EXPECT_EQ(server_.WaitForJobEnd(jobs.last(), 5s).state, IPP_JSTATE_CANCELED) << c.name;
        }
        if (c.queueStopped) {
            ASSERT_TRUE(server_.SetQueueEnabled(server_.QueueName(), true, error)) << error.toStdString();
        }
    }
}

// A stop signal while tarnel hands a document to a print server that has
// stalled: tarnel ends by that signal within a second, a send that the
// server does not take included, and leaves nothing behind: the shared
// block is freed, the job is cancelled on a connection of its own, the
// temporary folder (and LibreOffice's socket) are gone. A server that
// answers nothing at all cannot cancel the job; tarnel says so and ends all
// the same.
// The peak resident memory of the process `pid` so far, in kilobytes; 0
// when it cannot be read.
std::int64_t PeakMemoryKbOf(qint64 pid) {
    for (const QByteArray& line : ReadAll(QStringLiteral("/proc/%1/status").arg(pid)).split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// A server that keeps answering the first question tarnel asks: 20 KB, 4
// bytes every 20 ms, or a chunked answer of 64 KB every 10 ms that never
// ends. A stop signal ends tarnel within a second however fast the pieces
// come; the endless answer is given up at 16 MB, the server named, and
// tarnel's memory stays far below what it would have read. (A trickling
// answer is given up at the answer limit, a minute for tarnel: the
// spooler's own test shows it with a limit of two seconds.)
TEST(TarnelOnAStandInServer, AnAnswerThatKeepsComingIsBoundedInTimeSizeAndByAStop) {
    using Answer = StandInPrintServer::Answer;
    const struct {
        const char* name;
        Answer answer;
        std::chrono::milliseconds signalAt;  // 0: none
        int status;                          // the exit status when no signal ends it
        const char* said;
    } cases[] = {
        {"trickling, SIGTERM at 3 s", Answer::Trickle, 3000ms, 0, "asked to stop"},
        {"endless, SIGTERM at 1.5 s", Answer::EndlessChunks, 1500ms, 0, "asked to stop"},
        {"endless", Answer::EndlessChunks, 0ms, 209, "sent an answer larger than 16 MB"},
    };
    for (const auto& c : cases) {
        StandInPrintServer server;
        QString error;
        ASSERT_TRUE(server.Start(error)) << error.toStdString();
        server.AnswerAll(c.answer);
        auto env = TarnelEnvironment(QStringLiteral("Q"));
        env.insert(QStringLiteral("CUPS_SERVER"), server.SocketPath());
        QProcess tarnel;
        tarnel.setProcessEnvironment(env);
        const auto start = std::chrono::steady_clock::now();
        tarnel.start(QStringLiteral(TARNEL_PATH), {kData + QStringLiteral("/hello.pdf"), QStringLiteral("/o1")});
        ASSERT_TRUE(tarnel.waitForStarted(10000)) << tarnel.errorString().toStdString();
        std::int64_t peakKb = 0;
        std::optional<std::chrono::steady_clock::time_point> signalled;
        while (!tarnel.waitForFinished(20)) {
            peakKb = std::max(peakKb, PeakMemoryKbOf(tarnel.processId()));
            const auto now = std::chrono::steady_clock::now();
            if (c.signalAt > 0ms && !signalled && now - start >= c.signalAt) {
                ASSERT_EQ(::kill(static_cast<pid_t>(tarnel.processId()), SIGTERM), 0);
                signalled = now;
            }
            if (now - start > 30s) {
                tarnel.kill();
                tarnel.waitForFinished(5000);
                FAIL() << c.name << ": tarnel did not end within 30 s";
            }
        }
        const auto end = std::chrono::steady_clock::now();
        const QString err = QString::fromLocal8Bit(tarnel.readAllStandardError());
        const auto ms = [](auto span) { return std::chrono::duration_cast<std::chrono::milliseconds>(span).count(); };
        std::cout << c.name << ": ended after " << ms(end - start) << " ms"
                  << (signalled ? ", " + std::to_string(ms(end - *signalled)) + " ms after the signal" : std::string())
                  << ", peak memory " << peakKb / 1024 << " MB, " << server.BytesSent() / 1024 << " KB sent\n";
        if (signalled) {
            EXPECT_EQ(tarnel.exitStatus(), QProcess::CrashExit) << c.name;
            EXPECT_EQ(tarnel.exitCode(), SIGTERM) << c.name;
            EXPECT_LT(end - *signalled, 1s) << c.name;
        } else {
            EXPECT_EQ(tarnel.exitStatus(), QProcess::NormalExit) << c.name;
            EXPECT_EQ(tarnel.exitCode(), c.status) << c.name << ": " << err.toStdString();
            EXPECT_LT(end - start, 15s) << c.name;
        }
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << c.name << ": " << err.toStdString();
        EXPECT_LT(peakKb, 256 * 1024) << c.name;
    }
}

// A server whose answer's head never ends (a header line every 10 ms, or a
// byte every 90 ms), and one that answers 401 with a body that never ends
// and, asked again with the client's credentials, with a head that never
// ends, at each request of a PDF's run with /o1: the look-up of the default
// printer, the job's creation, its document and the job's read in the
// wait. tarnel's run (its own CUPS back-ends, with an answer limit of a
// second) gives up once the limit has run out, within a second, and names
// the server (3025); the program ends by SIGTERM within a second of it,
// sent while the server keeps the head coming.
TEST(TarnelOnAStandInServer, AnAnswerWhoseHeadNeverEndsIsGivenUpAtTheLimitOrBySigterm) {
    using Clock = std::chrono::steady_clock;
    const struct {
        const char* name;
        int operation;
    } requests[] = {
        {"the look-up", IPP_OP_GET_PRINTER_ATTRIBUTES},
        {"the job's creation", IPP_OP_CREATE_JOB},
        {"the job's document", IPP_OP_SEND_DOCUMENT},
        {"the job's read", IPP_OP_GET_JOB_ATTRIBUTES},
    };
    constexpr auto kLimit = 1000ms;
    const QString pdf = kData + QStringLiteral("/hello.pdf");
    const EnvironmentScope toQueueQ(
        {{"LPDEST", "Q"}, {"PRINTER", "Q"}, {"VELMORA_REGISTRY", "/nonexistent/registry.ini"}});
    for (const auto& r : requests) {
        for (const auto& a : velmora::testsupport::kEndlessHeads) {
            for (const bool signalled : {false, true}) {
                const std::string name = std::string(a.name) + " for " + r.name + (signalled ? ", SIGTERM" : "");
                auto server = std::make_unique<StandInPrintServer>();
                QString error;
                ASSERT_TRUE(server->Start(error)) << error.toStdString();
                server->AnswerFrom(r.operation, 1, a.answer);
                const velmora::testsupport::CupsServerScope toTheStandIn(QFile::encodeName(server->SocketPath()));
                const auto start = Clock::now();
                if (!signalled) {
                    // A wait that is not given up ends when the stand-in does.
                    QString errText;
                    std::future<std::int32_t> run = std::async(std::launch::async, [&] {
                        tarnel::LibreOfficeConverter office;
                        tarnel::CupsPrintSubmission printProgram(kLimit);
                        CupsSpooler spooler(kLimit);
                        tarnel::TsComMemLibrary memory;
                        printqueue::SystemQueueWait wait;
                        tarnel::PopplerPdfReader reader;
                        QTextStream err(&errText);
                        tarnel::TarnelServices services{office, printProgram, spooler, memory, wait,
                                                        tarnel::ProgramLimits(), err, reader};
                        return tarnel::TarnelMain({pdf, QStringLiteral("/o1")}, services);
                    });
                    const bool ended = run.wait_for(10s) == std::future_status::ready;
                    EXPECT_TRUE(ended) << name << ": still waiting after 10 s";
                    if (!ended) server.reset();
                    const std::int32_t code = run.get();
                    const auto took = Clock::now() - start;
                    if (!ended) continue;
                    std::cout << name << ": given up after "
                              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
                    EXPECT_EQ(code, 3025) << name << ": " << errText.toStdString();
                    EXPECT_TRUE(errText.contains(QStringLiteral("did not answer within 1 s")))
                        << name << ": " << errText.toStdString();
                    EXPECT_GE(took, kLimit) << name;
                    EXPECT_LT(took, kLimit + 1s) << name << ": " << errText.toStdString();
                    continue;
                }
                auto env = TarnelEnvironment(QStringLiteral("Q"));
                env.insert(QStringLiteral("CUPS_SERVER"), server->SocketPath());
                QProcess tarnel;
                tarnel.setProcessEnvironment(env);
                tarnel.start(QStringLiteral(TARNEL_PATH), {pdf, QStringLiteral("/o1")});
                ASSERT_TRUE(tarnel.waitForStarted(10000)) << tarnel.errorString().toStdString();
                // The signal comes once the server has kept the head coming
                // for a while.
                std::optional<Clock::time_point> asked;
                std::optional<Clock::time_point> signalledAt;
                while (!tarnel.waitForFinished(20)) {
                    const auto now = Clock::now();
                    if (!asked && server->Requests(r.operation) > 0) asked = now;
                    if (asked && !signalledAt && now - *asked >= 500ms) {
                        ASSERT_EQ(::kill(static_cast<pid_t>(tarnel.processId()), SIGTERM), 0);
                        signalledAt = now;
                    }
                    if (now - start > 20s) {
                        tarnel.kill();
                        tarnel.waitForFinished(5000);
                        break;
                    }
                }
                const auto end = Clock::now();
                const QString err = QString::fromLocal8Bit(tarnel.readAllStandardError());
                ASSERT_TRUE(signalledAt) << name << ": the request was never made: " << err.toStdString();
                std::cout << name << ": ended "
                          << std::chrono::duration_cast<std::chrono::milliseconds>(end - *signalledAt).count()
                          << " ms after the signal\n";
                EXPECT_EQ(tarnel.exitStatus(), QProcess::CrashExit) << name << ": " << err.toStdString();
                EXPECT_EQ(tarnel.exitCode(), SIGTERM) << name << ": " << err.toStdString();
                EXPECT_LT(end - *signalledAt, 1s) << name << ": " << err.toStdString();
                EXPECT_TRUE(err.contains(QStringLiteral("asked to stop"))) << name << ": " << err.toStdString();
            }
        }
    }
}

TEST_P(TarnelIntegrationInParts, AStopSignalWhileTheServerStallsEndsTarnelAtOnce) {
    QString error;
    ASSERT_NO_FATAL_FAILURE(AddDriverQueue(QStringLiteral(VELMORA_TIFF_BACKEND), false));
    QTemporaryDir documents;
    ASSERT_TRUE(documents.isValid());
    const QString largePdf = documents.filePath(QStringLiteral("large.pdf"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(largePdf, LargePdf(64)));
    enum class Stall { Upload, WholeServer, WholeServerDuringTheWait };
    const struct {
        const char* name;
        QString document;
        bool forDriver;
        Stall stall;
    } cases[] = {
        {"a PDF for the driver, its upload stalled", largePdf, true, Stall::Upload},
        {"an office document, its upload stalled", kData + QStringLiteral("/hello.docx"), false, Stall::Upload},
        {"a PDF for the driver, the server silent during the upload", largePdf, true, Stall::WholeServer},
        {"a PDF for the driver, the server silent during the wait", kData + QStringLiteral("/hello.pdf"), true,
         Stall::WholeServerDuringTheWait},
    };
    int row = 0;
    for (const auto& c : cases) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            if (!TakesRow(row++)) continue;
            const std::string name = std::string(c.name) + ", signal " + std::to_string(signal);
            SilencingProxy proxy;
            ASSERT_TRUE(proxy.Start(server_.SocketPath(), server_.RootDir() + QStringLiteral("/proxy"), error))
                << error.toStdString();
            if (c.stall != Stall::WholeServerDuringTheWait) proxy.HoldUploadsAfter(kUploadHeldAfter);
            QTemporaryDir temp;
            QTemporaryDir out;
            ASSERT_TRUE(temp.isValid() && out.isValid());
            auto env = TarnelEnvironment(c.forDriver ? QStringLiteral("VelmoraTiff") : QString());
            env.insert(QStringLiteral("CUPS_SERVER"), proxy.SocketPath());
            env.insert(QStringLiteral("TMPDIR"), temp.path());
            QStringList args{c.document};
            if (c.forDriver) args << QStringLiteral("/o1") << QStringLiteral("/p") + out.path() + "/page.tif";
            const QList<int> jobsBefore = server_.AllJobIds(error);
            QProcess tarnel;
            tarnel.setProcessEnvironment(env);
            tarnel.start(QStringLiteral(TARNEL_PATH), args);
            ASSERT_TRUE(tarnel.waitForStarted(10000)) << tarnel.errorString().toStdString();
            g_tarnelPids << tarnel.processId();

            // The moment: the upload held (and the send or the answer
            // waited for a while), or the job waiting in the queue with
            // the server silent and a queue read waited for a while.
            QElapsedTimer waited;
            waited.start();
            const auto waitFor = [&](const std::function<bool()>& done) {
                while (!done() && waited.elapsed() < 60000 && tarnel.state() == QProcess::Running) {
                    std::this_thread::sleep_for(10ms);
                }
                return done();
            };
            QString officeFolder;  // tarnel's temporary folder, while it is there
            if (c.stall == Stall::WholeServerDuringTheWait) {
                ASSERT_TRUE(waitFor([&] { return server_.AllJobIds(error).size() > jobsBefore.size() && !Blocks().isEmpty(); }))
                    << name << ": no job came; " << tarnel.readAllStandardError().toStdString();
                proxy.Silence();
                std::this_thread::sleep_for(2500ms);
            } else {
                ASSERT_TRUE(waitFor([&] { return proxy.Held() > 0; }))
                    << name << ": the upload never came; " << tarnel.readAllStandardError().toStdString();
                const QStringList folders = QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
                if (!folders.isEmpty()) officeFolder = temp.filePath(folders.first());
                if (c.stall == Stall::WholeServer) proxy.Silence();
                std::this_thread::sleep_for(300ms);
            }
            ASSERT_EQ(tarnel.state(), QProcess::Running) << name << ": " << tarnel.readAllStandardError().toStdString();

            const auto signalled = std::chrono::steady_clock::now();
            ASSERT_EQ(::kill(static_cast<pid_t>(tarnel.processId()), signal), 0);
            ASSERT_TRUE(tarnel.waitForFinished(20000)) << name;
            const auto took = std::chrono::steady_clock::now() - signalled;
            const QString err = QString::fromLocal8Bit(tarnel.readAllStandardError());
            EXPECT_EQ(tarnel.exitStatus(), QProcess::CrashExit) << name;
            EXPECT_EQ(tarnel.exitCode(), signal) << name;
            EXPECT_TRUE(err.contains(QStringLiteral("asked to stop"))) << name << ": " << err.toStdString();
            EXPECT_LT(took, 1s) << name << ": " << err.toStdString();

            EXPECT_TRUE(Blocks().isEmpty()) << name << ": " << Blocks().join(u' ').toStdString();
            EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("page.tif")))) << name;
            EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList())
                << name;
            if (!officeFolder.isEmpty()) {
                const QString profile = QUrl::fromLocalFile(officeFolder + QStringLiteral("/profile"))
                                            .toString(QUrl::FullyEncoded);
                const QString socket = QStringLiteral("/tmp/") + tarnel::LibreOfficePipeName(profile);
                EXPECT_FALSE(QFileInfo::exists(socket)) << name << ": " << socket.toStdString() << " is left";
            }
            const QList<int> jobs = server_.AllJobIds(error);
            ASSERT_EQ(jobs.size(), jobsBefore.size() + 1) << name << ": " << error.toStdString() << err.toStdString();
            if (c.stall == Stall::Upload) {
                EXPECT_TRUE(err.contains(QStringLiteral("job %1 is cancelled").arg(jobs.last()))) << name << ": "
                                                                                                 << err.toStdString();
                EXPECT_EQ(server_.WaitForJobEnd(jobs.last(), 5s).state, IPP_JSTATE_CANCELED) << name;
            } else {
                // Nothing can reach the server: tarnel says that the job stays.
                EXPECT_TRUE(err.contains(QStringLiteral("could not be cancelled"))) << name << ": " << err.toStdString();
                EXPECT_TRUE(server_.AllJobIds(error).size() == jobs.size());
            }
        }
    }
}

}  // namespace

}  // namespace tarnelintegrationtest
