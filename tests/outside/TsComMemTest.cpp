// The shared block: one of its own for every Create, private to its user,
// in a folder only that user can create in, and good for the one job that
// its holder bound to it and that carries its ticket, while its holder runs.

#include "CommonMemoryBlock.h"
#include "RuntimeFolder.h"
#include "ThrowawayUser.h"
#include "TsComMem.h"
#include "fakes/QtPrinters.h"
#include "platform/system/SharedMemoryLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using tscommem::ClaimResult;

// The print job the tests' blocks are bound to.
constexpr std::int32_t kBoundJob = 41;

using velmora::testsupport::RuntimeFolder;

struct Stat {
    bool exists = false;
    struct stat st {};
};
Stat LinkStat(const std::string& path) {
    Stat s;
    s.exists = lstat(path.c_str(), &s.st) == 0;
    return s;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The ticket of the block created last.
tscommem::Ticket LastTicket() {
    char text[TSL_TICKET_BYTES];
    tscommem::Ticket ticket;
    EXPECT_EQ(TSLGetCommonMemoryTicket(text, sizeof text), 0);
    EXPECT_TRUE(tscommem::ParseTicket(text, ticket)) << text;
    return ticket;
}

// A local socket that listens at `path` while this lives, as a scheduler's.
class ListeningSocket {
public:
    explicit ListeningSocket(const std::string& path) : path_(path) { Listen(); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    void Listen() {
        const std::string& path = path_;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) return;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 1) != 0)) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~ListeningSocket() { Stop(); }
    // Stops listening and removes the socket file.
    void Stop() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
            unlink(path_.c_str());
        }
    }
    // Makes the socket anew at the same path, as a scheduler that restarts
    // does: another socket file at that path. The old file is kept under
    // another name, so that the new one cannot get its inode again.
    bool Restart() {
        const std::string kept = path_ + ".old" + std::to_string(restarts_++);
        if (fd_ >= 0 && link(path_.c_str(), kept.c_str()) != 0) return false;
        Stop();
        Listen();
        return Listening();
    }
    bool Listening() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    tscommem::Scheduler Identity() const { return tscommem::SchedulerAt(path_.c_str()).value_or(tscommem::Scheduler{}); }

private:
    std::string path_;
    int fd_ = -1;
    int restarts_ = 0;
};

// The digest of the document the tests' jobs are given.
const unsigned char* JobDigest() {
    static const tscommem::Digest digest = [] {
        tscommem::Digest d{};
        for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<unsigned char>(0xA0 + i);
        return d;
    }();
    return digest.data();
}

// The folders of the fixed form that a test made itself, removed at its end.
std::vector<std::string> g_madeFolders;

// A new folder "<base>/velmora-blocks-<uid>-XXXXXX" of the test's own, named
// for `uid`, with `mode`.
std::string MakeBlockFolder(uid_t uid, mode_t mode, const char* base = "/dev/shm") {
    std::string folder = tscommem::SharedBlockFolder(base, uid) + "-XXXXXX";
    EXPECT_NE(mkdtemp(folder.data()), nullptr) << folder;
    EXPECT_EQ(chmod(folder.c_str(), mode), 0) << folder;
    g_madeFolders.push_back(folder);
    return folder;
}

// Blocks made where a user without a session has them (no runtime folder),
// bound to jobs of the scheduler that listens on `scheduler_` in a private
// folder of the test's own.
class Blocks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        ASSERT_TRUE(QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(scheduler_.Listening()) << scheduler_.Path();
    }
    void TearDown() override {
        for (const std::string& folder : g_madeFolders) {
            // A link goes, not what it leads to.
            if (LinkStat(folder).exists && S_ISLNK(LinkStat(folder).st.st_mode)) {
                unlink(folder.c_str());
            } else {
                QDir(QFile::decodeName(folder.c_str())).removeRecursively();
            }
        }
        g_madeFolders.clear();
    }
    // Makes a block announcing `base` in /tmp/out/ for the job `job` (none
    // for 0); its handle.
    std::int32_t Make(const char* base, bool announce = true, std::int32_t job = kBoundJob) {
        std::int32_t handle = 0;
        EXPECT_EQ(TSLCreateCommonMemory(&handle), 0);
        if (announce) {
            EXPECT_EQ(TSLSetCommonMemory(0, 1124, "/tmp/out/", base), 0);
        }
        if (job != 0) {
            EXPECT_EQ(TSLSetCommonMemoryJob(job, scheduler_.Path().c_str(), JobDigest()), 0);
        }
        return handle;
    }
    // The job `id` of the tests' scheduler with the tests' document.
    tscommem::JobIdentity Job(std::int32_t id = kBoundJob) const {
        tscommem::JobIdentity job{id, scheduler_.Identity(), {}};
        std::memcpy(job.document.data(), JobDigest(), job.document.size());
        return job;
    }
    ClaimResult Claim(const tscommem::Ticket& ticket, tscommem::BlockContents& out, std::int32_t id = kBoundJob) {
        return ClaimAs(ticket, out, Job(id));
    }
    static ClaimResult ClaimAs(const tscommem::Ticket& ticket, tscommem::BlockContents& out,
                               const tscommem::JobIdentity& job) {
        uid_t owner = 0;
        const ClaimResult found = tscommem::FindBlockOwner(ticket.blockPath, owner);
        if (found != ClaimResult::Claimed) return found;
        EXPECT_EQ(owner, geteuid());
        return tscommem::ClaimCommonMemory(ticket, owner, job, out);
    }

    QTemporaryDir runtime_;
    RuntimeFolder env_{std::nullopt};
    ListeningSocket scheduler_{QFile::encodeName(runtime_.filePath(QStringLiteral("scheduler.sock"))).toStdString()};
};

TEST_F(Blocks, EachCreateMakesAPrivateBlockOfItsOwn) {
    const std::int32_t a = Make("first");
    const tscommem::Ticket ta = LastTicket();
    const std::int32_t b = Make("second");
    const tscommem::Ticket tb = LastTicket();
    EXPECT_NE(a, b);
    EXPECT_NE(ta.blockPath, tb.blockPath);
    EXPECT_NE(ta.token, tb.token);

    // Both in the user's own folder for blocks, which only the user may
    // enter, each a file only the user may read.
    const std::string folder = FolderOf(ta.blockPath);
    EXPECT_TRUE(folder == tscommem::SharedBlockFolder("/dev/shm", geteuid()) ||
                folder == tscommem::SharedBlockFolder("/tmp", geteuid()))
        << folder;
    EXPECT_EQ(FolderOf(tb.blockPath), folder);
    const Stat f = LinkStat(folder);
    ASSERT_TRUE(f.exists);
    EXPECT_TRUE(S_ISDIR(f.st.st_mode));
    EXPECT_EQ(f.st.st_mode & 0777, 0700u);
    for (const auto* t : {&ta, &tb}) {
        const Stat s = LinkStat(t->blockPath);
        ASSERT_TRUE(s.exists) << t->blockPath;
        EXPECT_TRUE(S_ISREG(s.st.st_mode));
        EXPECT_EQ(s.st.st_mode & 0777, 0600u);
        EXPECT_EQ(s.st.st_uid, geteuid());
    }

    // Each job finds its own file.
    tscommem::BlockContents read;
    ASSERT_EQ(Claim(ta, read), ClaimResult::Claimed);
    EXPECT_EQ(read.baseName, "first");
    EXPECT_EQ(read.folder, "/tmp/out/");
    EXPECT_EQ(read.messageNumber, 1124);
    ASSERT_EQ(Claim(tb, read), ClaimResult::Claimed);
    EXPECT_EQ(read.baseName, "second");

    // Freeing one leaves the other.
    EXPECT_EQ(TSLFreeCommonMemory(a), 0);
    EXPECT_FALSE(LinkStat(ta.blockPath).exists);
    EXPECT_TRUE(LinkStat(tb.blockPath).exists);
    EXPECT_EQ(TSLFreeCommonMemory(b), 0);
    EXPECT_FALSE(LinkStat(tb.blockPath).exists);
    char text[TSL_TICKET_BYTES];
    EXPECT_EQ(TSLGetCommonMemoryTicket(text, sizeof text), TSL_E_NOT_CREATED);
    EXPECT_EQ(TSLFreeCommonMemory(b), TSL_E_ARGUMENT);  // freed once only
}

// What a job's ticket gets of a block that something has happened to.
struct ClaimCase {
    const char* name;
    bool announce;
    // Spoils the ticket or the block at its path.
    std::function<void(tscommem::Ticket&)> spoil;
    ClaimResult result;
    std::int32_t boundJob = kBoundJob;  // the job the holder binds (none for 0)
    std::int32_t claimingJob = kBoundJob;
    // Makes the claiming job another one than the bound job of its number.
    std::function<void(tscommem::JobIdentity&)> otherJob = nullptr;
    bool takenBefore = false;  // the bound job has taken the block already
};
void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

class BlockClaim : public Blocks, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(BlockClaim, AJobTakesTheBlockOnlyWithItsTokenWhileItsHolderRuns) {
    const ClaimCase& c = GetParam();
    const std::int32_t handle = Make("page", c.announce, c.boundJob);
    tscommem::Ticket ticket = LastTicket();
    if (c.spoil) c.spoil(ticket);
    tscommem::JobIdentity claiming = Job(c.claimingJob);
    if (c.otherJob) c.otherJob(claiming);
    tscommem::BlockContents read;
    if (c.takenBefore) {
        ASSERT_EQ(Claim(ticket, read), ClaimResult::Claimed);
    }
    EXPECT_EQ(ClaimAs(ticket, read, claiming), c.result);
    if (c.result == ClaimResult::Claimed) {
        EXPECT_EQ(read.baseName, "page");
    }
    // A job that was refused has not used the block up: the job it is bound
    // to still takes it.
    if (c.result == ClaimResult::OtherJob || c.result == ClaimResult::OtherScheduler ||
        c.result == ClaimResult::OtherDocument) {
        EXPECT_EQ(Claim(ticket, read, c.boundJob), ClaimResult::Claimed);
    }
    EXPECT_EQ(TSLFreeCommonMemory(handle), 0);
}

// Writes `value` into the block's record at `offset`.
template <class T>
void Poke(const std::string& path, std::size_t offset, T value) {
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, &value, sizeof value, static_cast<off_t>(offset)), static_cast<ssize_t>(sizeof value));
    close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Tickets, BlockClaim,
    ::testing::Values(
        ClaimCase{"TheRightTicket", true, nullptr, ClaimResult::Claimed},
        ClaimCase{"AWrongToken", true, [](tscommem::Ticket& t) { t.token[7] ^= 1; }, ClaimResult::WrongToken},
        ClaimCase{"NothingAnnouncedYet", false, nullptr, ClaimResult::NoBlock},
        ClaimCase{"NoSuchBlock", true,
                  [](tscommem::Ticket& t) { t.blockPath.back() = t.blockPath.back() == 'Z' ? 'Y' : 'Z'; },
                  ClaimResult::NoBlock},
        // The ticket is public: a job of anyone's that carries it is not the
        // one the holder bound, nor is any job before the holder bound one.
        ClaimCase{"AnotherJobWithTheTicket", true, nullptr, ClaimResult::OtherJob, kBoundJob, kBoundJob + 1},
        ClaimCase{"NoJobBoundYet", true, nullptr, ClaimResult::NoJobBound, 0, kBoundJob},
        // Another scheduler numbers its jobs on its own.
        ClaimCase{"TheSameNumberOnAnotherScheduler", true, nullptr, ClaimResult::OtherScheduler, kBoundJob, kBoundJob,
                  [](tscommem::JobIdentity& job) { job.scheduler.path += "x"; }},
        ClaimCase{"TheSameNumberOnAnotherUsersScheduler", true, nullptr, ClaimResult::OtherScheduler, kBoundJob,
                  kBoundJob, [](tscommem::JobIdentity& job) { job.scheduler.owner += 1; }},
        // A document someone else sent into the bound job.
        ClaimCase{"AnotherDocument", true, nullptr, ClaimResult::OtherDocument, kBoundJob, kBoundJob,
                  [](tscommem::JobIdentity& job) { job.document[31] ^= 1; }},
        ClaimCase{"UsedByAnotherJob", true, nullptr, ClaimResult::AlreadyUsed, kBoundJob, kBoundJob, nullptr, true},
        // The holder's id now names a process that started at another
        // time: the id was reused, the holder has ended.
        ClaimCase{"HolderEnded", true,
                  [](tscommem::Ticket& t) {
                      Poke<std::uint64_t>(t.blockPath, offsetof(tscommem::CommonMemoryRecord, holderStart),
                                          *tscommem::ProcessStartTime(getpid()) + 1);
                  },
                  ClaimResult::HolderGone},
        ClaimCase{"ReadableByOthers", true,
                  [](tscommem::Ticket& t) { ASSERT_EQ(chmod(t.blockPath.c_str(), 0644), 0); },
                  ClaimResult::NotPrivate},
        // The block (the same file) in a folder of the user's that others
        // may enter.
        ClaimCase{"InAnOpenFolder", true,
                  [](tscommem::Ticket& t) {
                      const std::string open = MakeBlockFolder(geteuid(), 0755) + t.blockPath.substr(t.blockPath.rfind('/'));
                      ASSERT_EQ(link(t.blockPath.c_str(), open.c_str()), 0) << open;
                      t.blockPath = open;
                  },
                  ClaimResult::NotPrivate}),
    [](const auto& info) { return std::string(info.param.name); });

// A block whose holder ended without freeing it is removed by the next
// Create of its user.
TEST_F(Blocks, ABlockLeftByAnEndedHolderIsRemoved) {
    const std::int32_t left = Make("left");
    const tscommem::Ticket ticket = LastTicket();
    Poke<std::int32_t>(ticket.blockPath, offsetof(tscommem::CommonMemoryRecord, holderPid), 0);
    const std::int32_t next = Make("next");
    EXPECT_FALSE(LinkStat(ticket.blockPath).exists);
    EXPECT_EQ(TSLFreeCommonMemory(next), 0);
    EXPECT_EQ(TSLFreeCommonMemory(left), 0);
}

// A runtime folder that is not the user's alone is not used: the blocks go
// to the user's private folder under /dev/shm (or /tmp) instead.
struct FolderCase {
    const char* name;
    std::function<QString(const QString& scratch)> runtime;  // nothing: unset
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class BlockFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(BlockFolder, IsPrivateToTheUser) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString runtime = GetParam().runtime ? GetParam().runtime(scratch.path()) : QString();
    const RuntimeFolder env(GetParam().runtime ? std::optional<QString>(runtime) : std::nullopt);

    std::int32_t handle = 0;
    ASSERT_EQ(TSLCreateCommonMemory(&handle), 0);
    const tscommem::Ticket ticket = LastTicket();
    const std::string folder = FolderOf(ticket.blockPath);
    EXPECT_NE(folder.rfind(QFile::encodeName(scratch.path()).toStdString(), 0), 0u)
        << folder << " is inside the runtime folder that others can enter";
    const std::string fallback = "/velmora-blocks-" + std::to_string(geteuid());
    EXPECT_TRUE(folder == "/dev/shm" + fallback || folder == "/tmp" + fallback) << folder;
    const Stat f = LinkStat(folder);
    EXPECT_TRUE(S_ISDIR(f.st.st_mode));
    EXPECT_EQ(f.st.st_uid, geteuid());
    EXPECT_EQ(f.st.st_mode & 0777, 0700u);
    EXPECT_EQ(TSLFreeCommonMemory(handle), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runtime, BlockFolder,
    ::testing::Values(
        FolderCase{"Unset", nullptr},
        FolderCase{"OpenToOthers",
                   [](const QString& scratch) {
                       chmod(QFile::encodeName(scratch).constData(), 0777);
                       return scratch;
                   }},
        FolderCase{"ALinkToAPrivateFolder",
                   [](const QString& scratch) {
                       QDir(scratch).mkdir(QStringLiteral("real"));
                       chmod(QFile::encodeName(scratch + QStringLiteral("/real")).constData(), 0700);
                       QFile::link(scratch + QStringLiteral("/real"), scratch + QStringLiteral("/link"));
                       return scratch + QStringLiteral("/link");
                   }},
        FolderCase{"Relative", [](const QString&) { return QStringLiteral("run/user"); }},
        // The driver looks for blocks at fixed places only: a runtime folder
        // anywhere else is not used, private as it is.
        FolderCase{"APrivateFolderElsewhere",
                   [](const QString& scratch) {
                       chmod(QFile::encodeName(scratch).constData(), 0700);
                       return scratch;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Whose block a ticket's path names, as the driver finds it (as root,
// before it takes on that user): only a path of a block's own form, at the
// places blocks are made, is looked up at all; there, only a regular file
// of mode 0600 in a folder of mode 0700, both of the user the folder is
// named for, neither a link. Whatever is refused before the block is found
// is told in the same words.
TEST_F(Blocks, ATicketsPathIsLookedUpOnlyWhereBlocksAreMade) {
    const std::int32_t handle = Make("page");
    const std::string block = LastTicket().blockPath;
    const std::string name = block.substr(block.rfind('/') + 1);
    const std::string own = FolderOf(block);
    const std::string uid = std::to_string(geteuid());
    // A private folder of the user's and a copy of the block in it, elsewhere.
    const std::string elsewhere = QFile::encodeName(runtime_.filePath(QStringLiteral("velmora-blocks"))).toStdString();
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    const std::string copy = elsewhere + '/' + name;
    ASSERT_TRUE(QFile::copy(QFile::decodeName(block.c_str()), QFile::decodeName(copy.c_str())));
    ASSERT_EQ(chmod(copy.c_str(), 0600), 0);

    const struct {
        const char* name;
        std::function<std::string()> path;
        ClaimResult result;
    } cases[] = {
        {"the block", [&] { return block; }, ClaimResult::Claimed},
        // Refused by their form, before anything is looked up.
        {"a private block-like file elsewhere", [&] { return copy; }, ClaimResult::NotABlock},
        {"a system file", [] { return std::string("/etc/passwd"); }, ClaimResult::NotABlock},
        {"a folder of the form", [&] { return own; }, ClaimResult::NotABlock},
        {"a way through \"..\"", [&] { return own + "/../" + own.substr(own.rfind('/') + 1) + '/' + name; },
         ClaimResult::NotABlock},
        {"a way through \".\"", [&] { return own + "/./" + name; }, ClaimResult::NotABlock},
        {"a doubled slash", [&] { return "/" + block; }, ClaimResult::NotABlock},
        {"a name cut short", [&] { return block.substr(0, block.size() - 1); }, ClaimResult::NotABlock},
        {"a name grown", [&] { return block + "x"; }, ClaimResult::NotABlock},
        {"another base", [&] { return "/var/tmp/velmora-blocks-" + uid + '/' + name; }, ClaimResult::NotABlock},
        {"a folder named for no one", [&] { return "/dev/shm/velmora-blocks-/" + name; }, ClaimResult::NotABlock},
        {"a user number with a leading zero", [&] { return "/dev/shm/velmora-blocks-0" + uid + '/' + name; },
         ClaimResult::NotABlock},
        {"the number of no user", [&] { return "/dev/shm/velmora-blocks-4294967295/" + name; }, ClaimResult::NotABlock},
        {"the shared form in the runtime folder", [&] { return "/run/user/" + uid + "/velmora-blocks-" + uid + '/' + name; },
         ClaimResult::NotABlock},
        // Of the form, and looked up there.
        {"no such block", [&] { return own + "/block-1-Zz9Zz9"; }, ClaimResult::NoBlock},
        {"no such runtime folder", [&] { return "/run/user/" + uid + "/velmora-blocks/block-1-Zz9Zz9"; },
         ClaimResult::NoBlock},
        {"a link named as a block",
         [&] {
             const std::string link = MakeBlockFolder(geteuid(), 0700) + "/block-1-LnkLnk";
             EXPECT_EQ(symlink(block.c_str(), link.c_str()), 0);
             return link;
         },
         ClaimResult::NotPrivate},
        {"a folder named as a block",
         [&] {
             const std::string folder = MakeBlockFolder(geteuid(), 0700) + "/block-1-DirDir";
             EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
             return folder;
         },
         ClaimResult::NotPrivate},
        {"a link in place of the folder",
         [&] {
             std::string link = tscommem::SharedBlockFolder("/dev/shm", geteuid()) + "-LnkDir";
             EXPECT_EQ(symlink(own.c_str(), link.c_str()), 0);
             g_madeFolders.push_back(link);
             return link + '/' + name;
         },
         ClaimResult::NotPrivate},
        // The user's own block, in a folder of theirs named for someone else.
        {"a folder named for another user",
         [&] {
             const std::string other = MakeBlockFolder(geteuid() + 1, 0700) + '/' + name;
             EXPECT_EQ(link(block.c_str(), other.c_str()), 0);
             return other;
         },
         ClaimResult::NotPrivate},
    };
    for (const auto& c : cases) {
        const std::string path = c.path();
        uid_t owner = 12345;
        EXPECT_EQ(tscommem::FindBlockOwner(path, owner), c.result) << c.name << ": " << path;
        EXPECT_EQ(owner, c.result == ClaimResult::Claimed ? geteuid() : 12345u) << c.name;
        if (c.result != ClaimResult::Claimed) {
            EXPECT_STREQ(tscommem::ClaimResultText(c.result), "the job's ticket names no output file announced for it")
                << c.name;
        }
    }
    EXPECT_EQ(TSLFreeCommonMemory(handle), 0);
}

TEST_F(Blocks, WrongCallsAreRefused) {
    EXPECT_EQ(TSLCreateCommonMemory(nullptr), TSL_E_ARGUMENT);
    EXPECT_EQ(TSLSetCommonMemory(0, 1124, "/tmp/", "x"), TSL_E_NOT_CREATED);
    const char* const scheduler = scheduler_.Path().c_str();
    EXPECT_EQ(TSLSetCommonMemoryJob(5, scheduler, JobDigest()), TSL_E_NOT_CREATED);
    char text[TSL_TICKET_BYTES];
    EXPECT_EQ(TSLGetCommonMemoryTicket(text, sizeof text), TSL_E_NOT_CREATED);
    std::int32_t none = -1;
    EXPECT_EQ(TSLGetCommonMemoryJob(&none), TSL_E_NOT_CREATED);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(TSLFreeCommonMemory(12345), TSL_E_ARGUMENT);
    std::int32_t handle = 0;
    ASSERT_EQ(TSLCreateCommonMemory(&handle), 0);
    EXPECT_EQ(TSLSetCommonMemory(0, 1124, nullptr, "x"), TSL_E_ARGUMENT);
    EXPECT_EQ(TSLGetCommonMemoryTicket(nullptr, 10), TSL_E_ARGUMENT);
    EXPECT_EQ(TSLGetCommonMemoryTicket(text, 20), TSL_E_ARGUMENT);  // too short for the ticket
    for (const std::int32_t job : {0, -3}) EXPECT_EQ(TSLSetCommonMemoryJob(job, scheduler, JobDigest()), TSL_E_ARGUMENT) << job;
    EXPECT_EQ(TSLSetCommonMemoryJob(5, nullptr, JobDigest()), TSL_E_ARGUMENT);
    EXPECT_EQ(TSLSetCommonMemoryJob(5, scheduler, nullptr), TSL_E_ARGUMENT);
    // A scheduler reached by host name, or a path where no socket is, cannot
    // be told apart from another one.
    const std::string file = QFile::encodeName(runtime_.filePath(QStringLiteral("file"))).toStdString();
    ASSERT_TRUE(QFile(QString::fromStdString(file)).open(QIODevice::WriteOnly));
    for (const std::string& other : {std::string("localhost"), std::string("localhost:631"), file, file + ".missing"}) {
        EXPECT_EQ(TSLSetCommonMemoryJob(5, other.c_str(), JobDigest()), TSL_E_SCHEDULER) << other;
    }
    EXPECT_EQ(TSLGetCommonMemoryJob(nullptr), TSL_E_ARGUMENT);
    // None bound yet, and the block tells why its binding was refused.
    std::int32_t bound = -1;
    const std::int32_t refused = TSLGetCommonMemoryJob(&bound);
    EXPECT_EQ(refused, TSL_E_SCHEDULER);
    EXPECT_EQ(bound, 0);
    // The program's words for that code say why, not the number alone.
    EXPECT_NE(SharedMemoryErrorText("Set Memory Error!->", refused), QStringLiteral("Set Memory Error!->%1").arg(refused));
    // Bound once: a second job cannot take the binding over.
    EXPECT_EQ(TSLSetCommonMemoryJob(5, scheduler, JobDigest()), 0);
    EXPECT_EQ(TSLSetCommonMemoryJob(6, scheduler, JobDigest()), TSL_E_BOUND);
    EXPECT_EQ(TSLSetCommonMemoryJob(5, scheduler, JobDigest()), TSL_E_BOUND);
    EXPECT_EQ(TSLGetCommonMemoryJob(&bound), 0);
    EXPECT_EQ(bound, 5);
    tscommem::BlockContents read;
    EXPECT_EQ(Claim(LastTicket(), read, 6), ClaimResult::NoBlock);  // nothing announced yet
    ASSERT_EQ(TSLSetCommonMemory(0, 1124, "/tmp/", "x"), 0);
    EXPECT_EQ(Claim(LastTicket(), read, 6), ClaimResult::OtherJob);
    EXPECT_EQ(Claim(LastTicket(), read, 5), ClaimResult::Claimed);
    EXPECT_EQ(TSLFreeCommonMemory(handle), 0);
}

// What becomes of the scheduler a block is bound to between the binding and
// the job's run, and the scheduler the driver is told it runs on.
struct SchedulerCase {
    const char* name;
    // Acts on the bound scheduler's socket, or listens on another one in
    // `other`, in the test's `folder`; the path the driver is told.
    std::function<std::string(ListeningSocket& bound, const std::string& folder,
                              std::unique_ptr<ListeningSocket>& other)>
        change;
    ClaimResult result;
    // Needs a second user (one that only root can make).
    bool secondUser = false;
};
void PrintTo(const SchedulerCase& c, std::ostream* os) { *os << c.name; }

class SchedulerIdentity : public Blocks, public ::testing::WithParamInterface<SchedulerCase> {
public:
    static void SetUpTestSuite() { user_ = std::make_unique<velmora::testsupport::ThrowawayUser>(); }
    static void TearDownTestSuite() { user_.reset(); }
    static inline std::unique_ptr<velmora::testsupport::ThrowawayUser> user_;
};

// A scheduler is its socket's path, by whatever spelling it is reached, and
// the user who owns the socket: a scheduler that restarts and makes its
// socket anew is the same scheduler, so its job still takes its block; a
// socket at another path, or one at the same path of another user's, is
// another scheduler, whose job of the same number is another job.
TEST_P(SchedulerIdentity, AJobTakesItsBlockOnlyOnTheSchedulerItWasBoundOn) {
    const SchedulerCase& c = GetParam();
    if (c.secondUser && !user_->Available()) {
        // Said, in the output and in the test's record, and not taken for
        // a case that was checked.
        std::printf("[ NOTE     ] %s not checked: %s\n", c.name, qPrintable(user_->Reason()));
        RecordProperty("not_checked", user_->Reason().toStdString());
        return;
    }
    const std::int32_t handle = Make("page");
    const tscommem::Ticket ticket = LastTicket();
    const std::string folder = QFile::encodeName(runtime_.path()).toStdString();
    std::unique_ptr<ListeningSocket> other;
    const std::string told = c.change(scheduler_, folder, other);
    const std::optional<tscommem::Scheduler> runsOn = tscommem::SchedulerAt(told.c_str());
    ASSERT_TRUE(runsOn) << told;
    tscommem::JobIdentity job = Job();
    job.scheduler = *runsOn;
    tscommem::BlockContents read;
    EXPECT_EQ(ClaimAs(ticket, read, job), c.result);
    EXPECT_EQ(TSLFreeCommonMemory(handle), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sockets, SchedulerIdentity,
    ::testing::Values(
        SchedulerCase{"TheSameSocket",
                      [](ListeningSocket& bound, const std::string&, std::unique_ptr<ListeningSocket>&) {
                          return bound.Path();
                      },
                      ClaimResult::Claimed},
        SchedulerCase{"RestartedOnTheSamePath",
                      [](ListeningSocket& bound, const std::string&, std::unique_ptr<ListeningSocket>&) {
                          EXPECT_TRUE(bound.Restart()) << bound.Path();
                          return bound.Path();
                      },
                      ClaimResult::Claimed},
        SchedulerCase{"ReachedThroughALink",
                      [](ListeningSocket& bound, const std::string& folder, std::unique_ptr<ListeningSocket>&) {
                          const std::string link = folder + "/link.sock";
                          EXPECT_EQ(symlink(bound.Path().c_str(), link.c_str()), 0);
                          return link;
                      },
                      ClaimResult::Claimed},
        SchedulerCase{"ReachedByAnotherSpellingAfterARestart",
                      [](ListeningSocket& bound, const std::string& folder, std::unique_ptr<ListeningSocket>&) {
                          EXPECT_TRUE(bound.Restart()) << bound.Path();
                          return folder + "/./" + bound.Path().substr(bound.Path().rfind('/') + 1);
                      },
                      ClaimResult::Claimed},
        SchedulerCase{"AnotherPath",
                      [](ListeningSocket&, const std::string& folder, std::unique_ptr<ListeningSocket>& other) {
                          other = std::make_unique<ListeningSocket>(folder + "/other.sock");
                          EXPECT_TRUE(other->Listening());
                          return other->Path();
                      },
                      ClaimResult::OtherScheduler},
        SchedulerCase{"RestartedOnTheSamePathByAnotherUser",
                      [](ListeningSocket& bound, const std::string&, std::unique_ptr<ListeningSocket>&) {
                          EXPECT_TRUE(bound.Restart()) << bound.Path();
                          // The socket another user made there: its file is that user's.
                          EXPECT_TRUE(SchedulerIdentity::user_->Give(QFile::decodeName(bound.Path().c_str())))
                              << bound.Path();
                          return bound.Path();
                      },
                      ClaimResult::OtherScheduler, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SchedulerAt, NamesOnlyALocalSocketByAnAbsolutePath) {
    EXPECT_FALSE(tscommem::SchedulerAt(nullptr));
    EXPECT_FALSE(tscommem::SchedulerAt("scheduler.sock"));  // relative
    EXPECT_FALSE(tscommem::SchedulerAt("localhost"));
    EXPECT_FALSE(tscommem::SchedulerAt("/nonexistent/scheduler.sock"));
    EXPECT_FALSE(tscommem::SchedulerAt("/tmp"));  // no socket
}

TEST_F(Blocks, LongTextsAreCutAtACharacterBoundary) {
    // "あ" is 0x82 0xA0 in code page 932.
    EXPECT_EQ(tscommem::CutAtCharBoundary("ab\x82\xA0", 3), 2u);
    EXPECT_EQ(tscommem::CutAtCharBoundary("ab\x82\xA0", 4), 4u);
    EXPECT_EQ(tscommem::CutAtCharBoundary("abc", 10), 3u);
    EXPECT_EQ(tscommem::CutAtCharBoundary("a\x82", 5), 2u);  // a lone lead byte at the end

    std::int32_t handle = 0;
    ASSERT_EQ(TSLCreateCommonMemory(&handle), 0);
    std::string base(tscommem::kBaseNameBytes - 2, 'n');
    base += "\x82\xA0tail";  // the double-byte character straddles the limit
    std::string folder(tscommem::kFolderBytes * 2, 'f');
    ASSERT_EQ(TSLSetCommonMemory(0, 1124, folder.c_str(), base.c_str()), 0);
    ASSERT_EQ(TSLSetCommonMemoryJob(kBoundJob, scheduler_.Path().c_str(), JobDigest()), 0);
    tscommem::BlockContents read;
    ASSERT_EQ(Claim(LastTicket(), read), ClaimResult::Claimed);
    EXPECT_EQ(read.baseName, std::string(tscommem::kBaseNameBytes - 2, 'n'));
    EXPECT_EQ(read.folder.size(), tscommem::kFolderBytes - 1);
    EXPECT_EQ(TSLFreeCommonMemory(handle), 0);
}

// Tickets as a job option carries them: 32 hex digits, ":", a plain
// absolute path.
TEST(BlockTicket, ReadsOnlyWhatItWrites) {
    tscommem::Ticket t;
    for (std::size_t i = 0; i < t.token.size(); ++i) t.token[i] = static_cast<unsigned char>(i * 17);
    t.blockPath = "/dev/shm/velmora-blocks-0/block-12-AbC123";
    const std::string text = tscommem::FormatTicket(t);
    EXPECT_EQ(text, "00112233445566778899aabbccddeeff:/dev/shm/velmora-blocks-0/block-12-AbC123");
    tscommem::Ticket back;
    ASSERT_TRUE(tscommem::ParseTicket(text, back));
    EXPECT_EQ(back.token, t.token);
    EXPECT_EQ(back.blockPath, t.blockPath);

    for (const char* bad : {"", "00112233445566778899aabbccddeeff", "00112233445566778899aabbccddeeff:",
                            "00112233445566778899aabbccddeef:/x", "00112233445566778899aabbccddeeFF:/x",
                            "00112233445566778899aabbccddeeff:relative", "00112233445566778899aabbccddeeff:/a b",
                            "00112233445566778899aabbccddeeff:/a,b"}) {
        EXPECT_FALSE(tscommem::ParseTicket(bad, back)) << bad;
    }
}

}  // namespace
