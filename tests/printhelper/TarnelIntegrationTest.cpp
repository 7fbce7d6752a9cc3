// The tarnel program as a caller runs it, on the private CUPS scheduler and
// the installed LibreOffice: a PDF and a document of each office type are
// printed to the PDF queue and the queue's output is checked.

#include "PrivateCupsServer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QDir>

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

TarnelRun RunTarnel(const QStringList& args, const QString& printer = QString()) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    if (!g_cacheHome.isEmpty()) env.insert(QStringLiteral("XDG_CACHE_HOME"), g_cacheHome);
    if (!g_runtimeHome.isEmpty()) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), g_runtimeHome);
    if (!printer.isEmpty()) {
        env.insert(QStringLiteral("LPDEST"), printer);
        env.insert(QStringLiteral("PRINTER"), printer);
    }
    env.insert(QStringLiteral("VELMORA_REGISTRY"), QStringLiteral("/nonexistent/registry.ini"));
    p.setProcessEnvironment(env);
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
    run = RunTarnel({pdf, QStringLiteral("/o1"), QStringLiteral("/p") + out.path() + "/page.tif"});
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

}  // namespace
