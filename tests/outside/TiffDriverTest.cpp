// The file-writing printer driver, run by a private CUPS scheduler as the
// backend of a queue of its own: it writes page 1 of a job where the shared
// block that the job's ticket names says, as the block's owner, only for
// the job that the block's holder bound to it, and nothing for any other
// job. The blocks are held by other processes, run as a second user where
// the machine lets the test make one.

#include "BlockHolder.h"
#include "CommonMemoryBlock.h"
#include "PrivateCupsServer.h"
#include "StandInPrintServer.h"
#include "TestPdf.h"
#include "ThrowawayUser.h"
#include "TiffDriver.h"
#include "TsComMem.h"
#include "platform/system/CupsConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLibrary>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cups/cups.h>
#include <cups/ipp.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <tiffio.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using velmora::testsupport::BlockHolder;
using velmora::testsupport::FileDigest;
using velmora::testsupport::PrivateCupsServer;
using velmora::testsupport::ThrowawayUser;

namespace {

constexpr const char* kQueue = "VelmoraTiff";
constexpr std::int32_t kDriverMessage = 1124;

// What a written TIFF holds.
struct TiffFacts {
    bool opened = false;
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0, unit = 0;
    float xres = 0, yres = 0;
    std::vector<std::uint8_t> rows;  // RGB, row after row
    std::uint8_t Grey(std::uint32_t x, std::uint32_t y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return static_cast<std::uint8_t>((rows[at] + rows[at + 1] + rows[at + 2]) / 3);
    }
};

TiffFacts ReadTiff(const QString& path) {
    TiffFacts f;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (tif == nullptr) return f;
    f.opened = true;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &f.height);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &f.bits);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &f.unit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &f.xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &f.yres);
    if (f.samples == 3 && f.bits == 8) {
        f.rows.resize(static_cast<std::size_t>(f.width) * f.height * 3);
        for (std::uint32_t y = 0; y < f.height; ++y) {
            if (TIFFReadScanline(tif, f.rows.data() + static_cast<std::size_t>(y) * f.width * 3, y, 0) != 1) {
                f.rows.clear();
                break;
            }
        }
    }
    TIFFClose(tif);
    return f;
}

// A block of the test process itself, released at the end of the test.
class OwnBlock {
public:
    OwnBlock() { created = TSLCreateCommonMemory(&handle) == 0; }
    ~OwnBlock() {
        if (created) TSLFreeCommonMemory(handle);
    }
    bool Announce(const QString& folder, const QByteArray& baseName) {
        return TSLSetCommonMemory(0, kDriverMessage, QFile::encodeName(folder).constData(), baseName.constData()) == 0;
    }
    std::int32_t handle = 0;
    bool created = false;
};

class TiffDriverQueue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<PrivateCupsServer>();
        QString error;
        if (!server_->Start(error) ||
            !server_->AddBackendQueue(QString::fromLatin1(kQueue), QStringLiteral(VELMORA_TIFF_BACKEND),
                                      QString::fromLatin1(tiffdriver::kScheme), error)) {
            startError_ = error;
            server_.reset();
        }
        user_ = std::make_unique<ThrowawayUser>();
    }
    static void TearDownTestSuite() {
        server_.reset();
        // The second user's folders for blocks go with the user.
        if (user_->Available()) {
            for (const char* base : {"/dev/shm", "/tmp"}) {
                QDir(QStringLiteral("%1/velmora-blocks-%2").arg(QLatin1String(base)).arg(user_->Uid())).removeRecursively();
            }
        }
        user_.reset();
    }

    void SetUp() override {
        // A test that needs the real scheduler fails with the reason when it
        // cannot have it.
        ASSERT_TRUE(server_) << "the private CUPS scheduler with the driver's queue did not start: "
                             << startError_.toStdString();
        if (!user_->Available()) std::printf("[ NOTE     ] one user only: %s\n", qPrintable(user_->Reason()));
        ASSERT_TRUE(out_.isValid());
        ASSERT_TRUE(user_->Give(out_.path()));
        ASSERT_TRUE(velmora::testsupport::WriteFile(pdf_, velmora::testsupport::SquarePdf()));
    }

    // The user whose blocks the tests announce: the second user, else the
    // test's own.
    static uid_t Owner() { return user_->Available() ? user_->Uid() : geteuid(); }
    static QString OwnerName() {
        return user_->Available() ? user_->Name() : QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    }

    // A block of the owner's that announces `base` in `folder` (the test's
    // output folder when empty).
    void Hold(BlockHolder& holder, const QByteArray& base, const QString& folder = QString(),
              const QProcessEnvironment& env = Environment()) {
        QString error;
        ASSERT_TRUE(holder.Start(QStringLiteral(BLOCK_HOLDER), (folder.isEmpty() ? out_.path() : folder) + u'/', base,
                                 *user_, error, env))
            << error.toStdString();
    }
    // The environment of the block's holder: no runtime folder, as for a
    // user without a session.
    static QProcessEnvironment Environment() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        return env;
    }

    // Submits `file` to the driver's queue with `ticket` (as `user` when
    // given); `holder` (when given) binds its block to the job before the
    // job's document is sent, as the announcing program does.
    std::optional<int> Submit(const QString& file, const QByteArray& ticket, BlockHolder* holder,
                              const QString& user = QString(), QMap<QByteArray, QByteArray> options = {}) {
        QString error;
        if (!ticket.isEmpty()) options.insert(TSL_TICKET_OPTION, ticket);
        std::function<bool(int, QString&)> bind;
        if (holder != nullptr) {
            bind = [holder, file](int jobId, QString& why) {
                return holder->Bind(jobId, server_->SocketPath(), FileDigest(file), why);
            };
        }
        const auto id = server_->PrintFile(file, error, QString::fromLatin1(kQueue), QStringLiteral("page"), user,
                                           options, bind);
        EXPECT_TRUE(id) << error.toStdString();
        return id;
    }
    int EndOf(const std::optional<int>& id) {
        if (!id) return 0;
        const auto result = server_->WaitForJobEnd(*id);
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        return result.state;
    }
    // Prints `file` to the driver's queue as `holder`'s job, with its
    // ticket, and waits for the job to end; its IPP state.
    int Print(const QString& file, BlockHolder& holder, const QString& user = QString()) {
        return EndOf(Submit(file, holder.Ticket(), &holder, user));
    }

    QStringList Written() const { return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden); }
    QString Out(const char* name) const { return out_.filePath(QString::fromLatin1(name)); }

    static inline std::unique_ptr<PrivateCupsServer> server_;
    static inline std::unique_ptr<ThrowawayUser> user_;
    static inline QString startError_;
    QTemporaryDir out_;
    QTemporaryDir in_;
    QString pdf_ = in_.filePath(QStringLiteral("square.pdf"));
};

// A job that carries the block's ticket gets its page, written as the
// block's owner whatever user the job names, readable by that user only.
TEST_F(TiffDriverQueue, WritesPageOneAsTheBlocksOwner) {
    BlockHolder holder;
    Hold(holder, "page");

    EXPECT_EQ(Print(pdf_, holder, QStringLiteral("root")), IPP_JSTATE_COMPLETED)
        << server_->LogTail().toStdString();

    // The one file, whole, nothing left beside it.
    EXPECT_EQ(Written(), QStringList{QStringLiteral("page.tif")});
    const QString tiff = Out("page.tif");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(tiff).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, Owner()) << "written as the block's owner";
    EXPECT_EQ(st.st_gid, getpwuid(Owner())->pw_gid) << "with the owner's own group";
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const TiffFacts f = ReadTiff(tiff);
    ASSERT_TRUE(f.opened);
    // The 595 x 842 point page at the 288 dpi the editor gives an A4 page
    // (4 pixels a point), 24-bit, with its resolution in inches.
    EXPECT_EQ(f.width, 2380u);
    EXPECT_EQ(f.height, 3368u);
    EXPECT_EQ(f.samples, 3);
    EXPECT_EQ(f.bits, 8);
    EXPECT_EQ(f.unit, RESUNIT_INCH);
    EXPECT_FLOAT_EQ(f.xres, 288.0f);
    EXPECT_FLOAT_EQ(f.yres, 288.0f);
    ASSERT_FALSE(f.rows.empty());
    // Page 1 itself, the right way up: the square near the top left is
    // black, the page around it white.
    EXPECT_LT(f.Grey(576, 680), 30);
    EXPECT_GT(f.Grey(576, 2000), 225);
    EXPECT_GT(f.Grey(1500, 680), 225);
    EXPECT_TRUE(holder.Release());
}

// A job that the block's holder did not submit, or whose page cannot be
// rendered, writes nothing and ends failed; the queue stays usable.
enum class Binding {
    ThisJob,                // the holder binds the job, as it should
    None,                   // the holder binds no job
    AnotherJob,             // the holder binds another job id
    AnotherDocument,        // the holder binds the job for a document it does not send
    ThisJobThenHolderEnds,  // bound, then the holder ends before the job runs
};
struct RefusedJob {
    const char* name;
    // The options of the job, from the holder's ticket.
    std::function<QByteArray(const QByteArray& ticket)> ticket;
    Binding binding;
    QByteArray pdf;     // the document (the square page when empty)
};
void PrintTo(const RefusedJob& c, std::ostream* os) { *os << c.name; }

class TiffDriverRefusal : public TiffDriverQueue, public ::testing::WithParamInterface<RefusedJob> {};

TEST_P(TiffDriverRefusal, WritesNothingAndTheJobEndsFailed) {
    const RefusedJob& c = GetParam();
    BlockHolder holder;
    Hold(holder, "page");
    const QByteArray ticket = c.ticket(holder.Ticket());
    QString file = pdf_;
    if (!c.pdf.isEmpty()) {
        file = in_.filePath(QStringLiteral("job.pdf"));
        ASSERT_TRUE(velmora::testsupport::WriteFile(file, c.pdf));
    }

    // Submitted in the name of the block's owner, as anyone can.
    const auto started = std::chrono::steady_clock::now();
    QString error;
    const QString scheduler = server_->SocketPath();
    const QByteArray digest = FileDigest(file);
    const std::function<bool(int, QString&)> bind = [&](int jobId, QString& why) {
        switch (c.binding) {
            case Binding::ThisJob: return holder.Bind(jobId, scheduler, digest, why);
            case Binding::None: return true;
            case Binding::AnotherJob: return holder.Bind(jobId + 1000, scheduler, digest, why);
            case Binding::AnotherDocument:
                return holder.Bind(jobId, scheduler, QCryptographicHash::hash("another page", QCryptographicHash::Sha256),
                                   why);
            case Binding::ThisJobThenHolderEnds:
                if (!holder.Bind(jobId, scheduler, digest, why)) return false;
                holder.Kill();
                return true;
        }
        return false;
    };
    QMap<QByteArray, QByteArray> options;
    if (!ticket.isEmpty()) options.insert(TSL_TICKET_OPTION, ticket);
    const auto id = server_->PrintFile(file, error, QString::fromLatin1(kQueue), QStringLiteral("page"), OwnerName(),
                                       options, bind);
    ASSERT_TRUE(id) << error.toStdString();
    EXPECT_EQ(EndOf(id), IPP_JSTATE_ABORTED) << server_->LogTail().toStdString();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_TRUE(Written().isEmpty()) << Written().join(u' ').toStdString();

    // The queue still takes the next job of a holder.
    BlockHolder next;
    Hold(next, "after");
    EXPECT_EQ(Print(pdf_, next), IPP_JSTATE_COMPLETED) << server_->LogTail().toStdString();
    EXPECT_TRUE(QFileInfo::exists(Out("after.tif")));
}

QByteArray SpoilToken(QByteArray ticket) {
    ticket[0] = ticket[0] == '0' ? '1' : '0';
    return ticket;
}

QByteArray SameTicket(const QByteArray& ticket) { return ticket; }

INSTANTIATE_TEST_SUITE_P(
    Jobs, TiffDriverRefusal,
    ::testing::Values(
        RefusedJob{"NoTicket", [](const QByteArray&) { return QByteArray(); }, Binding::ThisJob, {}},
        RefusedJob{"AWrongToken", SpoilToken, Binding::ThisJob, {}},
        RefusedJob{"ATicketWithoutItsToken", [](const QByteArray& t) { return t.mid(t.indexOf(':') + 1); },
                   Binding::ThisJob, {}},
        RefusedJob{"TheHolderHasEnded", SameTicket, Binding::ThisJobThenHolderEnds, {}},
        // The right ticket is not enough: the job must be the one its
        // holder bound.
        RefusedJob{"NotBoundToAJob", SameTicket, Binding::None, {}},
        RefusedJob{"BoundToAnotherJob", SameTicket, Binding::AnotherJob, {}},
        // Where the scheduler takes the owner's name from the request, anyone
        // can send a document into the owner's job: the document must be the
        // one the holder sends.
        RefusedJob{"BoundForAnotherDocument", SameTicket, Binding::AnotherDocument, {}},
        RefusedJob{"NotAPdf", SameTicket, Binding::ThisJob, "not a PDF at all\n"},
        // 200 inches square: at the 36 dpi of the largest sheets still
        // 7200 x 7200 pixels, more than the driver renders.
        RefusedJob{"APageOf14400Points", SameTicket, Binding::ThisJob,
                   velmora::testsupport::OnePagePdf("0 0 0 rg 72 72 144 144 re f", 14400, 14400)}),
    [](const auto& info) { return std::string(info.param.name); });

// The ticket travels as a job option, and the scheduler shows job options
// to every local user. Another user who reads it while the announcing job
// is held, and submits a page of their own with it ahead of that job, gets
// nothing written; the announcing job still writes its own page.
TEST_F(TiffDriverQueue, ATicketReadFromTheJobListWritesNothingForAnotherJob) {
    BlockHolder holder;
    Hold(holder, "victim");
    QString error;
    ASSERT_TRUE(server_->SetQueueEnabled(QString::fromLatin1(kQueue), false, error)) << error.toStdString();
    struct Resume {
        ~Resume() {
            QString ignored;
            server_->SetQueueEnabled(QString::fromLatin1(kQueue), true, ignored);
        }
    } resume;
    const auto victim = Submit(pdf_, holder.Ticket(), &holder, OwnerName());
    ASSERT_TRUE(victim);

    // What any local user sees of the held job.
    const QMap<QByteArray, QByteArray> listed = server_->ListedJobAttributes(*victim, QStringLiteral("intruder"), error);
    const QByteArray seen = listed.value(TSL_TICKET_OPTION);
    ASSERT_EQ(seen, holder.Ticket()) << "the job list hides the ticket; " << error.toStdString();

    // A black page with that ticket, put first in the queue.
    const QString black = in_.filePath(QStringLiteral("black.pdf"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(black, velmora::testsupport::OnePagePdf("0 0 0 rg 0 0 595 842 re f")));
    const auto intruder =
        Submit(black, seen, nullptr, QStringLiteral("intruder"), {{"job-priority", "100"}});
    ASSERT_TRUE(intruder);
    ASSERT_TRUE(server_->SetQueueEnabled(QString::fromLatin1(kQueue), true, error)) << error.toStdString();

    EXPECT_EQ(EndOf(intruder), IPP_JSTATE_ABORTED) << server_->LogTail().toStdString();
    EXPECT_EQ(EndOf(victim), IPP_JSTATE_COMPLETED) << server_->LogTail().toStdString();
    EXPECT_EQ(Written(), QStringList{QStringLiteral("victim.tif")});
    const TiffFacts f = ReadTiff(Out("victim.tif"));
    ASSERT_FALSE(f.rows.empty());
    EXPECT_LT(f.Grey(576, 680), 30) << "the square of the announcing job's page";
    EXPECT_GT(f.Grey(576, 2000), 225) << "white where the other job's page is black";
    EXPECT_TRUE(holder.Release());
}

// The ticket is anyone's to write, and the driver runs as root: another
// user's ticket that names no block, whatever its path names (a file only
// root may read, nothing, a folder, a link, a way through "..", a path of a
// block's form), gets the same words and the same end from the driver, and
// the same message where every user sees it (lpstat -l -p), so that no one
// learns what exists where they cannot look.
TEST_F(TiffDriverQueue, ATicketNamingNoBlockIsToldAlikeWhateverItsPathNames) {
    QTemporaryDir closed;
    QTemporaryDir open;
    ASSERT_TRUE(closed.isValid() && open.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(closed.path()).constData(), 0700), 0);
    ASSERT_EQ(chmod(QFile::encodeName(open.path()).constData(), 0755), 0);
    const std::string secret = QFile::encodeName(closed.filePath(QStringLiteral("secret"))).toStdString();
    ASSERT_TRUE(velmora::testsupport::WriteFile(QString::fromStdString(secret), "only its owner reads this"));
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    const std::string link = QFile::encodeName(open.filePath(QStringLiteral("link"))).toStdString();
    ASSERT_EQ(symlink(secret.c_str(), link.c_str()), 0);
    // A folder of the blocks' form of the test's own, with a link named as a
    // block that leads to the secret.
    std::string blocks = tscommem::SharedBlockFolder("/dev/shm", geteuid()) + "-XXXXXX";
    ASSERT_NE(mkdtemp(blocks.data()), nullptr);
    struct Remove {
        std::string folder;
        ~Remove() { QDir(QString::fromStdString(folder)).removeRecursively(); }
    } removeBlocks{blocks};
    ASSERT_EQ(symlink(secret.c_str(), (blocks + "/block-1-LnkLnk").c_str()), 0);

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"a file only its owner reads", secret},
        {"nothing", QFile::encodeName(closed.filePath(QStringLiteral("missing"))).toStdString()},
        {"a folder", QFile::encodeName(closed.path()).toStdString()},
        {"a link", link},
        {"a way through ..", tscommem::SharedBlockFolder("/dev/shm", Owner()) + "/../../.." + secret},
        {"a system file", "/etc/shadow"},
        {"no block at a block's path", tscommem::SharedBlockFolder("/dev/shm", Owner()) + "/block-1-AbC123"},
        {"a link at a block's path", blocks + "/block-1-LnkLnk"},
    };
    const QString said = QStringLiteral("the job's ticket names no output file announced for it; nothing written");
    const QString someone = user_->Available() ? user_->Name() : QStringLiteral("intruder");
    for (const auto& c : cases) {
        const QByteArray ticket = "00112233445566778899aabbccddeeff:" + QByteArray::fromStdString(c.path);
        // The driver as its scheduler starts it.
        QProcess driver;
        driver.start(QStringLiteral(VELMORA_TIFF_BACKEND),
                     {QStringLiteral("41"), someone, QStringLiteral("page"), QStringLiteral("1"),
                      QStringLiteral(TSL_TICKET_OPTION "=") + QString::fromLatin1(ticket), pdf_});
        ASSERT_TRUE(driver.waitForFinished(20000)) << c.name;
        EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(driver.exitCode(), 1) << c.name << " (CUPS_BACKEND_FAILED)";
        EXPECT_EQ(QString::fromLocal8Bit(driver.readAllStandardError()).toStdString(),
                  (QStringLiteral("ERROR: ") + said + u'\n').toStdString())
            << c.name;

        // The same ticket on the queue, from another user.
        const auto id = Submit(pdf_, ticket, nullptr, someone);
        ASSERT_TRUE(id) << c.name;
        EXPECT_EQ(EndOf(id), IPP_JSTATE_ABORTED) << c.name << ": " << server_->LogTail().toStdString();
        QProcess lpstat;
        if (const auto takeOn = user_->TakeOn()) lpstat.setChildProcessModifier(takeOn);
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-p"), QString::fromLatin1(kQueue)});
        ASSERT_TRUE(lpstat.waitForFinished(20000)) << c.name;
        const QStringList shown = QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(u'\n');
        ASSERT_GE(shown.size(), 2) << c.name << ": " << shown.join(u'\n').toStdString();
        EXPECT_EQ(shown[1].trimmed().toStdString(), said.toStdString()) << c.name << ": " << shown.join(u'\n').toStdString();
    }
    EXPECT_TRUE(Written().isEmpty()) << Written().join(u' ').toStdString();
}

// The block is bound to the scheduler on whose socket the job was created,
// as that socket's listener names it: not to whatever the name the program
// was given leads to when it binds. Here the name is a link, turned to
// another socket between the job's creation and the binding; the job is
// still the one its scheduler runs, and its page is written.
TEST_F(TiffDriverQueue, TheBlockIsBoundToTheSocketTheJobWasCreatedOn) {
    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const QByteArray name = QFile::encodeName(links.filePath(QStringLiteral("cups.sock")));
    ASSERT_EQ(symlink(QFile::encodeName(server_->SocketPath()).constData(), name.constData()), 0);
    const std::string otherPath = QFile::encodeName(links.filePath(QStringLiteral("other.sock"))).toStdString();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, otherPath.c_str(), otherPath.size() + 1);
    const int other = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(other, 0);
    ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(other, 1), 0);

    OwnBlock block;
    ASSERT_TRUE(block.created && block.Announce(out_.path() + u'/', "page"));
    char ticket[TSL_TICKET_BYTES];
    ASSERT_EQ(TSLGetCommonMemoryTicket(ticket, sizeof ticket), 0);
    std::int32_t bound = -1;
    {
        const velmora::testsupport::CupsServerScope throughTheLink(name);
        CupsWaitLimit limit(std::chrono::seconds(20));
        limit.Start();
        const CupsSubmission submitted = SubmitFileToCups(
            kQueue, pdf_, "page", {{TSL_TICKET_OPTION, QByteArray(ticket)}},
            [&](const CreatedJob& job, QString&) {
                EXPECT_EQ(unlink(name.constData()), 0);
                EXPECT_EQ(symlink(otherPath.c_str(), name.constData()), 0);
                bound = TSLSetCommonMemoryJob(job.id, job.scheduler.constData(),
                                              reinterpret_cast<const unsigned char*>(job.documentDigest.constData()));
                return true;
            },
            limit);
        ASSERT_TRUE(submitted.submitted) << submitted.error.toStdString();
        EXPECT_EQ(bound, 0);
        EXPECT_EQ(EndOf(submitted.jobId), IPP_JSTATE_COMPLETED) << server_->LogTail().toStdString();
    }
    close(other);
    EXPECT_EQ(Written(), QStringList{QStringLiteral("page.tif")});
}

// The id of a job created on `server`'s driver queue and cancelled before
// it had a document: so the scheduler's next job has the id after it.
int FillerJob(PrivateCupsServer& server, const QString& pdf) {
    int created = 0;
    QString error;
    server.PrintFile(pdf, error, QString::fromLatin1(kQueue), QStringLiteral("filler"), QString(), {},
                     [&created](int jobId, QString& why) {
                         created = jobId;
                         why = QStringLiteral("a filler");
                         return false;
                     });
    EXPECT_GT(created, 0) << error.toStdString();
    return created;
}

// On a machine with a second root-run scheduler that runs the driver, a job
// there that reaches the number of the owner's job, carrying the owner's
// ticket read from the job list, is another job: it writes nothing, whether
// it brings a page of its own or the owner's very document, and the owner's
// job then writes its page.
TEST_F(TiffDriverQueue, AJobOfTheSameNumberOnAnotherSchedulerWritesNothing) {
    PrivateCupsServer other;
    QString error;
    ASSERT_TRUE(other.Start(error) && other.AddBackendQueue(QString::fromLatin1(kQueue),
                                                            QStringLiteral(VELMORA_TIFF_BACKEND),
                                                            QString::fromLatin1(tiffdriver::kScheme), error))
        << "the second scheduler did not start: " << error.toStdString();
    const QString black = in_.filePath(QStringLiteral("black.pdf"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(black, velmora::testsupport::OnePagePdf("0 0 0 rg 0 0 595 842 re f")));
    struct Resume {
        ~Resume() {
            QString ignored;
            server_->SetQueueEnabled(QString::fromLatin1(kQueue), true, ignored);
        }
    } resume;

    const struct {
        const char* name;
        QString document;  // what the other scheduler's job prints
    } cases[] = {
        {"the owner's own document", pdf_},
        {"a page of its own", black},
    };
    for (const auto& c : cases) {
        BlockHolder holder;
        ASSERT_NO_FATAL_FAILURE(Hold(holder, "page"));
        // Both schedulers' next job gets the same number.
        int mine = FillerJob(*server_, pdf_);
        int theirs = FillerJob(other, pdf_);
        while (mine > 0 && theirs > 0 && mine != theirs) {
            if (mine < theirs) {
                mine = FillerJob(*server_, pdf_);
            } else {
                theirs = FillerJob(other, pdf_);
            }
        }
        ASSERT_TRUE(mine > 0 && mine == theirs) << c.name;

        ASSERT_TRUE(server_->SetQueueEnabled(QString::fromLatin1(kQueue), false, error)) << error.toStdString();
        const auto victim = Submit(pdf_, holder.Ticket(), &holder, OwnerName());
        ASSERT_TRUE(victim) << c.name;
        const QByteArray seen =
            server_->ListedJobAttributes(*victim, QStringLiteral("intruder"), error).value(TSL_TICKET_OPTION);
        ASSERT_EQ(seen, holder.Ticket()) << c.name << ": " << error.toStdString();
        const auto intruder = other.PrintFile(c.document, error, QString::fromLatin1(kQueue), QStringLiteral("page"),
                                              QStringLiteral("intruder"), {{TSL_TICKET_OPTION, seen}});
        ASSERT_TRUE(intruder) << c.name << ": " << error.toStdString();
        ASSERT_EQ(*intruder, *victim) << c.name << ": the numbers did not meet";

        EXPECT_EQ(other.WaitForJobEnd(*intruder).state, IPP_JSTATE_ABORTED) << c.name << ": " << other.LogTail().toStdString();
        EXPECT_TRUE(Written().isEmpty()) << c.name << ": " << Written().join(u' ').toStdString();
        ASSERT_TRUE(server_->SetQueueEnabled(QString::fromLatin1(kQueue), true, error)) << error.toStdString();
        EXPECT_EQ(EndOf(victim), IPP_JSTATE_COMPLETED) << c.name << ": " << server_->LogTail().toStdString();
        EXPECT_EQ(Written(), QStringList{QStringLiteral("page.tif")}) << c.name;
        const TiffFacts f = ReadTiff(Out("page.tif"));
        ASSERT_FALSE(f.rows.empty()) << c.name;
        EXPECT_LT(f.Grey(576, 680), 30) << c.name << ": the square of the owner's page";
        EXPECT_GT(f.Grey(576, 2000), 225) << c.name << ": white where the other page is black";
        EXPECT_TRUE(holder.Release()) << c.name;
        QFile::remove(Out("page.tif"));
    }
}

// A ticket is good for one job: seen in the queue, it cannot be used for a
// second page.
TEST_F(TiffDriverQueue, ATicketIsGoodForOneJob) {
    BlockHolder holder;
    Hold(holder, "page");
    ASSERT_EQ(Print(pdf_, holder), IPP_JSTATE_COMPLETED) << server_->LogTail().toStdString();
    ASSERT_TRUE(QFile::remove(Out("page.tif")));
    // The holder binds its block once: a second job of its own gets nothing.
    EXPECT_EQ(EndOf(Submit(pdf_, holder.Ticket(), nullptr)), IPP_JSTATE_ABORTED);
    EXPECT_TRUE(Written().isEmpty()) << Written().join(u' ').toStdString();
}

// Two conversions of one user at once: each block names its own file, and
// each file gets its own job's page.
TEST_F(TiffDriverQueue, TwoConversionsAtOnceEachGetTheirOwnPage) {
    const QString a3 = in_.filePath(QStringLiteral("a3.pdf"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(a3, velmora::testsupport::OnePagePdf("", 842, 1191)));
    BlockHolder first;
    BlockHolder second;
    Hold(first, "first");
    Hold(second, "second");

    const auto a = Submit(pdf_, first.Ticket(), &first);
    const auto b = Submit(a3, second.Ticket(), &second);
    EXPECT_EQ(EndOf(a), IPP_JSTATE_COMPLETED) << server_->LogTail().toStdString();
    EXPECT_EQ(EndOf(b), IPP_JSTATE_COMPLETED) << server_->LogTail().toStdString();
    EXPECT_TRUE(first.Release());
    EXPECT_TRUE(second.Release());

    // The A4 page at 288 dpi, the A3 page at 216 dpi.
    const TiffFacts one = ReadTiff(Out("first.tif"));
    const TiffFacts two = ReadTiff(Out("second.tif"));
    EXPECT_EQ(std::make_pair(one.width, one.height), std::make_pair(2380u, 3368u));
    EXPECT_EQ(std::make_pair(two.width, two.height), std::make_pair(2526u, 3573u));
}

// Another user who takes the name of the owner's folder for blocks first
// does not stop the owner's conversion: the block goes to a new folder of
// the owner's own.
TEST_F(TiffDriverQueue, ASquattedFolderNameDoesNotStopTheConversion) {
    QStringList squatted;
    QProcessEnvironment env = Environment();
    QTemporaryDir open;
    if (user_->Available()) {
        for (const QString& base : {QStringLiteral("/dev/shm"), QStringLiteral("/tmp")}) {
            // The owner's earlier tests made the folder: it goes first.
            const QString folder = base + QStringLiteral("/velmora-blocks-%1").arg(user_->Uid());
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkdir(folder)) << folder.toStdString();
            chmod(QFile::encodeName(folder).constData(), 0777);
            squatted << folder;
        }
    } else {
        // One user only: no one else can take the folder's name. Said, and
        // not taken for checked; the runtime folder is one that others
        // could create in, which is not used either.
        std::printf("[ NOTE     ] a folder name taken by another user not checked: %s\n",
                    qPrintable(user_->Reason()));
        RecordProperty("not_checked", user_->Reason().toStdString());
        ASSERT_TRUE(open.isValid());
        chmod(QFile::encodeName(open.path()).constData(), 0777);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), open.path());
        squatted << open.path();
    }

    BlockHolder holder;
    Hold(holder, "page", QString(), env);
    const QByteArray path = holder.Ticket().mid(holder.Ticket().indexOf(':') + 1);
    for (const QString& folder : squatted) {
        EXPECT_FALSE(path.startsWith(QFile::encodeName(folder) + '/')) << path.toStdString();
    }
    EXPECT_EQ(Print(pdf_, holder), IPP_JSTATE_COMPLETED) << server_->LogTail().toStdString();
    EXPECT_TRUE(QFileInfo::exists(Out("page.tif")));
    EXPECT_TRUE(holder.Release());
    // The block's own folder goes with it.
    if (user_->Available()) {
        EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(path.left(path.lastIndexOf('/')))));
    }
    for (const QString& folder : squatted) QDir(folder).removeRecursively();
}

// A writer that was killed left its temporary files; the next conversion
// for the same name removes those of a writer that is gone, and leaves a
// running writer's and those of other names.
TEST_F(TiffDriverQueue, TemporaryFilesOfKilledWritersAreRemoved) {
    const char* const kStale = "page.tif.AbC123.part";
    const char* const kRunning = "page.tif.Kept12.part";
    const char* const kOther = "other.tif.Qwe123.part";
    for (const char* name : {kStale, kRunning, kOther}) {
        ASSERT_TRUE(velmora::testsupport::WriteFile(Out(name), "half a page"));
        ASSERT_TRUE(user_->Give(Out(name)));
    }
    const int running = open(QFile::encodeName(Out(kRunning)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX), 0);

    BlockHolder holder;
    Hold(holder, "page");
    EXPECT_EQ(Print(pdf_, holder), IPP_JSTATE_COMPLETED) << server_->LogTail().toStdString();
    close(running);

    QStringList expected{QString::fromLatin1(kOther), QStringLiteral("page.tif"), QString::fromLatin1(kRunning)};
    expected.sort();
    EXPECT_EQ(Written(), expected);
}

// The print engine's hand-off to the driver's queue: the queue is the one
// "DrvNameTessaline" of the work folder's "PrintInfo.ini" names; the job
// carries the ticket of the block the calling process made last; the answer
// is 0 once the scheduler has the job, else the number of the message that
// says why not (5012 for a queue that is not there or refuses jobs).
struct HandOffCase {
    const char* name;
    const char* printInfo;  // nullptr: no "PrintInfo.ini"
    bool pdfExists;
    bool withBlock;         // the calling process has announced "handoff"
    std::int32_t answer;
    bool jobOnQueue;
    bool queueRefusesJobs = false;
};

class LxPdfToTiffHandOff : public TiffDriverQueue, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(LxPdfToTiffHandOff, AnswersAsTheQueueTakesTheJob) {
    const HandOffCase& c = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString registry = work.filePath(QStringLiteral("registry.ini"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(
        registry, "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + QFile::encodeName(work.path()) + "\r\n"));
    if (c.printInfo) {
        ASSERT_TRUE(velmora::testsupport::WriteFile(work.filePath(QStringLiteral("PrintInfo.ini")), c.printInfo));
    }
    setenv("VELMORA_REGISTRY", QFile::encodeName(registry).constData(), 1);
    std::optional<OwnBlock> block;
    if (c.withBlock) {
        block.emplace();
        ASSERT_TRUE(block->created);
        ASSERT_TRUE(block->Announce(out_.path() + u'/', "handoff"));
    }
    QLibrary engine(QStringLiteral(LX_LIBRARY_DIR "/libLxPrintImage"));
    using Entry = std::int32_t (*)(const char*, const char*);
    const auto lxPdfToTiff = reinterpret_cast<Entry>(engine.resolve("LxPdfToTiff"));
    ASSERT_NE(lxPdfToTiff, nullptr) << engine.errorString().toStdString();

    QString error;
    if (c.queueRefusesJobs) {
        ASSERT_TRUE(server_->SetQueueAccepting(QString::fromLatin1(kQueue), false, error)) << error.toStdString();
    }
    const QList<int> before = server_->AllJobIds(error);
    const QString file = c.pdfExists ? pdf_ : in_.filePath(QStringLiteral("gone.pdf"));
    EXPECT_EQ(lxPdfToTiff(QFile::encodeName(file).constData(), ""), c.answer);
    unsetenv("VELMORA_REGISTRY");
    if (c.queueRefusesJobs) {
        EXPECT_TRUE(server_->SetQueueAccepting(QString::fromLatin1(kQueue), true, error)) << error.toStdString();
    }

    const QList<int> after = server_->AllJobIds(error);
    EXPECT_EQ(after.size(), before.size() + (c.jobOnQueue ? 1 : 0));
    if (c.jobOnQueue && after.size() > before.size()) {
        // Without a block the driver ends the job without a page.
        EXPECT_EQ(server_->WaitForJobEnd(after.back()).state, c.withBlock ? IPP_JSTATE_COMPLETED : IPP_JSTATE_ABORTED)
            << server_->LogTail().toStdString();
        EXPECT_EQ(QFileInfo::exists(Out("handoff.tif")), c.withBlock);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, LxPdfToTiffHandOff,
    ::testing::Values(
        HandOffCase{"SubmittedWithTheTicket", "[Print]\r\nDrvNameTessaline=VelmoraTiff\r\n", true, true, 0, true},
        HandOffCase{"SubmittedWithoutABlock", "[Print]\r\nDrvNameTessaline=VelmoraTiff\r\n", true, false, 0, true},
        HandOffCase{"PdfMissing", "[Print]\r\nDrvNameTessaline=VelmoraTiff\r\n", false, true, 1219, false},
        HandOffCase{"QueueNotThere", "[Print]\r\nDrvNameTessaline=NoSuchQueue\r\n", true, true, 5012, false},
        HandOffCase{"QueueRefusesJobs", "[Print]\r\nDrvNameTessaline=VelmoraTiff\r\n", true, true, 5012, false, true},
        HandOffCase{"NoPrintInfo", nullptr, true, false, 5012, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The print engine's hand-off, bound from its library, on a work folder of
// its own whose print settings name the driver's queue "Q", with a one-page
// PDF to hand off; the registry names the folder while the object lives.
struct HandOffOnQueueQ {
    using Entry = std::int32_t (*)(const char*, const char*);
    QTemporaryDir work;
    QString pdf;
    QLibrary engine{QStringLiteral(LX_LIBRARY_DIR "/libLxPrintImage")};
    Entry lxPdfToTiff = nullptr;

    void Prepare() {
        ASSERT_TRUE(work.isValid());
        const QString registry = work.filePath(QStringLiteral("registry.ini"));
        ASSERT_TRUE(velmora::testsupport::WriteFile(
            registry,
            "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + QFile::encodeName(work.path()) + "\r\n"));
        ASSERT_TRUE(velmora::testsupport::WriteFile(work.filePath(QStringLiteral("PrintInfo.ini")),
                                                    "[Print]\r\nDrvNameTessaline=Q\r\n"));
        pdf = work.filePath(QStringLiteral("page.pdf"));
        ASSERT_TRUE(velmora::testsupport::WriteFile(pdf, velmora::testsupport::SquarePdf()));
        setenv("VELMORA_REGISTRY", QFile::encodeName(registry).constData(), 1);
        lxPdfToTiff = reinterpret_cast<Entry>(engine.resolve("LxPdfToTiff"));
        ASSERT_NE(lxPdfToTiff, nullptr) << engine.errorString().toStdString();
    }
    ~HandOffOnQueueQ() { unsetenv("VELMORA_REGISTRY"); }
};

// The print engine's hand-off on a print server that cannot be reached or
// that answers one of its requests (the look-up of the queue, the creation
// of the job, its document) with what cannot be taken or with a refusal
// that says nothing of the queue: the server is named, as one that cannot
// be reached (5013) or that did not answer readably (5014), never as a
// driver's queue that is not installed (5012) nor as an image that cannot
// be used. Only the server's "not found" is a queue that is not there. A job
// the server made is not left waiting for its document: it is cancelled,
// also when the answer to its creation did not name it.
TEST(LxPdfToTiffOnAStandInServer, AServerThatCannotBeReachedOrReadIsNamed) {
    using Answer = velmora::testsupport::StandInPrintServer::Answer;
    const struct {
        const char* name;
        bool serverThere;
        int operation;
        Answer answer;
        std::int32_t expected;
        const char* left;  // the queue's job afterwards
    } cases[] = {
        {"every answer proper", true, IPP_OP_GET_PRINTER_ATTRIBUTES, Answer::Proper, 0,
         "job 5: pending, with its document"},
        {"no server", false, 0, Answer::Proper, 5013, "none"},
        {"the look-up answered with garbage", true, IPP_OP_GET_PRINTER_ATTRIBUTES, Answer::Garbage, 5014, "none"},
        {"the look-up cut short", true, IPP_OP_GET_PRINTER_ATTRIBUTES, Answer::CutShort, 5014, "none"},
        {"the look-up answered empty", true, IPP_OP_GET_PRINTER_ATTRIBUTES, Answer::EmptySuccess, 5014, "none"},
        {"the look-up forbidden", true, IPP_OP_GET_PRINTER_ATTRIBUTES, Answer::Forbidden, 5014, "none"},
        {"the look-up not authorized", true, IPP_OP_GET_PRINTER_ATTRIBUTES, Answer::NotAuthorized, 5014, "none"},
        {"the look-up an internal error", true, IPP_OP_GET_PRINTER_ATTRIBUTES, Answer::IppRefusal, 5014, "none"},
        {"the look-up HTTP 403", true, IPP_OP_GET_PRINTER_ATTRIBUTES, Answer::HttpForbidden, 5014, "none"},
        {"the look-up HTTP 500", true, IPP_OP_GET_PRINTER_ATTRIBUTES, Answer::HttpRefusal, 5014, "none"},
        {"the look-up not found", true, IPP_OP_GET_PRINTER_ATTRIBUTES, Answer::NotFound, 5012, "none"},
        {"the job's creation answered with garbage", true, IPP_OP_CREATE_JOB, Answer::Garbage, 5014,
         "job 5: canceled, without a document"},
        {"the job's creation answered empty", true, IPP_OP_CREATE_JOB, Answer::EmptySuccess, 5014,
         "job 5: canceled, without a document"},
        {"the job's creation cut short", true, IPP_OP_CREATE_JOB, Answer::CutShort, 5014,
         "job 5: canceled, without a document"},
        {"the document answered with garbage", true, IPP_OP_SEND_DOCUMENT, Answer::Garbage, 5014,
         "job 5: canceled, with its document"},
        {"the document's answer cut short", true, IPP_OP_SEND_DOCUMENT, Answer::CutShort, 5014,
         "job 5: canceled, with its document"},
        {"the document answered without the job", true, IPP_OP_SEND_DOCUMENT, Answer::EmptySuccess, 5014,
         "job 5: canceled, without a document"},
    };
    HandOffOnQueueQ handOff;
    ASSERT_NO_FATAL_FAILURE(handOff.Prepare());
    const QString pdf = handOff.pdf;
    const auto lxPdfToTiff = handOff.lxPdfToTiff;
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        velmora::testsupport::StandInPrintServer server;
        const QString socket = dir.filePath(QStringLiteral("cups.sock"));
        QString error;
        server.RemoveJob();
        if (c.serverThere) {
            ASSERT_TRUE(server.Start(socket, error)) << error.toStdString();
            server.AnswerFrom(c.operation, 1, c.answer);
        }
        const velmora::testsupport::CupsServerScope toTheStandIn(QFile::encodeName(socket));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(lxPdfToTiff(QFile::encodeName(pdf).constData(), ""), c.expected) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
        if (c.serverThere && c.operation != IPP_OP_GET_PRINTER_ATTRIBUTES) {
            EXPECT_EQ(server.Requests(c.operation), 1) << c.name;
        }
        EXPECT_EQ(server.JobInQueue().toStdString(), c.left) << c.name;
    }
}

// The print engine's hand-off on a print server whose answer's head never
// ends (a header line every 10 ms, or a byte every 90 ms), or that answers
// 401 with a body that never ends and, asked again with the client's
// credentials, with a head that never ends, at each of the hand-off's
// requests (the look-up of the queue, the job's creation, its document): the
// hand-off gives up once its limit of a minute has run out, within a second,
// and names a server that did not answer in time (5014). The cases run side
// by side, each on a stand-in of its own.
TEST(LxPdfToTiffOnAStandInServer, AnAnswerWhoseHeadNeverEndsIsGivenUpAtTheLimit) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kLimit = std::chrono::seconds(60);
    const struct {
        const char* name;
        int operation;
    } requests[] = {
        {"the look-up", IPP_OP_GET_PRINTER_ATTRIBUTES},
        {"the job's creation", IPP_OP_CREATE_JOB},
        {"the job's document", IPP_OP_SEND_DOCUMENT},
    };
    HandOffOnQueueQ handOff;
    ASSERT_NO_FATAL_FAILURE(handOff.Prepare());
    const QString pdf = handOff.pdf;
    const auto lxPdfToTiff = handOff.lxPdfToTiff;
    struct Run {
        std::string name;
        std::unique_ptr<velmora::testsupport::StandInPrintServer> server;
        std::future<std::pair<std::int32_t, Clock::duration>> handOff;
    };
    std::vector<Run> runs;
    for (const auto& r : requests) {
        for (const auto& a : velmora::testsupport::kEndlessHeads) {
            Run run{std::string(a.name) + " for " + r.name,
                    std::make_unique<velmora::testsupport::StandInPrintServer>(), {}};
            QString error;
            ASSERT_TRUE(run.server->Start(error)) << error.toStdString();
            run.server->AnswerFrom(r.operation, 1, a.answer);
            // The print server is a setting of each thread's own.
            const QByteArray socket = QFile::encodeName(run.server->SocketPath());
            run.handOff = std::async(std::launch::async, [socket, pdf, lxPdfToTiff] {
                cupsSetServer(socket.constData());
                const auto start = Clock::now();
                const std::int32_t message = lxPdfToTiff(QFile::encodeName(pdf).constData(), "");
                return std::pair{message, Clock::now() - start};
            });
            runs.push_back(std::move(run));
        }
    }
    // A wait that is not given up ends when its stand-in does.
    const auto deadline = Clock::now() + kLimit + std::chrono::seconds(10);
    for (Run& run : runs) {
        const bool ended = run.handOff.wait_until(deadline) == std::future_status::ready;
        EXPECT_TRUE(ended) << run.name << ": still waiting 10 s past the limit";
        if (!ended) run.server.reset();
        const auto [message, took] = run.handOff.get();
        if (!ended) continue;
        std::cout << run.name << ": given up after "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
        EXPECT_EQ(message, 5014) << run.name;
        EXPECT_GE(took, kLimit) << run.name;
        EXPECT_LT(took, kLimit + std::chrono::seconds(1)) << run.name;
    }
}

// Where a block's texts send the page.
struct TargetCase {
    const char* name;
    QByteArray folder;
    QByteArray base;
    bool ok;
    const char* file;  // the page's path when ok
};

class TiffDriverTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TiffDriverTarget, FollowsTheAnnouncedFolderAndName) {
    const TargetCase& c = GetParam();
    tiffdriver::Target target;
    QString error;
    EXPECT_EQ(tiffdriver::TargetFromBlock(c.folder, c.base, target, error), c.ok) << error.toStdString();
    if (c.ok) {
        EXPECT_EQ(target.FilePath(), QString::fromUtf8(c.file));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, TiffDriverTarget,
    ::testing::Values(
        TargetCase{"SlashEnded", "/work/TEMP/", "dummy", true, "/work/TEMP/dummy.tif"},
        TargetCase{"BackslashEnded", "/work/TEMP\\", "dummy", true, "/work/TEMP/dummy.tif"},
        TargetCase{"BackslashSeparators", "\\work\\TEMP\\", "dummy", true, "/work/TEMP/dummy.tif"},
        TargetCase{"Root", "/", "dummy", true, "/dummy.tif"},
        // "日本" in code page 932.
        TargetCase{"CodePageFolder", "/work/\x93\xfa\x96\x7b/", "dummy", true, "/work/日本/dummy.tif"},
        TargetCase{"RelativeFolder", "work/TEMP/", "dummy", false, ""},
        TargetCase{"EmptyFolder", "", "dummy", false, ""},
        TargetCase{"EmptyName", "/work/", "", false, ""},
        TargetCase{"NameWithSlash", "/work/", "../etc/x", false, ""},
        TargetCase{"NameWithBackslash", "/work/", "..\\x", false, ""},
        TargetCase{"DotDot", "/work/", "..", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
