// tscommem_holder FOLDER BASE: makes a shared block that announces FOLDER
// and BASE to the file-writing driver, writes the block's ticket as one
// line, holds the block until its standard input ends, then frees it. Tests
// run it as another user, or kill it to leave a block without its holder.
// Exit 0, or 3 when the library refused a call (its code on standard error).

#include "TsComMem.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tscommem_holder FOLDER BASE\n");
        return 2;
    }
    std::int32_t handle = 0;
    char ticket[TSL_TICKET_BYTES];
    std::int32_t rc = TSLCreateCommonMemory(&handle);
    if (rc == 0) rc = TSLSetCommonMemory(0, 1124, argv[1], argv[2]);
    if (rc == 0) rc = TSLGetCommonMemoryTicket(ticket, sizeof ticket);
    if (rc != 0) {
        std::fprintf(stderr, "tscommem_holder: the library answered %d\n", rc);
        return 3;
    }
    std::printf("%s\n", ticket);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    rc = TSLFreeCommonMemory(handle);
    if (rc != 0) {
        std::fprintf(stderr, "tscommem_holder: the free answered %d\n", rc);
        return 3;
    }
    return 0;
}
