#include "CommonMemoryBlock.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tscommem {

std::string BlockName(uid_t uid) { return "/velmora-tscommem-" + std::to_string(uid); }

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

bool ReadCommonMemory(uid_t uid, BlockContents& out) {
    const std::string name = BlockName(uid);
    const int fd = shm_open(name.c_str(), O_RDONLY | O_NOFOLLOW, 0);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_uid != uid ||
        static_cast<std::size_t>(st.st_size) < sizeof(CommonMemoryRecord)) {
        close(fd);
        return false;
    }
    void* map = mmap(nullptr, sizeof(CommonMemoryRecord), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return false;
    CommonMemoryRecord copy;
    std::memcpy(&copy, map, sizeof copy);
    munmap(map, sizeof(CommonMemoryRecord));
    if (std::memcmp(copy.magic, "TSCMEM1", 8) != 0 || copy.ownerUid != uid || copy.complete != 1) {
        return false;
    }
    copy.folder[kFolderBytes - 1] = '\0';
    copy.baseName[kBaseNameBytes - 1] = '\0';
    out.windowHandle = copy.windowHandle;
    out.messageNumber = copy.messageNumber;
    out.folder = copy.folder;
    out.baseName = copy.baseName;
    return true;
}

}  // namespace tscommem
