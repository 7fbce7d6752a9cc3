// The flags a fuzz target hands libFuzzer itself, each unless its command
// line names that flag: however a run is started, it fuzzes the sizes the
// reader meets in use.
//   -max_len=<VELMORA_FUZZ_MAX_LEN>  the target's longest input, the length
//       fuzz/CMakeLists.txt gives it. Without it libFuzzer never makes an
//       input longer than the largest seed.
//   -len_control=0  every input may grow to -max_len at once. libFuzzer's
//       length control would otherwise raise the limit from the largest
//       seed by a few bytes at a time, and only while no new coverage turns
//       up: in runs of 20 minutes no input outgrew the largest seed.
// The replay is handed the same flags: it checks that they are there and
// that no seed is longer than -max_len (libFuzzer would cut it).

#include <cstring>
#include <string>
#include <vector>

#ifndef VELMORA_FUZZ_MAX_LEN
#error "VELMORA_FUZZ_MAX_LEN must name the target's longest input"
#endif

namespace {

// Each flag's name with its "=", and its value.
struct RunFlag {
    const char* name;
    std::string value;
};

bool Names(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, std::strlen(name)) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const RunFlag flags[] = {
        {"-max_len=", std::to_string(VELMORA_FUZZ_MAX_LEN)},
        {"-len_control=", "0"},
    };
    // The command line with the flags after the program's name; kept for
    // the whole run, as libFuzzer reads it.
    static std::vector<std::string> added;
    static std::vector<char*> arguments;
    for (const RunFlag& flag : flags) {
        if (!Names(*argc, *argv, flag.name)) added.push_back(flag.name + flag.value);
    }
    if (added.empty()) return 0;
    arguments.assign(*argv, *argv + *argc);
    for (std::size_t i = 0; i < added.size(); ++i) arguments.insert(arguments.begin() + 1 + i, added[i].data());
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
    return 0;
}
