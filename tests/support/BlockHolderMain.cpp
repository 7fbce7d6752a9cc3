// tscommem_holder FOLDER BASE: makes a shared block that announces FOLDER
// and BASE to the file-writing driver and writes the block's ticket as one
// line. Then, for each line of its standard input, "JOB SCHEDULER DIGEST",
// binds the block to the print job JOB of the scheduler whose local socket
// is SCHEDULER, whose document has the SHA-256 digest DIGEST (64 hex
// digits), and answers "bound" (or "refused" and the library's code); when
// its standard input ends it frees the block. Tests run it as another user,
// or kill it to leave a block without its holder. Exit 0, or 3 when the
// library refused a call (its code on standard error).

#include "TsComMem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "JOB SCHEDULER DIGEST" into its parts; false when the line is not that.
bool ParseBinding(char* line, std::int32_t& job, const char*& scheduler, unsigned char (&digest)[TSL_DIGEST_BYTES]) {
    char* rest = nullptr;
    job = static_cast<std::int32_t>(std::strtol(line, &rest, 10));
    scheduler = std::strtok(rest, " \n");
    const char* hex = std::strtok(nullptr, " \n");
    if (scheduler == nullptr || hex == nullptr || std::strlen(hex) != 2 * TSL_DIGEST_BYTES) return false;
    for (int i = 0; i < TSL_DIGEST_BYTES; ++i) {
        unsigned value = 0;
        if (std::sscanf(hex + 2 * i, "%2x", &value) != 1) return false;
        digest[i] = static_cast<unsigned char>(value);
    }
    return true;
}

}  // namespace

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
    char line[1024];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        std::int32_t job = 0;
        const char* scheduler = nullptr;
        unsigned char digest[TSL_DIGEST_BYTES];
        const std::int32_t bound = ParseBinding(line, job, scheduler, digest)
                                       ? TSLSetCommonMemoryJob(job, scheduler, digest)
                                       : TSL_E_ARGUMENT;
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
