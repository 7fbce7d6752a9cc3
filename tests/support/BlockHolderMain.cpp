// tscommem_holder FOLDER BASE: makes a shared block that announces FOLDER
// and BASE to the file-writing driver and writes the block's ticket as one
// line. Then, for each line of its standard input, binds the block to the
// print job whose id the line holds and answers "bound" (or "refused" and
// the library's code); when its standard input ends it frees the block.
// Tests run it as another user, or kill it to leave a block without its
// holder. Exit 0, or 3 when the library refused a call (its code on
// standard error).

#include "TsComMem.h"

#include <cstdio>
#include <cstdlib>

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
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        const std::int32_t bound = TSLSetCommonMemoryJob(static_cast<std::int32_t>(std::strtol(line, nullptr, 10)));
        if (bound == 0) {
            std::printf("bound\n");
        } else {
            std::printf("refused %d\n", bound);
        }
        std::fflush(stdout);
    }
    rc = TSLFreeCommonMemory(handle);
    if (rc != 0) {
        std::fprintf(stderr, "tscommem_holder: the free answered %d\n", rc);
        return 3;
    }
    return 0;
}
