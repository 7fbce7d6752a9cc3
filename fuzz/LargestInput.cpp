// The longest input a fuzz target is given: libFuzzer's -max_len, which
// the target sets itself (VELMORA_FUZZ_MAX_LEN, the length fuzz/CMakeLists.txt
// gives it) unless its command line names one. Without it libFuzzer never
// makes an input longer than the largest seed, and files of the size the
// reader meets in use would never be fuzzed. The replay is handed the same
// length and checks that no seed is longer (libFuzzer would cut it).

#include <cstring>
#include <string>
#include <vector>

#ifndef VELMORA_FUZZ_MAX_LEN
#error "VELMORA_FUZZ_MAX_LEN must name the target's longest input"
#endif

namespace {

constexpr const char kMaxLenFlag[] = "-max_len=";

bool NamesMaxLen(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kMaxLenFlag, sizeof kMaxLenFlag - 1) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (NamesMaxLen(*argc, *argv)) return 0;
    // The command line with the length after the program's name; kept for
    // the whole run, as libFuzzer reads it.
    static std::string flag = std::string(kMaxLenFlag) + std::to_string(VELMORA_FUZZ_MAX_LEN);
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, flag.data());
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
    return 0;
}
