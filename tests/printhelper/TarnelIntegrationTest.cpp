// The tarnel program as a caller runs it, on the private CUPS scheduler and
// the installed LibreOffice: a PDF and a document of each office type are
// printed to the PDF queue and the queue's output is checked; damaged
// documents and unreadable PDFs are refused with nothing queued; a stop
// signal during a conversion leaves nothing behind; and a scheduler that
// does not answer is named as such.

#include "PrivateCupsServer.h"
#include "editor/printqueue/QueueWait.h"
#include "platform/system/CupsSpooler.h"
#include "printhelper/Tarnel.h"
#include "printhelper/TarnelBackends.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using velmora::testsupport::PrivateCupsServer;
using velmora::testsupport::ReadPdf;

namespace {

const QString kData = QStringLiteral(VELMORA_PRINT_DATA);

struct TarnelRun {
    int status = -1;
    QString err;
};

// Where tarnel keeps its LibreOffice profile between runs: a folder of the
// test's own, so that every test run starts without one.
QString g_cacheHome;
// Its runtime folder, where its shared blocks for the driver live.
QString g_runtimeHome;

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

TarnelRun RunTarnel(const QStringList& args, const QString& printer = QString()) {
    QProcess p;
    p.setProcessEnvironment(TarnelEnvironment(printer));
    p.start(QStringLiteral(TARNEL_PATH), args);
    TarnelRun run;
    if (!p.waitForStarted(10000)) {
        run.err = p.errorString();
        return run;
    }
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished(5000);
        run.err = QStringLiteral("tarnel did not end within 300 s");
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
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

class TarnelIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(cache_.isValid());
        g_cacheHome = cache_.path();
        ASSERT_TRUE(runtime_.isValid());
        g_runtimeHome = runtime_.path();
        ASSERT_TRUE(server_.Start(error)) << error.toStdString();
    }
    void TearDown() override {
        g_cacheHome.clear();
        g_runtimeHome.clear();
    }
    // The shared blocks tarnel has left.
    QStringList Blocks() const {
        return QDir(runtime_.filePath(QStringLiteral("velmora-blocks"))).entryList(QDir::Files | QDir::Hidden);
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

    QTemporaryDir out;
    run = RunTarnel({pdf, QStringLiteral("/o1"), QStringLiteral("/p"), out.path() + "/page.tif"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(ReadAll(OnlyNewOutput(1)), ReadAll(pdf));
    EXPECT_TRUE(Blocks().isEmpty()) << Blocks().join(u' ').toStdString();
}

// A PDF for the file-writing driver: the job carries the ticket of
// tarnel's block, and the driver writes the page where the output path
// says, readable by its owner only.
TEST_F(TarnelIntegration, APdfForTheDriverIsWrittenWhereTheOutputPathSays) {
    QString error;
    ASSERT_TRUE(server_.AddBackendQueue(QStringLiteral("VelmoraTiff"), QStringLiteral(VELMORA_TIFF_BACKEND),
                                        QStringLiteral("velmoratiff"), error))
        << error.toStdString();
    QTemporaryDir out;
    const auto run = RunTarnel({kData + QStringLiteral("/hello.pdf"), QStringLiteral("/o1"),
                                QStringLiteral("/p") + out.path() + "/page.tif"},
                               QStringLiteral("VelmoraTiff"));
    ASSERT_EQ(run.status, 0) << run.err.toStdString() << server_.LogTail().toStdString();
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(out.filePath(QStringLiteral("page.tif"))).constData(), &st), 0)
        << server_.LogTail().toStdString();
    EXPECT_EQ(st.st_mode & 0777, 0600u);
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

    // A default printer that does not exist cannot be opened: 3025.
    run = RunTarnel({kData + QStringLiteral("/hello.pdf")}, QStringLiteral("NoSuchQueue"));
    EXPECT_EQ(run.status, 209) << run.err.toStdString();
}

TEST_F(TarnelIntegration, OfficeDocumentsArePrintedThroughLibreOffice) {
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
    for (const auto& d : docs) {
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
    const struct {
        const char* name;
        QByteArray bytes;
        int code;  // the process ends with its low byte
    } cases[] = {
        {"noise.docx", noise, 3024},
        {"noise.xls", noise, 3024},
        {"noise.ppt", noise, 3024},
        {"cut.xls", xls.left(3000), 3024},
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
        std::this_thread::sleep_for(1s);
        ASSERT_EQ(::kill(static_cast<pid_t>(tarnel.processId()), signal), 0);
        ASSERT_TRUE(tarnel.waitForFinished(20000)) << signal;

        EXPECT_EQ(tarnel.exitStatus(), QProcess::CrashExit) << signal;
        EXPECT_EQ(tarnel.exitCode(), signal);
        const QString err = QString::fromLocal8Bit(tarnel.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("asked to stop"))) << err.toStdString();
        for (const pid_t group : groups) {
            EXPECT_TRUE(::kill(-group, 0) != 0 && errno == ESRCH) << signal << ": group " << group << " remains";
        }
        EXPECT_TRUE(GroupsOfProcesses(temp.path()).isEmpty()) << signal;
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << signal;
        QString error;
        EXPECT_TRUE(server_.AllJobIds(error).isEmpty()) << signal << error.toStdString();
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

}  // namespace
