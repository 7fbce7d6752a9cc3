// The shared-memory library: one block per user, created with owner-only
// access, written by the printing program and read by the printer driver.

#include "TsComMem.h"

#include "CommonMemoryBlock.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using tscommem::CommonMemoryRecord;

namespace {

struct OpenBlock {
    CommonMemoryRecord* record = nullptr;
    std::string name;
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

}  // namespace

extern "C" std::int32_t TSLCreateCommonMemory(std::int32_t* handle) {
    if (handle == nullptr) return TSL_E_ARGUMENT;
    *handle = 0;
    const uid_t uid = geteuid();
    const std::string name = tscommem::BlockName(uid);
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    // A name that someone else's object holds is not ours to use.
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int e = errno;
        close(fd);
        return e;
    }
    if (st.st_uid != uid) {
        close(fd);
        return TSL_E_FOREIGN;
    }
    if (fchmod(fd, 0600) != 0 || ftruncate(fd, sizeof(CommonMemoryRecord)) != 0) {
        const int e = errno;
        close(fd);
        return e;
    }
    void* map = mmap(nullptr, sizeof(CommonMemoryRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int mapError = errno;
    close(fd);
    if (map == MAP_FAILED) return mapError;

    std::lock_guard guard(g_lock);
    if (g_nextHandle == INT32_MAX) {
        munmap(map, sizeof(CommonMemoryRecord));
        return EMFILE;
    }
    auto* record = static_cast<CommonMemoryRecord*>(map);
    std::memcpy(record->magic, "TSCMEM1", 8);
    record->ownerUid = uid;
    const std::int32_t h = g_nextHandle++;
    g_blocks[h] = OpenBlock{record, name};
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

extern "C" std::int32_t TSLFreeCommonMemory(std::int32_t handle) {
    std::lock_guard guard(g_lock);
    const auto it = g_blocks.find(handle);
    if (it == g_blocks.end()) return TSL_E_ARGUMENT;
    const OpenBlock block = it->second;
    g_blocks.erase(it);
    if (g_lastHandle == handle) g_lastHandle = 0;
    munmap(block.record, sizeof(CommonMemoryRecord));
    // The object goes when the last of this process's handles to it goes.
    bool stillOpen = false;
    for (const auto& [h, other] : g_blocks) stillOpen = stillOpen || other.name == block.name;
    if (!stillOpen && shm_unlink(block.name.c_str()) != 0 && errno != ENOENT) return errno;
    return 0;
}
