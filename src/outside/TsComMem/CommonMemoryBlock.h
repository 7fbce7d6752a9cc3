#pragma once

// The layout of the per-user shared-memory block and the reading side that
// the printer driver uses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace tscommem {

inline constexpr std::size_t kFolderBytes = 4096;  // with its terminating zero
inline constexpr std::size_t kBaseNameBytes = 256;

struct CommonMemoryRecord {
    char magic[8];              // "TSCMEM1\0"
    std::uint32_t ownerUid;
    std::uint32_t complete;     // 1 once a record has been written whole
    std::uint64_t sequence;     // counts the writes
    std::int32_t windowHandle;
    std::int32_t messageNumber;
    char folder[kFolderBytes];
    char baseName[kBaseNameBytes];
};

// The name of a user's block ("/velmora-tscommem-<uid>").
std::string BlockName(uid_t uid);

// The longest prefix of `text` of at most `limit` bytes that does not split
// a double-byte character of code page 932.
std::size_t CutAtCharBoundary(const char* text, std::size_t limit);

// What the driver reads: the folder and base name `uid`'s block holds. False
// when there is no block, it belongs to another user, or no record was
// written yet.
struct BlockContents {
    std::int32_t windowHandle = 0;
    std::int32_t messageNumber = 0;
    std::string folder;
    std::string baseName;
};
bool ReadCommonMemory(uid_t uid, BlockContents& out);

}  // namespace tscommem
