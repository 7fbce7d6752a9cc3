#include "CommonMemoryBlock.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tscommem {
namespace {

// Only the owner may read or write it.
bool OwnerOnly(const struct stat& st) { return (st.st_mode & 077) == 0; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Equal without telling by its time where they differ.
bool SameToken(const Token& a, const Token& b) {
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// The decimal digits of a number at the start of `text` (no sign, no
// leading zero but for "0" itself) and their value, when it is not above
// `largest`; how many characters it took, 0 when none.
std::size_t LeadingNumber(std::string_view text, std::uint64_t largest, std::uint64_t& value) {
    std::size_t used = 0;
    value = 0;
    while (used < text.size() && text[used] >= '0' && text[used] <= '9') {
        if (used == 1 && text[0] == '0') return 0;
        value = value * 10 + static_cast<std::uint64_t>(text[used] - '0');
        if (value > largest) return 0;
        ++used;
    }
    return used;
}

// "XXXXXX" as mkstemp and mkdtemp fill it: six letters or digits.
bool IsTemplateFill(std::string_view text) {
    if (text.size() != 6) return false;
    for (const char c : text) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

// `text` without `prefix` when it starts with it.
bool Consume(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// A user id as a folder's name holds it; `text` then without it.
bool ConsumeUid(std::string_view& text, uid_t& uid) {
    std::uint64_t value = 0;
    // (uid_t)-1 is no user.
    const std::size_t used = LeadingNumber(text, std::numeric_limits<uid_t>::max() - 1, value);
    if (used == 0) return false;
    uid = static_cast<uid_t>(value);
    text.remove_prefix(used);
    return true;
}

// Whether `folder` is one where blocks of a user are made; `uid` that user.
bool IsBlockFolder(std::string_view folder, uid_t& uid) {
    std::string_view rest = folder;
    if (Consume(rest, kRuntimeFolders) && Consume(rest, "/")) {
        return ConsumeUid(rest, uid) && Consume(rest, "/") && rest == kBlockFolderName;
    }
    for (const char* base : kSharedBlockBases) {
        rest = folder;
        if (!Consume(rest, base) || !Consume(rest, "/") || !Consume(rest, kBlockFolderName) || !Consume(rest, "-") ||
            !ConsumeUid(rest, uid)) {
            continue;
        }
        // The user's own, or one made beside it under a new name.
        if (rest.empty()) return true;
        return Consume(rest, "-") && IsTemplateFill(rest);
    }
    return false;
}

// Closes a descriptor and unmaps a mapping on every way out.
struct Mapped {
    int fd = -1;
    void* map = MAP_FAILED;
    ~Mapped() {
        if (map != MAP_FAILED) munmap(map, sizeof(CommonMemoryRecord));
        if (fd >= 0) close(fd);
    }
};

}  // namespace

std::optional<std::uint64_t> ProcessStartTime(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    // The command name stands in parentheses and may hold blanks and
    // parentheses itself; the fields after the last ")" start with the
    // state (field 3). The start time is field 22.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int number = 3; number <= 22; ++number) {
        if (!(fields >> field)) return std::nullopt;
    }
    try {
        std::size_t used = 0;
        const unsigned long long start = std::stoull(field, &used);
        if (used != field.size()) return std::nullopt;
        return start;
    } catch (...) {
        return std::nullopt;
    }
}

bool HolderAlive(std::int32_t pid, std::uint64_t start) {
    const auto now = ProcessStartTime(pid);
    return now && *now == start;
}

std::size_t CutAtCharBoundary(const char* text, std::size_t limit) {
    std::size_t i = 0;
    while (text[i] != '\0') {
        const auto b = static_cast<unsigned char>(text[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const std::size_t width = (lead && text[i + 1] != '\0') ? 2 : 1;
        if (i + width > limit) break;
        i += width;
    }
    return i;
}

std::string RuntimeFolderOf(uid_t uid) { return std::string(kRuntimeFolders) + '/' + std::to_string(uid); }

std::string RuntimeBlockFolder(uid_t uid) { return RuntimeFolderOf(uid) + '/' + kBlockFolderName; }

std::string SharedBlockFolder(std::string_view base, uid_t uid) {
    return std::string(base) + '/' + kBlockFolderName + '-' + std::to_string(uid);
}

bool IsBlockPath(std::string_view path, uid_t& user) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return false;
    // "block-<pid>-XXXXXX"
    std::string_view name = path.substr(slash + 1);
    std::uint64_t pid = 0;
    if (!Consume(name, kBlockNamePrefix)) return false;
    const std::size_t digits = LeadingNumber(name, std::numeric_limits<std::int32_t>::max(), pid);
    if (digits == 0) return false;
    name.remove_prefix(digits);
    if (!Consume(name, "-") || !IsTemplateFill(name)) return false;
    return IsBlockFolder(path.substr(0, slash), user);
}

bool IsTicketPath(std::string_view path) {
    if (path.empty() || path.front() != '/' || path.size() > kLongestBlockPath) return false;
    for (const char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

std::optional<Scheduler> SchedulerAt(const char* address) {
    if (address == nullptr || address[0] != '/') return std::nullopt;
    // The canonical path, so that a scheduler reached through a link or by
    // another spelling of its path is the same one.
    char* resolved = realpath(address, nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string path(resolved);
    std::free(resolved);
    struct stat st {};
    if (path.size() >= kSchedulerPathBytes || lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
        return std::nullopt;
    }
    return Scheduler{std::move(path), static_cast<std::uint32_t>(st.st_uid)};
}

std::string FormatTicket(const Ticket& ticket) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char b : ticket.token) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text + ':' + ticket.blockPath;
}

bool ParseTicket(std::string_view text, Ticket& ticket) {
    constexpr std::size_t kHexDigits = kTokenBytes * 2;
    if (text.size() <= kHexDigits + 1 || text[kHexDigits] != ':') return false;
    Token token{};
    for (std::size_t i = 0; i < kTokenBytes; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        token[i] = static_cast<unsigned char>(high * 16 + low);
    }
    const std::string_view path = text.substr(kHexDigits + 1);
    if (!IsTicketPath(path)) return false;
    ticket.token = token;
    ticket.blockPath = std::string(path);
    return true;
}

const char* ClaimResultText(ClaimResult result) {
    switch (result) {
        case ClaimResult::Claimed: return "the block is the job's";
        case ClaimResult::NotABlock:
        case ClaimResult::NoBlock:
        case ClaimResult::NotPrivate: return "the job's ticket names no output file announced for it";
        case ClaimResult::HolderGone: return "the program that announced the output file has ended";
        case ClaimResult::WrongToken: return "the job's ticket does not match the announced block";
        case ClaimResult::NoJobBound: return "the announced block is not bound to a print job yet";
        case ClaimResult::OtherJob: return "the announced block is bound to another print job";
        case ClaimResult::OtherScheduler:
            return "the announced block is bound to a print job of that number on another scheduler";
        case ClaimResult::OtherDocument:
            return "the job's document is not the one the announcing program sent";
        case ClaimResult::AlreadyUsed: return "another job has already taken the announced block";
    }
    return "unknown";
}

ClaimResult FindBlockOwner(const std::string& blockPath, uid_t& owner) {
    uid_t named = 0;
    if (!IsBlockPath(blockPath, named)) return ClaimResult::NotABlock;
    // The folder is opened without following a link, and the block looked
    // at inside that very folder, so that neither can lead elsewhere.
    const std::size_t slash = blockPath.rfind('/');
    const std::string folder = blockPath.substr(0, slash);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return errno == ENOENT ? ClaimResult::NoBlock : ClaimResult::NotPrivate;
    struct stat parent {};
    struct stat block {};
    const bool folderPrivate = fstat(dir, &parent) == 0 && S_ISDIR(parent.st_mode) && parent.st_uid == named &&
                               OwnerOnly(parent);
    const int found = folderPrivate ? fstatat(dir, blockPath.c_str() + slash + 1, &block, AT_SYMLINK_NOFOLLOW) : -1;
    const int lookUpError = errno;
    close(dir);
    if (!folderPrivate) return ClaimResult::NotPrivate;
    if (found != 0) return lookUpError == ENOENT ? ClaimResult::NoBlock : ClaimResult::NotPrivate;
    if (!S_ISREG(block.st_mode) || block.st_uid != named || !OwnerOnly(block)) return ClaimResult::NotPrivate;
    owner = named;
    return ClaimResult::Claimed;
}

ClaimResult ClaimCommonMemory(const Ticket& ticket, uid_t owner, const JobIdentity& job, BlockContents& out) {
    Mapped m;
    m.fd = open(ticket.blockPath.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (m.fd < 0) return errno == ENOENT ? ClaimResult::NoBlock : ClaimResult::NotPrivate;
    struct stat st {};
    if (fstat(m.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != owner || !OwnerOnly(st)) {
        return ClaimResult::NotPrivate;
    }
    if (static_cast<std::size_t>(st.st_size) < sizeof(CommonMemoryRecord)) return ClaimResult::NoBlock;
    m.map = mmap(nullptr, sizeof(CommonMemoryRecord), PROT_READ | PROT_WRITE, MAP_SHARED, m.fd, 0);
    if (m.map == MAP_FAILED) return ClaimResult::NotPrivate;
    auto* record = static_cast<CommonMemoryRecord*>(m.map);
    if (std::memcmp(record->magic, kMagic, sizeof kMagic) != 0 ||
        std::atomic_ref<std::uint32_t>(record->complete).load(std::memory_order_acquire) != 1) {
        return ClaimResult::NoBlock;
    }
    if (!HolderAlive(record->holderPid, record->holderStart)) return ClaimResult::HolderGone;
    if (!SameToken(record->token, ticket.token)) return ClaimResult::WrongToken;
    // The ticket is public: only the job its holder created may use it, on
    // the scheduler that holds it (another scheduler numbers its own jobs),
    // and only with the document its holder sends (another user may send one
    // into it where the scheduler lets anyone name the job's owner).
    const std::int32_t bound = std::atomic_ref<std::int32_t>(record->jobId).load(std::memory_order_acquire);
    if (bound <= 0) return ClaimResult::NoJobBound;
    if (bound != job.id) return ClaimResult::OtherJob;
    CommonMemoryRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    copy.schedulerPath[kSchedulerPathBytes - 1] = '\0';
    if (Scheduler{copy.schedulerPath, copy.schedulerOwner} != job.scheduler) {
        return ClaimResult::OtherScheduler;
    }
    if (record->documentDigest != job.document) return ClaimResult::OtherDocument;
    std::uint32_t unclaimed = 0;
    if (!std::atomic_ref<std::uint32_t>(record->claimed).compare_exchange_strong(unclaimed, 1)) {
        return ClaimResult::AlreadyUsed;
    }
    std::memcpy(&copy, record, sizeof copy);
    copy.folder[kFolderBytes - 1] = '\0';
    copy.baseName[kBaseNameBytes - 1] = '\0';
    out.windowHandle = copy.windowHandle;
    out.messageNumber = copy.messageNumber;
    out.folder = copy.folder;
    out.baseName = copy.baseName;
    return ClaimResult::Claimed;
}

}  // namespace tscommem
