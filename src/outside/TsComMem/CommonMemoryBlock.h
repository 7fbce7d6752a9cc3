#pragma once

// The layout of a shared block, its ticket, and the reading side that the
// printer driver uses.
//
// A block is a small file of mode 0600 in a folder of the announcing user's
// own (mode 0700), one block per conversion under a name of its own. It
// holds a random token and the process that holds it (its id and start
// time) and, once the holder has created its print job, that job: its id,
// the scheduler that holds it (known by its local socket) and the digest of
// the document the holder sends. A print job carries a ticket (the token and
// the block's path); the ticket is public (the scheduler shows job options
// to every local user), so the driver writes only for the job the holder
// bound to the block, on that scheduler, with that document, when its
// ticket matches, while the holder is alive, and only once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tscommem {

inline constexpr std::size_t kFolderBytes = 4096;  // with its terminating zero
inline constexpr std::size_t kBaseNameBytes = 256;
inline constexpr std::size_t kTokenBytes = 16;     // 128 bits
inline constexpr std::size_t kDigestBytes = 32;    // SHA-256
// The longest canonical path of a scheduler's socket, with its terminating zero.
inline constexpr std::size_t kSchedulerPathBytes = 4096;
// The longest block path a ticket carries.
inline constexpr std::size_t kLongestBlockPath = 512;

using Token = std::array<unsigned char, kTokenBytes>;
using Digest = std::array<unsigned char, kDigestBytes>;

// Where blocks are made, and the only places the driver looks for one: the
// folder "velmora-blocks" in the user's runtime folder /run/user/<uid>,
// else "velmora-blocks-<uid>" under /dev/shm or /tmp, or, when another user
// has taken that name, a folder "velmora-blocks-<uid>-XXXXXX" beside it;
// each block in one of them is a file "block-<pid>-XXXXXX". A ticket is
// public and anyone's to write: the driver, which runs as root, looks up no
// path that is not of this form, so that a ticket cannot have it tell which
// files exist elsewhere.
inline constexpr char kRuntimeFolders[] = "/run/user";
inline constexpr char kBlockFolderName[] = "velmora-blocks";
inline constexpr std::array<const char*, 2> kSharedBlockBases = {"/dev/shm", "/tmp"};
inline constexpr char kBlockNamePrefix[] = "block-";

// "/run/user/<uid>": the runtime folder of user `uid` at its fixed place.
std::string RuntimeFolderOf(uid_t uid);
// "<runtime folder>/velmora-blocks", and "<base>/velmora-blocks-<uid>".
std::string RuntimeBlockFolder(uid_t uid);
std::string SharedBlockFolder(std::string_view base, uid_t uid);

// Whether `path` names a block in one of those places, by its form alone
// (nothing is looked up): no "." or ".." part, no doubled "/". `user`
// receives the user whose folder it names.
bool IsBlockPath(std::string_view path, uid_t& user);

// A scheduler, known by the local socket it listens on: the socket's
// canonical path and the user who owns the socket file, as the file system
// shows them to the one who looks. A scheduler that restarts makes its
// socket anew at the same path and stays the same scheduler. Only its owner
// (root for the system's scheduler) can make a socket at that path again,
// unless the folder lets others create in it; a socket another user made
// there is that user's file, and so another scheduler, as is one at another
// path. Inside a user namespace the file system shows the owners mapped:
// a socket the namespace's user made reads as root's there, and one of a
// user outside the mapping as the overflow user. The driver, which its
// scheduler runs outside any such namespace, sees the true owner: a block
// bound inside a namespace whose user ids are not the machine's own names a
// scheduler the driver does not run on, and its job writes nothing.
struct Scheduler {
    std::string path;
    std::uint32_t owner = 0;
    bool operator==(const Scheduler&) const = default;
};

struct CommonMemoryRecord {
    char magic[8];              // "TSCMEM5\0", written last when the block is made
    std::uint32_t ownerUid;
    std::uint32_t complete;     // 1 once a record has been written whole
    std::uint64_t sequence;     // counts the writes
    std::int32_t holderPid;     // the process that made the block
    std::uint32_t claimed;      // 1 once the driver has taken the block for a job
    std::uint64_t holderStart;  // its start time, so that a reused id is told apart
    std::int32_t jobId;         // the print job the holder created for it; 0 before, -1 while bound
    Token token;
    // Of that job, written before its id: the scheduler that holds it, and
    // the SHA-256 digest of the document the holder sends into it.
    std::uint32_t schedulerOwner;
    char schedulerPath[kSchedulerPathBytes];
    Digest documentDigest;
    std::int32_t windowHandle;
    std::int32_t messageNumber;
    char folder[kFolderBytes];
    char baseName[kBaseNameBytes];
};

inline constexpr char kMagic[8] = "TSCMEM5";

// The start time of process `pid` (clock ticks after boot, as the kernel
// reports it); nothing when there is no such process.
std::optional<std::uint64_t> ProcessStartTime(pid_t pid);

// The process `pid` that started at `start` still runs.
bool HolderAlive(std::int32_t pid, std::uint64_t start);

// The longest prefix of `text` of at most `limit` bytes that does not split
// a double-byte character of code page 932.
std::size_t CutAtCharBoundary(const char* text, std::size_t limit);

// A path that a ticket can carry as a job option unquoted: absolute, of
// letters, digits and "/._-" only, and not too long.
bool IsTicketPath(std::string_view path);

// The scheduler that listens on the local socket `address` (an absolute
// path, as libcups and CUPS_SERVER name one, resolved to its canonical
// path); nothing when `address` is a host name, no socket is there, or its
// canonical path does not fit a block.
std::optional<Scheduler> SchedulerAt(const char* address);

// What a job carries: "<token in 32 hex digits>:<block path>".
struct Ticket {
    Token token{};
    std::string blockPath;
};
std::string FormatTicket(const Ticket& ticket);
bool ParseTicket(std::string_view text, Ticket& ticket);

// What the driver reads from a block.
struct BlockContents {
    std::int32_t windowHandle = 0;
    std::int32_t messageNumber = 0;
    std::string folder;
    std::string baseName;
};

// A print job as the driver that runs it knows it: its id, the scheduler
// that runs it, and the digest of the document it was given.
struct JobIdentity {
    std::int32_t id = 0;
    Scheduler scheduler;
    Digest document{};
};

enum class ClaimResult {
    Claimed,      // the ticket matches: the block is the job's, for this job only
    NotABlock,    // the ticket's path is not of a block's form (IsBlockPath)
    NoBlock,      // no block at the path, or nothing announced in it yet
    NotPrivate,   // not a file of mode 0600 in a folder of mode 0700 of the user it is named for
    HolderGone,   // the process that made it has ended
    WrongToken,   // the job's token is not the block's
    NoJobBound,   // the holder has not bound a print job to the block yet
    OtherJob,     // the block is bound to another print job
    OtherScheduler,  // the block is bound to a job of that number on another scheduler
    OtherDocument,   // the job's document is not the one its holder sends
    AlreadyUsed,  // another job has taken the block
};
// In words, for the job's user: whatever of a ticket is refused before its
// block is found (NotABlock, NoBlock, NotPrivate) is told in the same words,
// so that a job tells no one whether a path exists or whose it is.
const char* ClaimResultText(ClaimResult result);

// The user whose block the ticket names: a path of a block's form whose
// folder (not a link) and file (a regular file, not a link) that user owns,
// of modes 0700 and 0600 (no more), the folder named for that user.
// Looked at, as root, before the driver takes on that user; a path of any
// other form is refused before anything is looked up.
ClaimResult FindBlockOwner(const std::string& blockPath, uid_t& owner);

// Takes the block for the print job `job` when the ticket's token is the
// block's, its holder still runs and bound that very job (its id on its
// scheduler) to it, the job's document is the one the holder sends, and no
// job has taken it before; `out` then holds what it announces. Runs as the
// block's owner `owner`.
ClaimResult ClaimCommonMemory(const Ticket& ticket, uid_t owner, const JobIdentity& job, BlockContents& out);

}  // namespace tscommem
