// Tarnel's entry and printing procedures with fake office, print and shared
// block back-ends on a scripted spooler: every exit code and the block's
// life on every path.

#include "fakes/ScriptedSpooler.h"
#include "printhelper/Tarnel.h"
#include "printhelper/TarnelBackends.h"
#include "printhelper/TarnelExitCodes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

using printqueue::JOB_STATUS_ERROR;
using printqueue::JOB_STATUS_PRINTED;
using printqueue::JOB_STATUS_PRINTING;

namespace tarneltest {
using namespace tarnel;
using namespace std::chrono_literals;

namespace {

const QString kHelloPdf = QStringLiteral(VELMORA_PRINT_DATA "/hello.pdf");

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Stands in for the office suite: writes `pdf` (a real one-page PDF unless
// a test says otherwise) as the converted document.
class FakeOffice final : public OfficeConverter {
public:
    OfficeConversion ConvertToPdf(OfficeKind kind, const QString& document,
                                  const QString& outputFolder,
                                  std::chrono::milliseconds limit) override {
        kinds.push_back(kind);
        documents << document;
        lastLimit = limit;
        OfficeConversion r;
        r.outcome = outcome;
        r.detail = QStringLiteral("scripted");
        if (outcome == OfficeConversion::Outcome::Converted) {
            r.pdfPath = outputFolder + QStringLiteral("/out.pdf");
            WriteFile(r.pdfPath, pdf);
        }
        return r;
    }
    OfficeConversion::Outcome outcome = OfficeConversion::Outcome::Converted;
    QByteArray pdf = ReadAll(kHelloPdf);
    std::vector<OfficeKind> kinds;
    QStringList documents;
    std::chrono::milliseconds lastLimit{0};
};

// Hands the file over by adding a job to the scripted spooler: it shows up
// after `appearAfter` with the statuses of `statuses` (each for `step`). A
// job for the driver is bound first, and the driver writes `page` for it
// (when set).
class FakePrintProgram final : public PrintProgram {
public:
    FakePrintProgram(ScriptedSpooler& spooler, VirtualQueueWait& clock)
        : spooler_(spooler), clock_(clock) {}
    bool Print(const QString& printer, const QString& pdf, const QString&, const DriverJob* driver,
               std::int32_t& createdJob, QString& error) override {
        printers << printer;
        files << pdf;
        tickets << (driver ? driver->ticket : QByteArray());
        pdfExisted = QFile::exists(pdf);
        if (!starts) {
            error = QStringLiteral("scripted refusal");
            return false;
        }
        createdJob = jobId;
        if (driver) {
            boundJobs.push_back(jobId);
            if (driver->bindJob({jobId, "/run/cups/cups.sock", QByteArray(32, 'd')}) != 0) {
                error = QStringLiteral("scripted binding failure");
                return false;
            }
            if (!page.isEmpty()) {
                // As the driver writes it: a new file, its owner's alone.
                QFile::remove(page);
                WriteFile(page, "II*\0 page");
                QFile::setPermissions(page, pageReadableByOthers ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                                                 : QFile::ReadOwner | QFile::WriteOwner);
            }
        }
        if (!appears) return true;
        auto at = clock_.Elapsed() + appearAfter;
        for (const std::int32_t status : statuses) {
            spooler_.SetJobAt(at, jobId, status);
            at += step;
        }
        return true;
    }
    bool starts = true;
    bool appears = true;
    std::chrono::milliseconds appearAfter{200};
    std::chrono::milliseconds step{300};
    std::vector<std::int32_t> statuses{JOB_STATUS_PRINTING, JOB_STATUS_PRINTED};
    std::int32_t jobId = 50;
    QStringList printers;
    QStringList files;
    QByteArrayList tickets;
    std::vector<std::int32_t> boundJobs;  // the jobs the driver's block was bound to
    QString page;                          // what the driver writes for a job of its own
    bool pageReadableByOthers = false;     // as no page the driver writes is
    bool pdfExisted = false;

private:
    ScriptedSpooler& spooler_;
    VirtualQueueWait& clock_;
};

class FakeCommonMemory final : public CommonMemory {
public:
    std::int32_t Create(std::int32_t& handle) override {
        ++creates;
        if (createResult != 0) return createResult;
        handle = 77;
        live = true;
        return 0;
    }
    std::int32_t Set(std::int32_t windowHandle, std::int32_t messageNumber,
                     const QByteArray& f, const QByteArray& b) override {
        ++sets;
        message = messageNumber;
        window = windowHandle;
        folder = f;
        base = b;
        return setResult;
    }
    std::int32_t Free(std::int32_t handle) override {
        ++frees;
        EXPECT_EQ(handle, 77);
        live = false;
        return freeResult;
    }
    std::int32_t Ticket(QByteArray& ticket) override {
        ticket = ticketResult == 0 && live ? QByteArray("ticket of 77") : QByteArray();
        return ticketResult;
    }
    std::int32_t BindJob(const CreatedJob& job) override {
        EXPECT_TRUE(live);
        boundJob = job.id;
        return bindResult;
    }
    std::int32_t createResult = 0, setResult = 0, freeResult = 0, ticketResult = 0, bindResult = 0;
    std::int32_t boundJob = 0;
    int creates = 0, sets = 0, frees = 0;
    bool live = false;
    std::int32_t message = 0, window = -1;
    QByteArray folder, base;
};

struct Rig {
    Rig() {
        for (const char* name : {"a.pdf", "B.PDF", "my doc.pdf"}) WriteFile(Path(name), ReadAll(kHelloPdf));
        for (const char* name : {"a.docx", "a.doc", "a.docm", "a.xls", "a.ppt", "a.xlsx", "a.pptx", "noext"}) {
            WriteFile(Path(name), "x");
        }
        QDir(dir.path()).mkdir(QStringLiteral("folder.pdf"));
        // The driver writes the page where the rigs' output paths name it.
        program.page = Path("r.tif");
    }
    // The switch that names the rig's output path.
    QString OutputSwitch() const { return QStringLiteral("/p") + Path("r.tif"); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    std::int32_t Run(QStringList args) {
        TarnelServices services{office, program, spooler, memory, clock, limits, err, pdf};
        const std::int32_t code = TarnelMain(args, services);
        err.flush();
        return code;
    }

    QTemporaryDir dir;
    VirtualQueueWait clock;
    ScriptedSpooler spooler{clock};
    FakeOffice office;
    FakePrintProgram program{spooler, clock};
    FakeCommonMemory memory;
    PopplerPdfReader pdf;
    TarnelLimits limits{10s, 15s, 120s, 100ms};
    QString errText;
    QTextStream err{&errText};
};

// Points the registry at a file of the test's own for the life of the
// object: one that holds `contents`, or none at all when it is empty.
class TestRegistry {
public:
    explicit TestRegistry(const QByteArray& contents = {}) {
        const QString file = dir_.filePath(QStringLiteral("registry.ini"));
        if (!contents.isEmpty()) WriteFile(file, contents);
        qputenv("VELMORA_REGISTRY", QFile::encodeName(file));
    }
    ~TestRegistry() { qunsetenv("VELMORA_REGISTRY"); }

private:
    QTemporaryDir dir_;
};

struct ExitCase {
    const char* name;
    std::function<QStringList(Rig&)> args;
    std::function<void(Rig&)> setup;
    std::int32_t code;
};

TEST(Tarnel, ExitCodeTable) {
    const auto none = [](Rig&) {};
    const auto pdf = [](Rig& r) { return QStringList{r.Path("a.pdf")}; };
    const auto pdfOut = [](Rig& r) { return QStringList{r.Path("a.pdf"), r.OutputSwitch()}; };
    const ExitCase cases[] = {
        {"printed pdf", pdf, none, 0},
        {"printed pdf, capital extension", [](Rig& r) { return QStringList{r.Path("B.PDF")}; }, none, 0},
        {"printed pdf with an output path", pdfOut, none, 0},
        {"printed docx", [](Rig& r) { return QStringList{r.Path("a.docx")}; }, none, 0},
        {"printed doc", [](Rig& r) { return QStringList{r.Path("a.doc")}; }, none, 0},
        {"printed docm", [](Rig& r) { return QStringList{r.Path("a.docm")}; }, none, 0},
        {"printed xls", [](Rig& r) { return QStringList{r.Path("a.xls")}; }, none, 0},
        {"printed ppt", [](Rig& r) { return QStringList{r.Path("a.ppt")}; }, none, 0},
        {"quoted path with a space",
         [](Rig& r) { return QStringList{"\"" + r.Path("my doc.pdf") + "\"", "/o1"}; }, none, 0},
        {"a deleted job counts as done", pdf,
         [](Rig& r) { r.program.statuses = {JOB_STATUS_PRINTING, printqueue::JOB_STATUS_DELETED}; }, 0},
        {"bad wait mode", [](Rig& r) { return QStringList{r.Path("a.pdf"), "/ox"}; }, none, 3020},
        {"unclosed quote", [](Rig& r) { return QStringList{"\"" + r.Path("a.pdf")}; }, none, 3020},
        {"no arguments", [](Rig&) { return QStringList{}; }, none, 3021},
        {"three switches", [](Rig& r) { return QStringList{r.Path("a.pdf"), "/o1", "/o0", "/o1"}; }, none, 3021},
        {"missing file", [](Rig& r) { return QStringList{r.Path("gone.pdf")}; }, none, 3022},
        {"a folder is no file", [](Rig& r) { return QStringList{r.Path("folder.pdf")}; }, none, 3022},
        {"xlsx is not handled", [](Rig& r) { return QStringList{r.Path("a.xlsx")}; }, none, 3023},
        {"pptx is not handled", [](Rig& r) { return QStringList{r.Path("a.pptx")}; }, none, 3023},
        {"no extension", [](Rig& r) { return QStringList{r.Path("noext")}; }, none, 3023},
        {"office conversion fails", [](Rig& r) { return QStringList{r.Path("a.docx")}; },
         [](Rig& r) { r.office.outcome = OfficeConversion::Outcome::Failed; }, 3024},
        {"office conversion reaches its limit", [](Rig& r) { return QStringList{r.Path("a.xls")}; },
         [](Rig& r) { r.office.outcome = OfficeConversion::Outcome::TimedOut; }, 3024},
        {"office job never appears", [](Rig& r) { return QStringList{r.Path("a.ppt")}; },
         [](Rig& r) { r.program.appears = false; }, 3024},
        {"office print program refuses", [](Rig& r) { return QStringList{r.Path("a.docx")}; },
         [](Rig& r) { r.program.starts = false; }, 3024},
        {"office job fails", [](Rig& r) { return QStringList{r.Path("a.doc")}; },
         [](Rig& r) { r.program.statuses = {JOB_STATUS_ERROR}; }, 3024},
        {"no default printer", pdf, [](Rig& r) { r.spooler.printerName.clear(); }, 3024},
        {"a default printer the server does not have", pdf,
         [](Rig& r) {
             r.spooler.printerName.clear();
             r.spooler.missingDefault = QStringLiteral("LPDEST names the default destination \"Gone\"");
         },
         3025},
        {"a default printer the server does not have, for an office document",
         [](Rig& r) { return QStringList{r.Path("a.docx")}; },
         [](Rig& r) {
             r.spooler.printerName.clear();
             r.spooler.missingDefault = QStringLiteral("LPDEST names the default destination \"Gone\"");
         },
         3024},
        {"pdf job ends in error", pdf,
         [](Rig& r) { r.program.statuses = {printqueue::JOB_STATUS_SPOOLING, JOB_STATUS_ERROR}; }, 3024},
        {"pdf job out of paper", [](Rig& r) { return QStringList{r.Path("a.pdf"), "/o1"}; },
         [](Rig& r) { r.program.statuses = {JOB_STATUS_PRINTING, printqueue::JOB_STATUS_PAPEROUT}; }, 3024},
        {"pdf job stuck until the limit", [](Rig& r) { return QStringList{r.Path("a.pdf"), "/o1"}; },
         [](Rig& r) { r.program.statuses = {printqueue::JOB_STATUS_PAUSED}; }, 3024},
        {"output name shorter than its extension", [](Rig& r) { return QStringList{r.Path("a.pdf"), "/p/tmp/out/r"}; },
         none, 3024},
        {"output path the driver cannot take", [](Rig& r) { return QStringList{r.Path("a.pdf"), "/p/tmp/\U0001F600/r.tif"}; },
         none, 3024},
        {"printer cannot be opened", pdf, [](Rig& r) { r.spooler.openFails = true; }, 3025},
        {"queue cannot be read", pdfOut, [](Rig& r) { r.spooler.printerUnreadable = true; }, 3025},
        {"office queue cannot be read", [](Rig& r) { return QStringList{r.Path("a.docx")}; },
         [](Rig& r) { r.spooler.printerUnreadable = true; }, 3024},
        {"block cannot be created", pdfOut, [](Rig& r) { r.memory.createResult = 13; }, 3025},
        {"block cannot be set", pdfOut, [](Rig& r) { r.memory.setResult = 9001; }, 3025},
        {"block cannot be freed", pdfOut, [](Rig& r) { r.memory.freeResult = 2; }, 3025},
        {"print program cannot start", pdfOut, [](Rig& r) { r.program.starts = false; }, 3025},
        {"pdf job never appears", pdfOut, [](Rig& r) { r.program.appears = false; }, 3025},
        // With an output path, success means the page is there.
        {"the driver writes no page", pdfOut, [](Rig& r) { r.program.page.clear(); }, 3025},
        {"only an older page is there", pdfOut,
         [](Rig& r) {
             WriteFile(r.Path("r.tif"), "an earlier page");
             r.program.page.clear();
         },
         3025},
        {"the block cannot be bound to the job", pdfOut, [](Rig& r) { r.memory.bindResult = 9003; }, 3025},
        {"a page others may read is not the driver's", pdfOut, [](Rig& r) { r.program.pageReadableByOthers = true; },
         3025},
        {"the print server falls silent during the wait", pdfOut,
         [](Rig& r) {
             r.program.statuses = {JOB_STATUS_PRINTING};
             r.spooler.silentFrom = 1s;
         },
         3025},
        {"the print server falls silent before the job is listed", pdf,
         [](Rig& r) {
             r.program.appearAfter = 2s;
             r.spooler.silentFrom = 1s;
         },
         3025},
    };
    for (const auto& c : cases) {
        Rig rig;
        c.setup(rig);
        const std::int32_t code = rig.Run(c.args(rig));
        EXPECT_EQ(code, c.code) << c.name << "\n" << rig.errText.toStdString();
        // The block never outlives the run.
        EXPECT_FALSE(rig.memory.live) << c.name;
        EXPECT_EQ(rig.memory.frees, rig.memory.createResult == 0 ? rig.memory.creates : 0) << c.name;
        if (code != 0) {
            EXPECT_TRUE(rig.errText.contains(QString::number(code))) << c.name;
            EXPECT_TRUE(rig.errText.contains(ExitCodeMeaning(code))) << c.name;
            // Where a missing default printer was named is told.
            if (!rig.spooler.missingDefault.isEmpty()) {
                EXPECT_TRUE(rig.errText.contains(QStringLiteral("tarnel: there is no default printer: ") +
                                                 rig.spooler.missingDefault + u'\n'))
                    << c.name << rig.errText.toStdString();
            }
        } else {
            EXPECT_TRUE(rig.errText.isEmpty()) << c.name << rig.errText.toStdString();
        }
    }
}

TEST(Tarnel, TheExitStatusIsTheCodesLowByte) {
    const std::pair<std::int32_t, int> cases[] = {
        {0, 0}, {3020, 204}, {3021, 205}, {3022, 206}, {3023, 207}, {3024, 208}, {3025, 209}};
    for (const auto& [code, status] : cases) EXPECT_EQ(ProcessExitStatus(code), status) << code;
}

// A shared block that cannot be created, set or freed is told with its
// code, as the memory boxes did, and ends with 3025.
TEST(Tarnel, TheSharedBlockFailuresNameTheirCode) {
    const struct {
        std::function<void(FakeCommonMemory&)> fail;
        const char* text;
    } cases[] = {
        {[](FakeCommonMemory& m) { m.createResult = 13; }, "Create Memory Error!->13\n"},
        {[](FakeCommonMemory& m) { m.setResult = 9001; }, "Set Memory Error!->9001\n"},
        {[](FakeCommonMemory& m) { m.ticketResult = 9002; }, "Set Memory Error!->9002\n"},
        {[](FakeCommonMemory& m) { m.freeResult = -2; }, "Free Memory Error!->-2\n"},
        {[](FakeCommonMemory& m) { m.bindResult = 9003; }, "Set Memory Error!->9003\n"},
        // A scheduler reached by host name: the line says why (where the
        // name was set: AServerReachedByHostNameIsToldWhereTheNameWasSet).
        {[](FakeCommonMemory& m) { m.bindResult = 9004; },
         "Set Memory Error!->9004: the print server is reached by host name ("},
    };
    for (const auto& c : cases) {
        Rig rig;
        c.fail(rig.memory);
        EXPECT_EQ(rig.Run({rig.Path("a.pdf"), rig.OutputSwitch()}), kPdfSetupFailed) << c.text;
        EXPECT_TRUE(rig.errText.contains(QString::fromLatin1(c.text))) << rig.errText.toStdString();
    }
}

// A scheduler reached by host name is told with where that name was set,
// as libcups looks for it: CUPS_SERVER first, else the user's client.conf,
// else the system's; the line says what to change there.
TEST(Tarnel, AServerReachedByHostNameIsToldWhereTheNameWasSet) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString serverRoot = dir.filePath(QStringLiteral("conf"));
    const QString userConf = home + QStringLiteral("/.cups/client.conf");
    const QString systemConf = serverRoot + QStringLiteral("/client.conf");
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.cups")) && QDir().mkpath(serverRoot));
    const auto write = [](const QString& path, const char* text) {
        QFile::remove(path);
        QFile file(path);
        return text == nullptr || (file.open(QIODevice::WriteOnly) && file.write(text) >= 0);
    };
    const QString said = QStringLiteral(
        "Set Memory Error!->9004: the print server is reached by host name (%1), and the printer driver can only "
        "be used through the server's local socket; %2 (such as /run/cups/cups.sock)\n");
    const struct {
        const char* name;
        const char* cupsServer;
        const char* user;
        const char* system;
        QString expected;
    } cases[] = {
        {"CUPS_SERVER, whatever the files say", "localhost:631", "ServerName other:631\n", "ServerName other:631\n",
         said.arg(QStringLiteral("CUPS_SERVER"), QStringLiteral("leave CUPS_SERVER unset or name that socket"))},
        {"the user's client.conf", nullptr, "# mine\n  servername   localhost:631\n", "ServerName other:631\n",
         said.arg(QStringLiteral("ServerName in ") + userConf,
                  QStringLiteral("take the ServerName line out of %1 or have it name that socket").arg(userConf))},
        {"the system's client.conf", nullptr, "Encryption Never\n", "ServerName printhost\n",
         said.arg(QStringLiteral("ServerName in ") + systemConf,
                  QStringLiteral("take the ServerName line out of %1 or have it name that socket").arg(systemConf))},
        {"nowhere", nullptr, nullptr, nullptr,
         said.arg(QStringLiteral("libcups's own choice, with no local socket of the server found"),
                  QStringLiteral("set CUPS_SERVER to that socket"))},
    };
    const QByteArray savedHome = qgetenv("HOME");
    const bool serverSet = qEnvironmentVariableIsSet("CUPS_SERVER");
    const QByteArray savedServer = qgetenv("CUPS_SERVER");
    const bool rootSet = qEnvironmentVariableIsSet("CUPS_SERVERROOT");
    const QByteArray savedRoot = qgetenv("CUPS_SERVERROOT");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(serverRoot));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write(userConf, c.user) && write(systemConf, c.system));
        if (c.cupsServer != nullptr) {
            qputenv("CUPS_SERVER", c.cupsServer);
        } else {
            qunsetenv("CUPS_SERVER");
        }
        Rig rig;
        rig.memory.bindResult = 9004;
        EXPECT_EQ(rig.Run({rig.Path("a.pdf"), rig.OutputSwitch()}), kPdfSetupFailed);
        EXPECT_TRUE(rig.errText.contains(c.expected)) << rig.errText.toStdString();
    }
    qputenv("HOME", savedHome);
    if (serverSet) {
        qputenv("CUPS_SERVER", savedServer);
    } else {
        qunsetenv("CUPS_SERVER");
    }
    if (rootSet) {
        qputenv("CUPS_SERVERROOT", savedRoot);
    } else {
        qunsetenv("CUPS_SERVERROOT");
    }
}

TEST(Tarnel, TheDriverIsToldTheFolderAndBaseName) {
    Rig rig;
    ASSERT_EQ(rig.Run({rig.Path("a.pdf"), "/p", rig.Path("r.tif")}), 0) << rig.errText.toStdString();
    EXPECT_EQ(rig.memory.sets, 1);
    EXPECT_EQ(rig.memory.message, 1124);
    EXPECT_EQ(rig.memory.folder, QFile::encodeName(rig.dir.path() + u'/'));
    EXPECT_EQ(rig.memory.base, QByteArray("r"));
    // The job carries the block's ticket, and the block is bound to the job
    // before its document goes, so that the driver writes for it only.
    EXPECT_EQ(rig.program.tickets, QByteArrayList{"ticket of 77"});
    EXPECT_EQ(rig.program.boundJobs, std::vector<std::int32_t>{50});
    EXPECT_EQ(rig.memory.boundJob, 50);

    // Without a separator: an empty folder and the name less its extension;
    // the Windows separator is taken as well. Japanese names in code page
    // 932. The driver writes no page for these, so they print nothing.
    Rig bare;
    EXPECT_EQ(bare.Run({bare.Path("a.pdf"), "/presult.tif"}), kPdfSetupFailed);
    EXPECT_EQ(bare.memory.folder, QByteArray());
    EXPECT_EQ(bare.memory.base, QByteArray("result"));
    Rig windows;
    EXPECT_EQ(windows.Run({windows.Path("a.pdf"), "/pc:\\out\\r.tif"}), kPdfSetupFailed);
    EXPECT_EQ(windows.memory.folder, QByteArray("c:\\out\\"));
    EXPECT_EQ(windows.memory.base, QByteArray("r"));
    EXPECT_TRUE(windows.errText.contains(QStringLiteral("wrote no c:/out/r.tif"))) << windows.errText.toStdString();
    Rig japanese;
    EXPECT_EQ(japanese.Run({japanese.Path("a.pdf"), QStringLiteral("/p/tmp/出力.tif")}), kPdfSetupFailed);
    EXPECT_EQ(japanese.memory.base, QByteArray("\x8f\x6f\x97\xcd"));

    // No output path: no block at all.
    Rig plain;
    ASSERT_EQ(plain.Run({plain.Path("a.pdf")}), 0);
    EXPECT_EQ(plain.memory.creates, 0);
    EXPECT_EQ(plain.memory.sets, 0);
    EXPECT_EQ(plain.program.tickets, QByteArrayList{QByteArray()});
}

TEST(Tarnel, OfficeDocumentsGoToTheirSuiteAndTheirPdfIsPrinted) {
    const std::pair<const char*, OfficeKind> cases[] = {
        {"a.docx", OfficeKind::WordProcessor}, {"a.doc", OfficeKind::WordProcessor},
        {"a.docm", OfficeKind::WordProcessor}, {"a.xls", OfficeKind::Spreadsheet},
        {"a.ppt", OfficeKind::Presentation}};
    for (const auto& [name, kind] : cases) {
        Rig rig;
        ASSERT_EQ(rig.Run({rig.Path(name)}), 0) << name << rig.errText.toStdString();
        ASSERT_EQ(rig.office.kinds.size(), 1u) << name;
        EXPECT_EQ(rig.office.kinds[0], kind) << name;
        EXPECT_EQ(rig.office.lastLimit, 10s) << name;
        ASSERT_EQ(rig.program.files.size(), 1);
        EXPECT_TRUE(rig.program.files[0].endsWith(QLatin1String("out.pdf")));
        EXPECT_TRUE(rig.program.pdfExisted);  // printed before the folder went
        EXPECT_EQ(rig.program.printers, QStringList{QStringLiteral("Queue")});
    }
}

// An office document takes the switches a PDF takes, and leaves them
// unused: `tarnel letter.docx /p out/letter.tif` prints the letter on the
// default printer as without them, with no shared block and no ticket, is
// done once its job is in the queue whatever the wait mode, and writes no
// page (the fake driver would write one for a job that carried a ticket).
// Switches that cannot be read are an unexpected error for it as for a PDF.
TEST(Tarnel, AnOfficeDocumentLeavesItsOutputPathAndWaitModeUnused) {
    const struct {
        const char* document;
        QStringList switches;  // "OUT" stands for the output path
        std::int32_t code;
    } cases[] = {
        {"a.docx", {"/p", "OUT"}, kPrinted},
        {"a.doc", {"/pOUT"}, kPrinted},
        {"a.docm", {"/o1", "/pOUT"}, kPrinted},
        {"a.xls", {"/pOUT", "/o1"}, kPrinted},
        {"a.ppt", {"/p\"OUT\""}, kPrinted},
        {"a.docx", {"/p\"OUT"}, kUnexpectedError},
        {"a.docx", {"/pOUT", "/ox"}, kUnexpectedError},
    };
    for (const auto& c : cases) {
        Rig rig;
        ASSERT_TRUE(QDir(rig.dir.path()).mkdir(QStringLiteral("out")));
        const QString out = rig.Path("out/letter.tif");
        rig.program.page = out;
        rig.program.statuses = {0, JOB_STATUS_PRINTED};
        rig.program.step = 5s;
        QStringList args{rig.Path(c.document)};
        for (QString s : c.switches) args << s.replace(QLatin1String("OUT"), out);
        const std::string name = args.join(u' ').toStdString();
        EXPECT_EQ(rig.Run(args), c.code) << name << ": " << rig.errText.toStdString();
        EXPECT_EQ(rig.memory.creates, 0) << name;
        EXPECT_FALSE(QFile::exists(out)) << name;
        if (c.code != kPrinted) {
            EXPECT_TRUE(rig.office.kinds.empty()) << name;
            continue;
        }
        EXPECT_TRUE(rig.errText.isEmpty()) << name << ": " << rig.errText.toStdString();
        EXPECT_EQ(rig.office.kinds.size(), 1u) << name;
        ASSERT_EQ(rig.program.files.size(), 1) << name;
        EXPECT_TRUE(rig.program.files[0].endsWith(QLatin1String("out.pdf"))) << name;
        EXPECT_EQ(rig.program.tickets, QByteArrayList{QByteArray()}) << name;
        EXPECT_TRUE(rig.program.boundJobs.empty()) << name;
        EXPECT_LT(rig.clock.Elapsed(), 5s) << name;  // not waited for until printed
    }
}

TEST(Tarnel, WaitModesAndLimits) {
    // Mode 0: done once the job is spooled, long before it prints.
    Rig spooled;
    spooled.program.statuses = {0, JOB_STATUS_PRINTED};
    spooled.program.step = 5s;
    ASSERT_EQ(spooled.Run({spooled.Path("a.pdf")}), 0);
    EXPECT_LT(spooled.clock.Elapsed(), 1s);
    // With an output path the block is kept until the job has ended,
    // whatever the mode: the driver reads it when the job runs.
    for (const char* mode : {"/o0", "/o1"}) {
        Rig driver;
        driver.program.statuses = {0, JOB_STATUS_PRINTED};
        driver.program.step = 5s;
        ASSERT_EQ(driver.Run({driver.Path("a.pdf"), mode, driver.OutputSwitch()}), 0) << mode;
        EXPECT_GE(driver.clock.Elapsed(), 5s) << mode;
    }
    // Mode 1: until it is printed.
    Rig printed;
    printed.program.statuses = {0, JOB_STATUS_PRINTED};
    printed.program.step = 5s;
    ASSERT_EQ(printed.Run({printed.Path("a.pdf"), "/o1"}), 0);
    EXPECT_GE(printed.clock.Elapsed(), 5s);
    // A stuck job ends at the job limit; one that never shows up at 15 s.
    Rig stuck;
    stuck.program.statuses = {JOB_STATUS_PRINTING};
    EXPECT_EQ(stuck.Run({stuck.Path("a.pdf"), "/o1"}), 3024);
    EXPECT_GE(stuck.clock.Elapsed(), 120s);
    EXPECT_LT(stuck.clock.Elapsed(), 121s);
    Rig late;
    late.program.appears = false;
    EXPECT_EQ(late.Run({late.Path("a.pdf")}), 3025);
    EXPECT_GE(late.clock.Elapsed(), 15s);
    EXPECT_LT(late.clock.Elapsed(), 16s);
}

// A job for the driver that tarnel gives up on, or that stopped in error,
// goes with its block: it could write nothing later, and a job in error
// would otherwise stay behind in the queue. A job that ended well stays, and
// so does one that the printer ended in error itself: it needs no cancel,
// and none is said to have failed. A cancel that the print server refuses is
// told with the server's words; a server that does not answer is not asked.
TEST(Tarnel, ADriverJobGivenUpOrInErrorIsCancelled) {
    const struct {
        const char* name;
        std::vector<std::int32_t> statuses;
        std::function<void(Rig&)> setup;
        std::int32_t code;
        bool cancelAsked;
        const char* said;  // on standard error ("": nothing)
    } cases[] = {
        {"printed", {0, JOB_STATUS_PRINTED}, [](Rig&) {}, 0, false, ""},
        {"ended in error by the driver", {0, JOB_STATUS_ERROR | printqueue::JOB_STATUS_RETAINED}, [](Rig&) {},
         kPrintStepFailed, false, "the print job of %1 was ended in an error state by the printer\n"},
        {"stopped in error", {0, JOB_STATUS_ERROR}, [](Rig&) {}, kPrintStepFailed, true,
         "the print job of %1 stopped in an error state\ntarnel: the print job 50 of %1 is cancelled\n"},
        {"stuck past the job limit", {JOB_STATUS_PRINTING}, [](Rig&) {}, kPrintStepFailed, true,
         "the print job of %1 did not finish within the time limit\ntarnel: the print job 50 of %1 is cancelled\n"},
        {"held and given up", {printqueue::JOB_STATUS_PAUSED}, [](Rig&) {}, kPrintStepFailed, true,
         "the print job of %1 did not finish within the time limit\ntarnel: the print job 50 of %1 is cancelled\n"},
        {"the server falls silent", {JOB_STATUS_PRINTING}, [](Rig& r) { r.spooler.silentFrom = 1s; },
         kPdfSetupFailed, false,
         "the print job of %1 could not be followed: the print server did not answer within 60 s\n"},
        {"the cancel is refused", {JOB_STATUS_PRINTING},
         [](Rig& r) { r.spooler.cancelRefusal = QStringLiteral("Not authorized to cancel job #50."); },
         kPrintStepFailed, true,
         "the print job of %1 did not finish within the time limit\n"
         "tarnel: the print job 50 of %1 could not be cancelled: Not authorized to cancel job #50.; it is left in "
         "the queue\n"},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.program.statuses = c.statuses;
        c.setup(rig);
        const QString pdf = rig.Path("a.pdf");
        EXPECT_EQ(rig.Run({pdf, "/o1", rig.OutputSwitch()}), c.code) << c.name << ": " << rig.errText.toStdString();
        EXPECT_EQ(rig.spooler.cancels, c.cancelAsked ? std::vector<std::int32_t>{rig.program.jobId}
                                                      : std::vector<std::int32_t>{})
            << c.name;
        const QString said = QString::fromUtf8(c.said).arg(pdf);
        if (said.isEmpty()) {
            EXPECT_TRUE(rig.errText.isEmpty()) << c.name << ": " << rig.errText.toStdString();
        } else {
            EXPECT_TRUE(rig.errText.startsWith(QStringLiteral("tarnel: ") + said))
                << c.name << ": " << rig.errText.toStdString();
        }
        EXPECT_EQ(rig.errText.contains(QStringLiteral("could not be cancelled")),
                  rig.spooler.cancelRefusal.has_value())
            << c.name << ": " << rig.errText.toStdString();
    }
}

// Every way a job ends in the queue, on every route that follows one: only
// a job the server tells as printed (or, on the office route, wholly
// queued) is a success; one cancelled or purged in the queue never is, and
// standard error says so; a server that cannot be reached for a moment (it
// restarts) is asked again and the job is followed to its end; a job given
// up at the time limit is said to be cancelled (for the driver) or left in
// the queue with its id.
TEST(Tarnel, EachWayAJobEndsIsToldAsTheQueueTellsIt) {
    using printqueue::JOB_STATUS_COMPLETE;
    using printqueue::JOB_STATUS_DELETED;
    using printqueue::JOB_STATUS_PAUSED;
    using printqueue::JOB_STATUS_RETAINED;
    struct Outcome {
        std::int32_t code;
        const char* said;  // a part of standard error ("": nothing said)
    };
    const struct {
        const char* name;
        std::vector<std::int32_t> statuses;
        std::function<void(Rig&)> setup;
        Outcome pdf;     // a PDF with /o1
        Outcome driver;  // a PDF with an output path
        Outcome office;  // an office document (done once queued)
    } cases[] = {
        {"completed", {JOB_STATUS_PRINTING, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE}, [](Rig&) {}, {0, ""}, {0, ""},
         {0, ""}},
        {"cancelled while printing", {JOB_STATUS_PRINTING, JOB_STATUS_DELETED}, [](Rig&) {},
         {kPrintStepFailed, "was cancelled in the print server before it printed"},
         {kPrintStepFailed, "was cancelled in the print server before it printed"}, {0, ""}},
        {"cancelled before it was read", {JOB_STATUS_DELETED}, [](Rig&) {},
         {kPrintStepFailed, "was cancelled in the print server before it printed"},
         {kPrintStepFailed, "was cancelled in the print server before it printed"},
         {kPrintStepFailed, "was cancelled in the print server before it printed"}},
        {"purged", {JOB_STATUS_PRINTING},
         [](Rig& r) {
             r.spooler.RemoveJobAt(1000ms, 50);
             r.program.page.clear();
         },
         {kPrintStepFailed, "was removed from the queue before it was seen to print"},
         {kPdfSetupFailed, "the printer driver wrote no"}, {0, ""}},
        {"aborted", {JOB_STATUS_PRINTING, JOB_STATUS_ERROR | JOB_STATUS_RETAINED}, [](Rig&) {},
         {kPrintStepFailed, "was ended in an error state by the printer"},
         {kPrintStepFailed, "was ended in an error state by the printer"}, {0, ""}},
        {"held past the limit", {JOB_STATUS_PAUSED}, [](Rig&) {},
         {kPrintStepFailed, "did not finish within the time limit\ntarnel: the print job 50 of %1 is left in the queue"},
         {kPrintStepFailed, "did not finish within the time limit\ntarnel: the print job 50 of %1 is cancelled"},
         {0, ""}},
        {"the server restarted while the job waited", {0, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE},
         [](Rig& r) {
             r.program.step = 3s;
             r.spooler.away = {{1000ms, 2500ms}};
         },
         {0, ""}, {0, ""}, {0, ""}},
    };
    for (const auto& c : cases) {
        const struct {
            const char* route;
            std::function<QStringList(Rig&)> args;
            Outcome expected;
        } routes[] = {
            {"/o1", [](Rig& r) { return QStringList{r.Path("a.pdf"), "/o1"}; }, c.pdf},
            {"/p", [](Rig& r) { return QStringList{r.Path("a.pdf"), r.OutputSwitch()}; }, c.driver},
            {"office", [](Rig& r) { return QStringList{r.Path("a.docx")}; }, c.office},
        };
        for (const auto& route : routes) {
            const std::string name = std::string(c.name) + ", " + route.route;
            Rig rig;
            rig.program.statuses = c.statuses;
            c.setup(rig);
            const QStringList args = route.args(rig);
            EXPECT_EQ(rig.Run(args), route.expected.code) << name << ": " << rig.errText.toStdString();
            const QString said = QString::fromUtf8(route.expected.said).arg(args.front());
            if (said.isEmpty()) {
                EXPECT_TRUE(rig.errText.isEmpty()) << name << ": " << rig.errText.toStdString();
            } else {
                EXPECT_TRUE(rig.errText.contains(said)) << name << ": " << rig.errText.toStdString();
            }
        }
    }
}

// A stop while tarnel waits for its job ends the run; what becomes of the
// job is said as it is: a job for the driver is cancelled, and one whose
// cancel the server refuses, like any other job tarnel does not cancel, is
// named as left in the queue, also in the last word of the run. A job that
// printed between the last look and the cancel is named as printed.
TEST(Tarnel, AStopSaysWhetherItsJobIsCancelledOrLeft) {
    const struct {
        const char* name;
        bool toDriver;
        std::optional<QString> refusal;
        std::vector<const char*> said;
        bool cancelAsked;
        bool printsBeforeTheCancel = false;
    } cases[] = {
        {"for the driver", true, std::nullopt,
         {"the print job of %1 was given up\n", "tarnel: the print job 50 of %1 is cancelled\n",
          "tarnel: asked to stop; what it had started is ended and its files removed\n"},
         true},
        {"for the driver, the cancel refused", true, QStringLiteral("Forbidden"),
         {"tarnel: the print job 50 of %1 could not be cancelled: Forbidden; it is left in the queue\n",
          "tarnel: asked to stop; its files are removed, but its print job 50 is left in the queue\n"},
         true},
        {"a PDF with /o1", false, std::nullopt,
         {"tarnel: the print job 50 of %1 is left in the queue\n",
          "tarnel: asked to stop; its files are removed, but its print job 50 is left in the queue\n"},
         false},
        {"for the driver, printed after the last look", true, std::nullopt,
         {"tarnel: the print job 50 of %1 had printed already, before it could be cancelled\n",
          "tarnel: asked to stop; its files are removed, but its print job 50 had printed already\n"},
         true, true},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.program.statuses = {JOB_STATUS_PRINTING};
        if (c.printsBeforeTheCancel) {
            // Printing from 0.2 s, read at 1 s, printed at 1.9 s, the stop at 2 s.
            rig.program.statuses = {JOB_STATUS_PRINTING, JOB_STATUS_PRINTED | printqueue::JOB_STATUS_COMPLETE};
            rig.program.step = 1700ms;
            rig.limits.poll = 1s;
        }
        rig.spooler.cancelRefusal = c.refusal;
        rig.clock.cancelAfter = 2s;
        const QString pdf = rig.Path("a.pdf");
        rig.Run(c.toDriver ? QStringList{pdf, rig.OutputSwitch()} : QStringList{pdf, "/o1"});
        for (const char* part : c.said) {
            EXPECT_TRUE(rig.errText.contains(QString::fromUtf8(part).arg(pdf))) << c.name << ": " << part << "\n"
                                                                               << rig.errText.toStdString();
        }
        EXPECT_TRUE(rig.errText.endsWith(QString::fromUtf8(c.said.back()))) << c.name << ": "
                                                                                     << rig.errText.toStdString();
        EXPECT_EQ(rig.spooler.cancels.size(), c.cancelAsked ? 1u : 0u) << c.name;
    }
}

// tarnel follows the job it created by its id, on every route: a job list
// that never shows it (a server that lists only its oldest jobs) does not
// keep it from ending well, nor makes it wait for the job to show up there.
TEST(Tarnel, EveryRouteFollowsTheJobItCreatedByItsId) {
    const struct {
        const char* name;
        std::function<QStringList(Rig&)> args;
    } routes[] = {
        {"a PDF", [](Rig& r) { return QStringList{r.Path("a.pdf"), "/o1"}; }},
        {"a PDF for the driver", [](Rig& r) { return QStringList{r.Path("a.pdf"), r.OutputSwitch()}; }},
        {"an office document", [](Rig& r) { return QStringList{r.Path("a.docx")}; }},
    };
    for (const auto& route : routes) {
        Rig rig;
        for (std::int32_t id = 1; id <= 500; ++id) rig.spooler.SetJobAt(0ms, id, JOB_STATUS_PRINTED);
        rig.spooler.listCap = 500;
        rig.program.jobId = 600;
        rig.program.statuses = {0, JOB_STATUS_PRINTED};
        EXPECT_EQ(rig.Run(route.args(rig)), kPrinted) << route.name << ": " << rig.errText.toStdString();
        EXPECT_TRUE(rig.errText.isEmpty()) << route.name << ": " << rig.errText.toStdString();
        EXPECT_LT(rig.clock.Elapsed(), 1s) << route.name;
    }
}

// Another job that comes into the driver's queue with tarnel's, listed
// after it, and fails at once, is not taken for tarnel's: tarnel follows the
// job bound to its block to its end, and cancels nothing.
TEST(Tarnel, TheDriverJobBoundToTheBlockIsTheOneFollowed) {
    Rig rig;
    rig.program.appearAfter = 210ms;
    rig.program.statuses = {0, JOB_STATUS_PRINTED};
    rig.spooler.SetJobAt(220ms, rig.program.jobId + 1, JOB_STATUS_ERROR);
    EXPECT_EQ(rig.Run({rig.Path("a.pdf"), "/o1", rig.OutputSwitch()}), 0) << rig.errText.toStdString();
    EXPECT_GE(rig.clock.Elapsed(), 510ms);
    EXPECT_TRUE(rig.spooler.cancels.empty());
}

// A PDF that cannot be read, and an office document whose conversion gave
// none with a page, are refused before anything reaches the queue: a
// document must not print as pages of something else, nor as nothing.
TEST(Tarnel, UnreadablePdfsAreRefusedBeforeAnythingIsQueued) {
    const QByteArray hello = ReadAll(kHelloPdf);
    ASSERT_FALSE(hello.isEmpty());
    // The one page is taken out of the page tree: a PDF without pages.
    QByteArray pageless = hello;
    pageless.replace("/Kids [3 0 R] /Count 1", "/Kids [] /Count 0     ");
    ASSERT_NE(pageless, hello);
    const struct {
        const char* name;
        const char* file;
        QByteArray bytes;
        std::int32_t code;
    } cases[] = {
        {"truncated pdf", "t.pdf", hello.left(300), kPdfSetupFailed},
        {"text under a pdf name", "t.pdf", "Dear reader,\nthis is no PDF.\n", kPdfSetupFailed},
        {"empty pdf", "t.pdf", "", kPdfSetupFailed},
        {"pdf without pages", "t.pdf", pageless, kPdfSetupFailed},
        {"suite wrote a truncated pdf", "t.docx", hello.left(300), kPrintStepFailed},
        {"suite wrote a pdf without pages", "t.xls", pageless, kPrintStepFailed},
    };
    for (const auto& c : cases) {
        Rig rig;
        const QString path = rig.dir.filePath(QString::fromLatin1(c.file));
        if (DocumentType(path) == QLatin1String(".pdf")) {
            WriteFile(path, c.bytes);
        } else {
            WriteFile(path, "x");
            rig.office.pdf = c.bytes;
        }
        EXPECT_EQ(rig.Run({path, rig.OutputSwitch()}), c.code) << c.name << rig.errText.toStdString();
        EXPECT_TRUE(rig.program.files.isEmpty()) << c.name;
        EXPECT_EQ(rig.memory.creates, 0) << c.name;
        EXPECT_TRUE(rig.errText.contains(QStringLiteral("page"))) << c.name << rig.errText.toStdString();
    }
}

// The program reads the queue once a second while it waits for its job to
// show up and then to finish, whatever the other tests' rigs use. Besides
// one read a second come the list read before the job is handed over and
// the first status read that follows the list read at once.
TEST(Tarnel, TheProgramReadsTheQueueOnceASecond) {
    const TestRegistry registry;
    const auto expectOneReadASecond = [](Rig& rig, const char* name) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(rig.clock.Elapsed()).count();
        const int reads = rig.spooler.listReads + rig.spooler.jobReads;
        EXPECT_LE(reads, seconds + 3) << name << ": " << rig.spooler.listReads << " list reads, "
                                      << rig.spooler.jobReads << " job reads in " << seconds << " s";
    };
    Rig printed;
    printed.limits = ProgramLimits();
    printed.program.appearAfter = 2500ms;
    printed.program.step = 10s;
    printed.program.statuses = {JOB_STATUS_PRINTING, JOB_STATUS_PRINTED};
    ASSERT_EQ(printed.Run({printed.Path("a.pdf"), "/o1"}), 0) << printed.errText.toStdString();
    EXPECT_GE(printed.clock.Elapsed(), 12s);
    EXPECT_GE(printed.spooler.jobReads, 10);
    expectOneReadASecond(printed, "printed after 10 s");

    Rig late;
    late.limits = ProgramLimits();
    late.program.appears = false;
    EXPECT_EQ(late.Run({late.Path("a.pdf")}), kPdfSetupFailed);
    EXPECT_GE(late.clock.Elapsed(), 15s);
    expectOneReadASecond(late, "never shows up");
}

// "WaitTime" counts minutes: a job that does not finish is given up that
// many minutes after it showed up; without the setting, after two.
TEST(Tarnel, WaitTimeIsInMinutes) {
    const struct {
        const char* name;
        QByteArray registry;
        std::chrono::seconds limit;
    } cases[] = {
        {"3", "[SOFTWARE\\ORVIK\\PelmaSolution\\Sorvel]\r\nWaitTime=3\r\n", 180s},
        {"dword 10", "[SOFTWARE\\ORVIK\\PelmaSolution\\Sorvel]\r\nWaitTime=dword:0000000a\r\n", 600s},
        {"0", "[SOFTWARE\\ORVIK\\PelmaSolution\\Sorvel]\r\nWaitTime=0\r\n", 120s},
        {"missing", "", 120s},
    };
    for (const auto& c : cases) {
        const TestRegistry registry(c.registry);
        Rig rig;
        rig.limits = ProgramLimits();
        rig.program.statuses = {JOB_STATUS_PRINTING};
        EXPECT_EQ(rig.Run({rig.Path("a.pdf"), "/o1"}), kPrintStepFailed) << c.name;
        EXPECT_TRUE(rig.errText.contains(QStringLiteral("did not finish"))) << c.name;
        const auto watched = rig.clock.Elapsed() - rig.program.appearAfter;
        EXPECT_GE(watched, c.limit) << c.name;
        EXPECT_LT(watched, c.limit + 2s) << c.name;
    }
}

}  // namespace
}  // namespace tarneltest
