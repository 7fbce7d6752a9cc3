// Runs every file of the given folders (or the given files) once through the
// fuzz entry, as libFuzzer would run a seed. Exits non-zero when a folder is
// missing or holds no file, so a lost corpus does not pass unnoticed, when a
// seed is longer than the target's -max_len (libFuzzer would cut it), and
// when the flags the target hands libFuzzer lack one that its runs need.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Every target has it (fuzz/RunFlags.cpp): it adds the target's run flags.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// The longest seed the target takes; 0 when its command line names none.
std::size_t replayMaxLen = 0;

bool RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (replayMaxLen > 0 && bytes.size() > replayMaxLen) {
        std::fprintf(stderr, "%s has %zu bytes, more than the target's -max_len=%zu\n", path.c_str(), bytes.size(),
                     replayMaxLen);
        return false;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

// The flags every fuzz run needs, as the target hands them to libFuzzer
// (the replay's command line names none itself): a longest input, and no
// length control, which would keep the inputs near the largest seed however
// long the run.
bool HasRunFlags(int argc, char** argv) {
    struct Needed {
        const char* prefix;
        bool (*holds)(const char* value);
        const char* missing;
    };
    const Needed needed[] = {
        {"-max_len=", [](const char* value) { return std::strtoul(value, nullptr, 10) > 0; },
         "-max_len: libFuzzer would make no input longer than the largest seed"},
        {"-len_control=", [](const char* value) { return std::strcmp(value, "0") == 0; },
         "-len_control=0: libFuzzer would hold the inputs near the largest seed"},
    };
    bool ok = true;
    for (const Needed& n : needed) {
        const std::size_t length = std::strlen(n.prefix);
        bool found = false;
        for (int i = 1; i < argc && !found; ++i) {
            found = std::strncmp(argv[i], n.prefix, length) == 0 && n.holds(argv[i] + length);
        }
        if (!found) {
            std::fprintf(stderr, "the target's fuzz runs lack %s\n", n.missing);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    bool ok = HasRunFlags(argc, argv);
    // libFuzzer's flags are no seeds; the replay reads the length it keeps to.
    std::vector<std::filesystem::path> roots;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-max_len=", 9) == 0) replayMaxLen = std::strtoul(argv[i] + 9, nullptr, 10);
        if (argv[i][0] != '-') roots.emplace_back(argv[i]);
    }
    std::size_t runs = 0;
    ok = !roots.empty() && ok;
    for (const std::filesystem::path& root : roots) {
        std::error_code error;
        if (std::filesystem::is_regular_file(root, error)) {
            ok = RunFile(root) && ok;
            ++runs;
            continue;
        }
        std::size_t here = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
            if (!entry.is_regular_file()) continue;
            ok = RunFile(entry.path()) && ok;
            ++here;
        }
        if (error || here == 0) {
            std::fprintf(stderr, "no seed in %s\n", root.c_str());
            ok = false;
        }
        runs += here;
    }
    std::printf("%zu inputs run\n", runs);
    return ok ? 0 : 1;
}
