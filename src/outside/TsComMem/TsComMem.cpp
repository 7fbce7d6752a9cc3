// The shared-block library: one block per job, made exclusively with
// owner-only access in a folder only its user can create in, written by the
// printing program and read by the printer driver (see TsComMem.h).

#include "TsComMem.h"

#include "CommonMemoryBlock.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

using tscommem::CommonMemoryRecord;

static_assert(TSL_DIGEST_BYTES == tscommem::kDigestBytes);

namespace {

// Where a block lives. `ofThisProcess`: a folder made under a new name for
// this process only, removed with its last block.
struct BlockFolder {
    std::string path;
    bool ofThisProcess = false;
};

struct OpenBlock {
    CommonMemoryRecord* record = nullptr;
    std::string path;
    BlockFolder folder;
    // Why the program's binding of the block to its job was refused; 0
    // while none was.
    std::int32_t refusedBinding = 0;
};

std::mutex g_lock;
std::map<std::int32_t, OpenBlock> g_blocks;
std::int32_t g_nextHandle = 1;
std::int32_t g_lastHandle = 0;

void CopyText(char* to, std::size_t size, const char* from) {
    const std::size_t n = tscommem::CutAtCharBoundary(from, size - 1);
    std::memcpy(to, from, n);
    std::memset(to + n, 0, size - n);
}

// A folder, not a link, of the calling user's, that no one else may enter.
bool PrivateFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// The runtime folder when the session names the user's own at its fixed
// place and it is private, else "velmora-blocks-<uid>" under /dev/shm (or
// /tmp); when another user took that name first, or it is not a private
// folder, a new folder of this process's own beside it. These are the only
// places the driver looks for a block (tscommem::IsBlockPath).
std::optional<BlockFolder> ChooseFolder(int& error) {
    const uid_t me = geteuid();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime == tscommem::RuntimeFolderOf(me) && PrivateFolder(runtime)) {
        const std::string folder = tscommem::RuntimeBlockFolder(me);
        mkdir(folder.c_str(), 0700);
        if (PrivateFolder(folder)) return BlockFolder{folder, false};
    }
    for (const char* base : tscommem::kSharedBlockBases) {
        struct stat st {};
        if (lstat(base, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        const std::string folder = tscommem::SharedBlockFolder(base, me);
        if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
            if (PrivateFolder(folder)) return BlockFolder{folder, false};
        }
        std::string unique = folder + "-XXXXXX";
        if (mkdtemp(unique.data()) != nullptr) return BlockFolder{unique, true};
        error = errno;
    }
    return std::nullopt;
}

// Removes the blocks in `folder` that processes of this user left behind
// when they ended without freeing them.
void RemoveDeadBlocks(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, tscommem::kBlockNamePrefix, sizeof tscommem::kBlockNamePrefix - 1) != 0) continue;
        const std::string path = folder + '/' + entry->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        CommonMemoryRecord record;
        const bool whole = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                           pread(fd, &record, sizeof record, 0) == static_cast<ssize_t>(sizeof record);
        close(fd);
        // A block still being made has no mark yet: it is left alone.
        if (whole && std::memcmp(record.magic, tscommem::kMagic, sizeof tscommem::kMagic) == 0 &&
            !tscommem::HolderAlive(record.holderPid, record.holderStart)) {
            unlink(path.c_str());
        }
    }
    closedir(dir);
}

bool RandomToken(tscommem::Token& token) {
    std::size_t got = 0;
    while (got < token.size()) {
        const ssize_t n = getrandom(token.data() + got, token.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

void ReleaseFolder(const BlockFolder& folder) {
    if (folder.ofThisProcess) rmdir(folder.path.c_str());
}

}  // namespace

extern "C" std::int32_t TSLCreateCommonMemory(std::int32_t* handle) {
    if (handle == nullptr) return TSL_E_ARGUMENT;
    *handle = 0;
    int error = ENOENT;
    const std::optional<BlockFolder> folder = ChooseFolder(error);
    if (!folder) return error;
    if (!folder->ofThisProcess) RemoveDeadBlocks(folder->path);

    tscommem::Token token{};
    const std::optional<std::uint64_t> start = tscommem::ProcessStartTime(getpid());
    if (!start || !RandomToken(token)) {
        error = start ? errno : ESRCH;
        ReleaseFolder(*folder);
        return error;
    }
    // A name of its own, made exclusively with mode 0600.
    std::string path = folder->path + '/' + tscommem::kBlockNamePrefix + std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        ReleaseFolder(*folder);
        return error;
    }
    void* map = MAP_FAILED;
    if (fchmod(fd, 0600) == 0 && ftruncate(fd, sizeof(CommonMemoryRecord)) == 0) {
        map = mmap(nullptr, sizeof(CommonMemoryRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    error = errno;
    close(fd);
    const auto fail = [&](int code) {
        if (map != MAP_FAILED) munmap(map, sizeof(CommonMemoryRecord));
        unlink(path.c_str());
        ReleaseFolder(*folder);
        return code;
    };
    if (map == MAP_FAILED) return fail(error);

    auto* record = static_cast<CommonMemoryRecord*>(map);
    record->ownerUid = geteuid();
    record->holderPid = getpid();
    record->holderStart = *start;
    record->token = token;
    std::atomic_thread_fence(std::memory_order_release);
    std::memcpy(record->magic, tscommem::kMagic, sizeof tscommem::kMagic);

    std::lock_guard guard(g_lock);
    if (g_nextHandle == INT32_MAX) return fail(EMFILE);
    const std::int32_t h = g_nextHandle++;
    g_blocks[h] = OpenBlock{record, path, *folder};
    g_lastHandle = h;
    *handle = h;
    return 0;
}

extern "C" std::int32_t TSLSetCommonMemory(std::int32_t windowHandle, std::int32_t messageNumber,
                                           const char* folder, const char* baseName) {
    if (folder == nullptr || baseName == nullptr) return TSL_E_ARGUMENT;
    std::lock_guard guard(g_lock);
    const auto it = g_blocks.find(g_lastHandle);
    if (it == g_blocks.end()) return TSL_E_NOT_CREATED;
    CommonMemoryRecord* r = it->second.record;
    // A reader never takes a half-written record: it is marked incomplete
    // while the fields change.
    std::atomic_ref<std::uint32_t>(r->complete).store(0, std::memory_order_release);
    r->windowHandle = windowHandle;
    r->messageNumber = messageNumber;
    CopyText(r->folder, sizeof r->folder, folder);
    CopyText(r->baseName, sizeof r->baseName, baseName);
    ++r->sequence;
    std::atomic_ref<std::uint32_t>(r->complete).store(1, std::memory_order_release);
    return 0;
}

extern "C" std::int32_t TSLGetCommonMemoryTicket(char* ticket, std::int32_t size) {
    if (ticket == nullptr || size <= 0) return TSL_E_ARGUMENT;
    std::lock_guard guard(g_lock);
    const auto it = g_blocks.find(g_lastHandle);
    if (it == g_blocks.end()) return TSL_E_NOT_CREATED;
    const std::string text = tscommem::FormatTicket({it->second.record->token, it->second.path});
    if (text.size() >= static_cast<std::size_t>(size)) return TSL_E_ARGUMENT;
    std::memcpy(ticket, text.c_str(), text.size() + 1);
    return 0;
}

extern "C" std::int32_t TSLSetCommonMemoryJob(std::int32_t jobId, const char* scheduler,
                                              const unsigned char* documentDigest) {
    if (jobId <= 0 || scheduler == nullptr || documentDigest == nullptr) return TSL_E_ARGUMENT;
    std::lock_guard guard(g_lock);
    const auto it = g_blocks.find(g_lastHandle);
    if (it == g_blocks.end()) return TSL_E_NOT_CREATED;
    CommonMemoryRecord* r = it->second.record;
    const std::optional<tscommem::Scheduler> at = tscommem::SchedulerAt(scheduler);
    if (!at) {
        it->second.refusedBinding = TSL_E_SCHEDULER;
        return TSL_E_SCHEDULER;
    }
    // Taken for this binding first (-1 reads as not bound yet), so that a
    // second binding changes nothing; the job's id goes in last, once the
    // rest of the binding is there.
    std::int32_t unbound = 0;
    if (!std::atomic_ref<std::int32_t>(r->jobId).compare_exchange_strong(unbound, -1, std::memory_order_acq_rel)) {
        return TSL_E_BOUND;
    }
    r->schedulerOwner = at->owner;
    std::memset(r->schedulerPath, 0, sizeof r->schedulerPath);
    std::memcpy(r->schedulerPath, at->path.c_str(), at->path.size());
    std::memcpy(r->documentDigest.data(), documentDigest, TSL_DIGEST_BYTES);
    std::atomic_ref<std::int32_t>(r->jobId).store(jobId, std::memory_order_release);
    return 0;
}

extern "C" std::int32_t TSLGetCommonMemoryJob(std::int32_t* jobId) {
    if (jobId == nullptr) return TSL_E_ARGUMENT;
    *jobId = 0;
    std::lock_guard guard(g_lock);
    const auto it = g_blocks.find(g_lastHandle);
    if (it == g_blocks.end()) return TSL_E_NOT_CREATED;
    *jobId = std::atomic_ref<std::int32_t>(it->second.record->jobId).load(std::memory_order_acquire);
    // An unbound block tells why its binding was refused.
    if (*jobId <= 0) {
        *jobId = 0;
        return it->second.refusedBinding;
    }
    return 0;
}

extern "C" std::int32_t TSLFreeCommonMemory(std::int32_t handle) {
    std::lock_guard guard(g_lock);
    const auto it = g_blocks.find(handle);
    if (it == g_blocks.end()) return TSL_E_ARGUMENT;
    const OpenBlock block = it->second;
    g_blocks.erase(it);
    if (g_lastHandle == handle) g_lastHandle = 0;
    munmap(block.record, sizeof(CommonMemoryRecord));
    const int removed = unlink(block.path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
    ReleaseFolder(block.folder);
    return removed;
}
