#pragma once

// The layout of a shared block, its ticket, and the reading side that the
// printer driver uses.
//
// A block is a small file of mode 0600 in a folder of the announcing user's
// own (mode 0700), one block per conversion under a name of its own. It
// holds a random token and the process that holds it (its id and start
// time) and, once the holder has created its print job, that job's id. A
// print job carries a ticket (the token and the block's path); the ticket is
// public (the scheduler shows job options to every local user), so the
// driver writes only for the job whose id the holder bound to the block,
// when its ticket matches, while the holder is alive, and only once.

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
// The longest block path a ticket carries.
inline constexpr std::size_t kLongestBlockPath = 512;

using Token = std::array<unsigned char, kTokenBytes>;

struct CommonMemoryRecord {
    char magic[8];              // "TSCMEM3\0", written last when the block is made
    std::uint32_t ownerUid;
    std::uint32_t complete;     // 1 once a record has been written whole
    std::uint64_t sequence;     // counts the writes
    std::int32_t holderPid;     // the process that made the block
    std::uint32_t claimed;      // 1 once the driver has taken the block for a job
    std::uint64_t holderStart;  // its start time, so that a reused id is told apart
    std::int32_t jobId;         // the print job the holder created for it; 0 before
    Token token;
    std::int32_t windowHandle;
    std::int32_t messageNumber;
    char folder[kFolderBytes];
    char baseName[kBaseNameBytes];
};

inline constexpr char kMagic[8] = "TSCMEM3";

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

enum class ClaimResult {
    Claimed,      // the ticket matches: the block is the job's, for this job only
    NoBlock,      // no block at the path, or nothing announced in it yet
    NotPrivate,   // not a file of mode 0600 in a folder of mode 0700 of one user
    HolderGone,   // the process that made it has ended
    WrongToken,   // the job's token is not the block's
    NoJobBound,   // the holder has not bound a print job to the block yet
    OtherJob,     // the block is bound to another print job
    AlreadyUsed,  // another job has taken the block
};
const char* ClaimResultText(ClaimResult result);

// The user whose block the ticket names: the owner of a regular file of
// mode 0600 (no more) in a folder of that user's of mode 0700 (no more).
// Looked at before the driver takes on that user.
ClaimResult FindBlockOwner(const std::string& blockPath, uid_t& owner);

// Takes the block for the print job `jobId` when the ticket's token is the
// block's, its holder still runs and bound that very job to it, and no job
// has taken it before; `out` then holds what it announces. Runs as the
// block's owner `owner`.
ClaimResult ClaimCommonMemory(const Ticket& ticket, uid_t owner, std::int32_t jobId, BlockContents& out);

}  // namespace tscommem
