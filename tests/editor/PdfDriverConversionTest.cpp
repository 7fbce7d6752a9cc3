// The printer-driver route of a PDF base image on a scripted spooler and a
// virtual clock: the shared block, the hand-off and the bounded queue watch
// for the job states a real scheduler cannot be made to show on demand.

#include "common/Messages.h"
#include "editor/PdfConversion.h"
#include "editor/PdfDriverConversion.h"
#include "fakes/ScriptedSpooler.h"
#include "fakes/TestContext.h"
#include "layoutfile/LayoutFixture.h"
#include "platform/controls/CursorCodes.h"
#include "platform/system/CodePage.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace pdfdriverconversiontest {
using namespace std::chrono_literals;
using namespace printqueue;

namespace {


// The shared-memory library: records each call and answers from its
// settings; `onSet` runs inside the set call (it may throw).
class FakeSharedMemory final : public SharedMemoryLibrary {
public:
    std::int32_t TSLCreateCommonMemory(std::int32_t& handle) override {
        calls.push_back("create");
        handle = createResult == 0 ? 42 : 0;
        if (createResult == 0) ++live;
        return createResult;
    }
    std::int32_t TSLSetCommonMemory(std::int32_t window, std::int32_t message, const char* folder,
                                    const char* baseName) override {
        calls.push_back("set");
        this->window = window;
        this->message = message;
        this->folder = CodePage::FromSystem(QByteArray(folder));
        this->baseName = CodePage::FromSystem(QByteArray(baseName));
        if (onSet) onSet();
        return setResult;
    }
    std::int32_t TSLFreeCommonMemory(std::int32_t handle) override {
        calls.push_back("free");
        if (handle == 42) --live;
        return freeResult;
    }
    std::int32_t TSLGetCommonMemoryJob(std::int32_t& jobId) override {
        jobId = boundJob;
        return bindResult;
    }

    std::vector<std::string> calls;
    std::int32_t createResult = 0, setResult = 0, freeResult = 0;
    int live = 0;  // blocks created and not yet released
    std::int32_t window = 0, message = 0;
    QString folder, baseName;
    std::function<void()> onSet;
    std::int32_t boundJob = 0;  // the job the hand-off bound to the block; 0: none
    std::int32_t bindResult = 0;  // why the hand-off's binding was refused; 0: it was not
};

constexpr std::int32_t kJob = 31;
constexpr std::int32_t kOtherJob = 30;

class DriverConversion : public ::testing::Test {
protected:
    DriverConversion() {
        auto memory = std::make_unique<FakeSharedMemory>();
        shm = memory.get();
        ctx.services.sharedMemory = std::move(memory);
        auto wait = std::make_unique<VirtualQueueWait>();
        clock = wait.get();
        auto queue = std::make_unique<ScriptedSpooler>(*clock);
        spooler = queue.get();
        spooler->printerName = ctx.editor.DriverPrinterName;
        ctx.services.spooler = std::move(queue);
        ctx.services.conversionWait = std::move(wait);
        pdf = t.WriteBytes(QStringLiteral("PDF/page.pdf"), "%PDF-1.4\n");
        ctx.editor.baseImage.BaseImagePath = pdf;
        // What the route looks like from inside the print engine's call.
        t.engines->onCall = [this] {
            convertingDuringHandOff = ctx.editor.reentry.PdfConverting;
            pointerDuringHandOff = ctx.frmMain.window.MousePointer();
            blocksDuringHandOff = shm->live;
        };
    }

    bool Convert() {
        QString unused;
        return ConvertTiffFromPDF(ctx, unused);
    }
    std::vector<std::string> EngineEntries() const {
        std::vector<std::string> entries;
        for (const auto& c : t.engines->calls) entries.push_back(c.entry.toStdString());
        return entries;
    }

    LayoutFixture f;
    TestContext& t = f.t;
    EditorContext& ctx = f.ctx;
    FakeSharedMemory* shm = nullptr;
    VirtualQueueWait* clock = nullptr;
    ScriptedSpooler* spooler = nullptr;
    QString pdf;
    bool convertingDuringHandOff = false;
    std::int16_t pointerDuringHandOff = 0;
    int blocksDuringHandOff = 0;
};

// The driver is told the work folder's "TEMP" with one separator at its end
// and a name beside "dummy"; the PDF that BaseImagePath names is handed to
// the engine with the block in place; the hourglass and the flag hold
// during the conversion only; the block is released once. The page on show
// keeps its file; a page an earlier conversion left is not taken for this
// one's.
TEST_F(DriverConversion, AnnouncesTheTempFolderAndHandsOffThePdf) {
    ctx.frmMain.WorkFolderName = t.dir.path() + QStringLiteral("/");
    spooler->SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
    spooler->SetJobAt(400ms, kJob, JOB_STATUS_PRINTED);
    const QString shown = t.WriteBytes(QStringLiteral("TEMP/dummy.tif"), "page on show");
    const QString left = t.WriteBytes(QStringLiteral("TEMP/dummy.converting.tif"), "an earlier page");

    EXPECT_TRUE(Convert());

    EXPECT_EQ(shm->calls, (std::vector<std::string>{"create", "set", "free"}));
    EXPECT_EQ(shm->folder, t.dir.path() + QStringLiteral("/TEMP/"));
    EXPECT_EQ(shm->baseName, QStringLiteral("dummy.converting"));
    EXPECT_EQ(shm->message, 1124);
    EXPECT_EQ(shm->window, ctx.frmMain.window.hWnd);
    EXPECT_EQ(shm->live, 0);
    EXPECT_TRUE(QFileInfo::exists(shown));
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(spooler->cancels.empty());

    ASSERT_EQ(EngineEntries(), std::vector<std::string>{"LxPdfToTiff"});
    EXPECT_EQ(t.engines->calls.front().jobFile, pdf);
    EXPECT_TRUE(convertingDuringHandOff);
    EXPECT_EQ(pointerDuringHandOff, CursorCode::Hourglass);
    EXPECT_EQ(blocksDuringHandOff, 1);
    EXPECT_FALSE(ctx.editor.reentry.PdfConverting);
    EXPECT_EQ(ctx.frmMain.window.MousePointer(), CursorCode::Default);
    EXPECT_EQ(spooler->closes, 1);
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_TRUE(t.messages->calls.empty());
}

// The job the hand-off bound to the block is the one followed: another new
// job listed after it, which fails at once, is neither taken for it nor
// cancelled.
TEST_F(DriverConversion, FollowsTheJobBoundToTheBlockNotAnotherNewOne) {
    shm->boundJob = kJob;
    spooler->SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
    spooler->SetJobAt(1ms, kJob + 1, JOB_STATUS_ERROR);
    spooler->SetJobAt(400ms, kJob, JOB_STATUS_PRINTED);

    EXPECT_TRUE(Convert());

    EXPECT_GE(clock->Elapsed(), 400ms);
    EXPECT_TRUE(spooler->cancels.empty());
    EXPECT_EQ(ctx.editor.pdf.DriverFailure, QString());
}

// The bound job is read by its id: a job list that leaves it out (a server
// that lists only its oldest jobs) neither keeps the route from taking it
// nor is read at all.
TEST_F(DriverConversion, FollowsTheBoundJobByItsIdWhateverTheListHolds) {
    shm->boundJob = 600;
    for (std::int32_t id = 1; id <= 500; ++id) spooler->SetJobAt(0ms, id, JOB_STATUS_PRINTED);
    spooler->listCap = 500;
    spooler->SetJobAt(1ms, 600, JOB_STATUS_PRINTING);
    spooler->SetJobAt(400ms, 600, JOB_STATUS_PRINTED);

    EXPECT_TRUE(Convert());

    EXPECT_GE(clock->Elapsed(), 400ms);
    EXPECT_LE(clock->Elapsed(), 400ms + DriverJobWatchSettings().pollInterval);
    EXPECT_EQ(spooler->listReads, 1) << "the list before the hand-off alone";
    EXPECT_EQ(ctx.editor.pdf.DriverFailure, QString());
}

// How the queue watch ends for each course of the job, and when (virtual
// time from the hand-off). Every course ends; none waits longer than its
// limit; a job that ends is taken within one poll of its end. A job that
// the wait gives up on, or that stops in an error, is cancelled, so that it
// does not print later; one that the driver has ended needs no cancel.
// Unless the job ended well, the reason message 1206 will give says how the
// conversion failed: the queue or the print server did not answer, the job
// never came, or it failed, with the driver's word; and a cancel that the
// server refused, with its words.
constexpr const char* kQueueDidNotAnswer = "PDF 変換用のプリンタの印刷キューが応答しませんでした。";
// The same for a job the wait gave up on, and then cancelled.
constexpr const char* kQueueDidNotAnswerJobCancelled =
    "PDF 変換用のプリンタの印刷キューが応答しませんでした。変換用のプリンタのジョブ 31 を取り消しました。";

struct Course {
    const char* name;
    std::function<void(ScriptedSpooler&, VirtualQueueWait&)> script;
    std::chrono::milliseconds earliest, latest;
    bool cancelled = false;
    const char* failure = "";
};
void PrintTo(const Course& c, std::ostream* os) { *os << c.name; }

class DriverJobCourse : public DriverConversion, public ::testing::WithParamInterface<Course> {};

TEST_P(DriverJobCourse, EndsWithinItsBound) {
    const Course& c = GetParam();
    c.script(*spooler, *clock);

    EXPECT_TRUE(Convert()) << "the conversion ran to its end; the caller's image check judges the page";

    EXPECT_GE(clock->Elapsed(), c.earliest);
    EXPECT_LE(clock->Elapsed(), c.latest);
    EXPECT_EQ(shm->live, 0);
    EXPECT_EQ(shm->calls.back(), "free");
    EXPECT_FALSE(ctx.editor.reentry.PdfConverting);
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_EQ(spooler->cancels, c.cancelled ? std::vector<std::int32_t>{kJob} : std::vector<std::int32_t>{});
    EXPECT_EQ(ctx.editor.pdf.DriverFailure, QString::fromUtf8(c.failure));
}

const auto kPoll = DriverJobWatchSettings().pollInterval;
const auto kAppear = DriverJobWatchSettings().appearLimit;
const auto kFinish = DriverJobWatchSettings().finishLimit;

INSTANTIATE_TEST_SUITE_P(
    Courses, DriverJobCourse,
    ::testing::Values(
        Course{"PrintedAtOnce",
               [](ScriptedSpooler& s, VirtualQueueWait&) { s.SetJobAt(1ms, kJob, JOB_STATUS_PRINTED); },
               0ms, kPoll},
        Course{"Late",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(3s, kJob, JOB_STATUS_SPOOLING);
                   s.SetJobAt(3500ms, kJob, JOB_STATUS_PRINTED);
               },
               3500ms, 3500ms + kPoll},
        Course{"AnotherJobLeavesAsItArrives",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(0ms, kOtherJob, JOB_STATUS_PRINTING);
                   s.RemoveJobAt(1s, kOtherJob);
                   s.SetJobAt(1s, kJob, JOB_STATUS_PRINTING);
                   s.SetJobAt(2s, kJob, JOB_STATUS_PRINTED);
               },
               2s, 2s + kPoll},
        Course{"PausedThenResumed",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(1ms, kJob, JOB_STATUS_PAUSED);
                   s.SetJobAt(20s, kJob, JOB_STATUS_PRINTING);
                   s.SetJobAt(21s, kJob, JOB_STATUS_PRINTED);
               },
               21s, 21s + kPoll},
        Course{"PausedForGood",
               [](ScriptedSpooler& s, VirtualQueueWait&) { s.SetJobAt(1ms, kJob, JOB_STATUS_PAUSED); },
               kFinish, kFinish + kPoll, true, kQueueDidNotAnswerJobCancelled},
        Course{"StuckPrinting",
               [](ScriptedSpooler& s, VirtualQueueWait&) { s.SetJobAt(1ms, kJob, JOB_STATUS_PRINTING); },
               kFinish, kFinish + kPoll, true, kQueueDidNotAnswerJobCancelled},
        // Cancelled in the queue: never taken for a job that printed.
        Course{"Deleted",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
                   s.SetJobAt(2s, kJob, JOB_STATUS_DELETING | JOB_STATUS_DELETED);
               },
               2s, 2s + kPoll, false, "PDF の変換に失敗しました。変換用のプリンタのジョブは印刷サーバーで取り消されました。"},
        // A server that restarts while the job waits is asked again, and
        // the job is followed to its end.
        Course{"TheServerRestarts",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(1ms, kJob, 0);
                   s.away = {{1000ms, 2500ms}};
                   s.SetJobAt(3s, kJob, JOB_STATUS_PRINTED);
               },
               3s, 3s + kPoll},
        // One that stays away is named when the wait for the job's end
        // runs out, not asked to cancel it.
        Course{"TheServerStaysAway",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(1ms, kJob, 0);
                   s.away = {{1000ms, 1000s}};
               },
               kFinish, kFinish + kPoll, false, "PDF の変換に失敗しました。印刷サーバーが応答しませんでした。"},
        Course{"LeavesTheQueue",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
                   s.RemoveJobAt(1s, kJob);
               },
               1s, 1s + kPoll},
        Course{"Abnormal",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
                   s.SetJobAt(1s, kJob, JOB_STATUS_PRINTING | JOB_STATUS_PAPEROUT);
               },
               1s, 1s + kPoll, true,
               "PDF の変換に失敗しました。変換用のプリンタのジョブがエラーで終わりました。"
               "変換用のプリンタのジョブ 31 を取り消しました。"},
        Course{"FailedWithTheDriversWord",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
                   s.SetJobAt(1s, kJob, JOB_STATUS_ERROR);
                   s.statusTexts[kJob] = QStringLiteral("the job's PDF has no page; nothing written");
               },
               1s, 1s + kPoll, true,
               "PDF の変換に失敗しました。変換用のプリンタのジョブがエラーで終わりました"
               "（the job's PDF has no page; nothing written）。変換用のプリンタのジョブ 31 を取り消しました。"},
        Course{"EndedByTheDriver",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
                   s.SetJobAt(1s, kJob, JOB_STATUS_ERROR | JOB_STATUS_RETAINED);
                   s.statusTexts[kJob] = QStringLiteral("the job's PDF has no page; nothing written");
               },
               1s, 1s + kPoll, false,
               "PDF の変換に失敗しました。変換用のプリンタのジョブがエラーで終わりました"
               "（the job's PDF has no page; nothing written）。"},
        Course{"StuckAndTheCancelRefused",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
                   s.cancelRefusal = QStringLiteral("Not authorized to cancel job #31.");
               },
               kFinish, kFinish + kPoll, true,
               "PDF 変換用のプリンタの印刷キューが応答しませんでした。"
               "変換用のプリンタのジョブ 31 を取り消せませんでした（Not authorized to cancel job #31.）。"},
        Course{"NeverArrives", [](ScriptedSpooler&, VirtualQueueWait&) {}, kAppear, kAppear + kPoll, false,
               "PDF の変換に失敗しました。変換用のプリンタに印刷ジョブが届きませんでした。"},
        // A server that stops answering is not asked to cancel the job.
        Course{"TheServerFallsSilent",
               [](ScriptedSpooler& s, VirtualQueueWait&) {
                   s.SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
                   s.silentFrom = 2s;
               },
               2s, 2s + kPoll, false, "PDF の変換に失敗しました。印刷サーバーが応答しませんでした。"},
        Course{"CancelledWhileStuck",
               [](ScriptedSpooler& s, VirtualQueueWait& w) {
                   s.SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
                   w.cancelAfter = 5s;
               },
               5s, 5s + kPoll, true, kQueueDidNotAnswerJobCancelled}),
    [](const auto& info) { return std::string(info.param.name); });

// While the route waits it pumps events through its host (the program's
// lets only paints through) and never sleeps a whole second at a time.
TEST_F(DriverConversion, PollsFasterThanOnceASecond) {
    spooler->SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
    spooler->SetJobAt(5s, kJob, JOB_STATUS_PRINTED);
    EXPECT_TRUE(Convert());
    EXPECT_LT(kPoll, 1s);
    EXPECT_GE(spooler->jobReads, 5000 / kPoll.count());
    EXPECT_GT(clock->eventPumps, 0);
}

// A block that cannot be created, written or released is reported in a
// plain error box with its code; the conversion goes on.
struct BlockFailure {
    const char* name;
    std::int32_t create, set, free;
    const char* box;
    std::vector<std::string> calls;
    std::int32_t bind = 0;  // the code with which the hand-off's binding was refused
};
void PrintTo(const BlockFailure& c, std::ostream* os) { *os << c.name; }

class DriverBlockFailure : public DriverConversion, public ::testing::WithParamInterface<BlockFailure> {};

TEST_P(DriverBlockFailure, IsShownAndTheConversionGoesOn) {
    const BlockFailure& c = GetParam();
    shm->createResult = c.create;
    shm->setResult = c.set;
    shm->freeResult = c.free;
    shm->bindResult = c.bind;
    spooler->SetJobAt(1ms, kJob, JOB_STATUS_PRINTED);
    // The host name of a refused binding comes from CUPS_SERVER here.
    const bool serverSet = qEnvironmentVariableIsSet("CUPS_SERVER");
    const QByteArray savedServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "localhost:631");

    EXPECT_TRUE(Convert());
    if (serverSet) {
        qputenv("CUPS_SERVER", savedServer);
    } else {
        qunsetenv("CUPS_SERVER");
    }

    ASSERT_EQ(t.boxes->calls.size(), 1u);
    EXPECT_EQ(t.boxes->calls.front(), (BoxCall{kProgramTitle, QString::fromLatin1(c.box), true}));
    EXPECT_EQ(shm->calls, c.calls);
    EXPECT_EQ(EngineEntries(), std::vector<std::string>{"LxPdfToTiff"});
    EXPECT_FALSE(ctx.editor.reentry.PdfConverting);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, DriverBlockFailure,
    ::testing::Values(BlockFailure{"Create", 5, 0, 0, "Create Memory Error!->5", {"create", "set"}},
                      BlockFailure{"Set", 0, 9003, 0, "Set Memory Error!->9003", {"create", "set", "free"}},
                      BlockFailure{"Free", 0, 0, 22, "Free Memory Error!->22", {"create", "set", "free"}},
                      // The print engine could not bind the block to its job:
                      // the scheduler was reached by host name.
                      BlockFailure{"Bind", 0, 0, 0,
                                   "Set Memory Error!->9004: the print server is reached by host name "
                                   "(CUPS_SERVER), and the printer driver can only be used through the server's "
                                   "local socket; leave CUPS_SERVER unset or name that socket (such as "
                                   "/run/cups/cups.sock)",
                                   {"create", "set", "free"}, 9004}),
    [](const auto& info) { return std::string(info.param.name); });

// A PDF that has gone: the hand-off reports 1219 and fails; the block is
// released, nothing is watched, the result is false without a message of
// the route's own.
TEST_F(DriverConversion, AMissingPdfReleasesTheBlockAndFails) {
    QFile::remove(pdf);
    EXPECT_FALSE(Convert());
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1219});
    EXPECT_TRUE(t.engines->calls.empty());
    EXPECT_EQ(shm->live, 0);
    EXPECT_EQ(shm->calls.back(), "free");
    EXPECT_EQ(clock->Elapsed(), 0ms);
    EXPECT_FALSE(ctx.editor.reentry.PdfConverting);
    EXPECT_EQ(ctx.frmMain.window.MousePointer(), CursorCode::Default);
}

// An unexpected error: message 301 named after the route, the block
// released, the flag and the pointer back.
TEST_F(DriverConversion, AnUnexpectedErrorReleasesEverything) {
    shm->onSet = [] { throw RuntimeError{53, QStringLiteral("DLL 'TsComMem' が見つかりません。")}; };
    EXPECT_FALSE(Convert());
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts().front().endsWith(QStringLiteral(" ConvertTiffFromPDF")));
    EXPECT_EQ(shm->live, 0);
    EXPECT_TRUE(t.engines->calls.empty());
    EXPECT_FALSE(ctx.editor.reentry.PdfConverting);
    EXPECT_EQ(ctx.frmMain.window.MousePointer(), CursorCode::Default);
}

// A PDF the print engine refused to hand to the driver's queue (its message
// shown once, with the step's name) sends no job: the route does not wait
// for one, and TakeDriverPage neither takes a page nor tells the failure a
// second time. An accepted hand-off waits for its job as before.
struct HandOff {
    const char* name;
    std::int32_t engineResult;
    bool pageWritten;  // a page lies where the driver writes, as a stray job's would
    std::int32_t bind = 0;  // why the block's binding to the job was refused; 0: it was not
};
void PrintTo(const HandOff& c, std::ostream* os) { *os << c.name; }

class DriverHandOff : public DriverConversion, public ::testing::WithParamInterface<HandOff> {};

TEST_P(DriverHandOff, ARefusedPdfIsToldOnceAndNotWaitedFor) {
    const HandOff& c = GetParam();
    const bool refused = c.engineResult != 0;
    t.engines->result = c.engineResult;
    shm->bindResult = c.bind;
    spooler->SetJobAt(1ms, kJob, JOB_STATUS_PRINTING);
    spooler->SetJobAt(400ms, kJob, JOB_STATUS_PRINTED);
    const QString shown = t.WriteBytes(QStringLiteral("TEMP/dummy.tif"), "page on show");

    ASSERT_TRUE(Convert());

    if (refused) {
        EXPECT_EQ(clock->Elapsed(), 0ms);
        EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{c.engineResult});
        EXPECT_EQ(t.messages->Texts(), QStringList{QStringLiteral(" KickDllProc")});
    } else {
        EXPECT_GE(clock->Elapsed(), 400ms);
        EXPECT_TRUE(t.messages->calls.empty());
    }
    // A refused binding, the reason the engine gave up, is still told.
    EXPECT_EQ(t.boxes->calls.size(), c.bind != 0 ? 1u : 0u);
    EXPECT_TRUE(spooler->cancels.empty());
    EXPECT_EQ(shm->live, 0);
    EXPECT_EQ(shm->calls.back(), "free");
    EXPECT_FALSE(ctx.editor.reentry.PdfConverting);

    if (c.pageWritten) f.AddImage(QStringLiteral("TEMP/dummy.converting.tif"));
    bool usable = refused;
    ASSERT_TRUE(TakeDriverPage(ctx, shown, usable));
    EXPECT_EQ(usable, !refused && c.pageWritten);
    EXPECT_FALSE(QFileInfo::exists(t.Path(QStringLiteral("TEMP/dummy.converting.tif"))));
    if (refused) {
        EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{c.engineResult}) << "told once";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Results, DriverHandOff,
    ::testing::Values(HandOff{"Accepted", 0, true}, HandOff{"NoDriverQueue", 5012, false},
                      HandOff{"NotHandedOver", 1206, false}, HandOff{"PdfGone", 1219, false},
                      HandOff{"RefusedAndAStrayPageCame", 1206, true},
                      HandOff{"BindingRefused", 1206, false, 9004}),
    [](const auto& info) { return std::string(info.param.name); });

// After the conversion: the driver's page replaces "dummy.tif" only once it
// has passed the image check; otherwise message 1206 says why and the page
// on show keeps its file.
struct TakenPage {
    const char* name;
    QByteArray written;  // what the driver wrote ("image": a page; nothing: none)
    const char* failure;  // how the watch of the driver's job ended badly ("": well)
    bool usable;
    const char* reason;  // of message 1206 (none when usable)
};
void PrintTo(const TakenPage& c, std::ostream* os) { *os << c.name; }

class DriverPageTaking : public DriverConversion, public ::testing::WithParamInterface<TakenPage> {};

TEST_P(DriverPageTaking, ReplacesThePageOnShowOnlyWhenItPasses) {
    const TakenPage& c = GetParam();
    const QString shown = t.WriteBytes(QStringLiteral("TEMP/dummy.tif"), "page on show");
    const QString pending = t.Path(QStringLiteral("TEMP/dummy.converting.tif"));
    if (c.written == "image") {
        f.AddImage(QStringLiteral("TEMP/dummy.converting.tif"));
    } else if (!c.written.isEmpty()) {
        t.WriteBytes(QStringLiteral("TEMP/dummy.converting.tif"), c.written);
    }
    ctx.editor.pdf.DriverFailure = QString::fromUtf8(c.failure);

    bool usable = !c.usable;
    ASSERT_TRUE(TakeDriverPage(ctx, shown, usable));

    EXPECT_EQ(usable, c.usable);
    EXPECT_FALSE(QFileInfo::exists(pending));
    QFile file(shown);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll() == "page on show", !c.usable);
    if (c.usable) {
        EXPECT_TRUE(t.messages->calls.empty());
    } else {
        EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
        EXPECT_EQ(t.messages->Texts(), QStringList{QString::fromUtf8(c.reason)});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DriverPageTaking,
    ::testing::Values(TakenPage{"Written", "image", "", true, ""},
                      // The chosen PDF is there: what is missing is the
                      // conversion's page.
                      TakenPage{"NoPage", {}, "", false,
                                "PDF の変換に失敗しました。変換用のプリンタがページを書き出しませんでした。"},
                      TakenPage{"NotAnImage", "half a page", "", false, "ファイルフォーマットが不正です。"},
                      TakenPage{"QueueDidNotAnswer", {}, kQueueDidNotAnswer, false, kQueueDidNotAnswer},
                      TakenPage{"JobFailed", {}, "PDF の変換に失敗しました。変換用のプリンタのジョブがエラーで終わりました。",
                                false, "PDF の変換に失敗しました。変換用のプリンタのジョブがエラーで終わりました。"},
                      // A page written after the wait gave up is not taken.
                      TakenPage{"WrittenTooLate", "image", kQueueDidNotAnswer, false, kQueueDidNotAnswer}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pdfdriverconversiontest
