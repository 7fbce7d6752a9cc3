// The per-user shared block: owner-only, written whole, cut at character
// boundaries, gone after the free, and never taken from another user.

#include "CommonMemoryBlock.h"
#include "TsComMem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ShmPath() { return "/dev/shm" + tscommem::BlockName(geteuid()); }

TEST(TsComMem, CreateSetReadFree) {
    std::int32_t handle = 0;
    ASSERT_EQ(TSLCreateCommonMemory(&handle), 0);
    EXPECT_GT(handle, 0);
    struct stat st {};
    ASSERT_EQ(stat(ShmPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());

    tscommem::BlockContents read;
    EXPECT_FALSE(tscommem::ReadCommonMemory(geteuid(), read));  // nothing written yet

    ASSERT_EQ(TSLSetCommonMemory(0, 1124, "/tmp/out/", "result"), 0);
    ASSERT_TRUE(tscommem::ReadCommonMemory(geteuid(), read));
    EXPECT_EQ(read.messageNumber, 1124);
    EXPECT_EQ(read.folder, "/tmp/out/");
    EXPECT_EQ(read.baseName, "result");
    // Another user's block is never taken for this one's.
    EXPECT_FALSE(tscommem::ReadCommonMemory(geteuid() + 1, read));

    ASSERT_EQ(TSLFreeCommonMemory(handle), 0);
    EXPECT_NE(stat(ShmPath().c_str(), &st), 0);
    EXPECT_FALSE(tscommem::ReadCommonMemory(geteuid(), read));
    EXPECT_EQ(TSLFreeCommonMemory(handle), TSL_E_ARGUMENT);  // freed once only
}

TEST(TsComMem, WrongCallsAreRefused) {
    EXPECT_EQ(TSLCreateCommonMemory(nullptr), TSL_E_ARGUMENT);
    EXPECT_EQ(TSLSetCommonMemory(0, 1124, "/tmp/", "x"), TSL_E_NOT_CREATED);
    EXPECT_EQ(TSLFreeCommonMemory(12345), TSL_E_ARGUMENT);
    std::int32_t handle = 0;
    ASSERT_EQ(TSLCreateCommonMemory(&handle), 0);
    EXPECT_EQ(TSLSetCommonMemory(0, 1124, nullptr, "x"), TSL_E_ARGUMENT);
    EXPECT_EQ(TSLFreeCommonMemory(handle), 0);
}

TEST(TsComMem, LongTextsAreCutAtACharacterBoundary) {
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
    tscommem::BlockContents read;
    ASSERT_TRUE(tscommem::ReadCommonMemory(geteuid(), read));
    EXPECT_EQ(read.baseName, std::string(tscommem::kBaseNameBytes - 2, 'n'));
    EXPECT_EQ(read.folder.size(), tscommem::kFolderBytes - 1);
    EXPECT_EQ(TSLFreeCommonMemory(handle), 0);
}

TEST(TsComMem, ANameHeldByAnotherUsersObjectIsNotUsed) {
    if (geteuid() != 0) {
        // Only root can make an object owned by someone else; as any other
        // user the check above (another uid's block is not read) stands.
        tscommem::BlockContents read;
        EXPECT_FALSE(tscommem::ReadCommonMemory(0, read));
        return;
    }
    const std::string name = tscommem::BlockName(0);
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchown(fd, 65534, 65534), 0);
    close(fd);
    std::int32_t handle = 0;
    EXPECT_EQ(TSLCreateCommonMemory(&handle), TSL_E_FOREIGN);
    EXPECT_EQ(handle, 0);
    shm_unlink(name.c_str());
}

}  // namespace
