// A message library for tests that start the editor as a program: instead
// of a modal box, which nobody could close, each message appends its number
// to the file that VELMORA_TEST_MESSAGE_LOG names and is answered with OK.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) std::int32_t PublicShowMessage(std::int32_t number,
                                                                                 const char*, const char*,
                                                                                 std::int32_t) {
    if (const char* log = std::getenv("VELMORA_TEST_MESSAGE_LOG")) {
        if (std::FILE* file = std::fopen(log, "a")) {
            std::fprintf(file, "%d\n", static_cast<int>(number));
            std::fclose(file);
        }
    }
    return 1;
}
