#pragma once

// The start-up programs end by printing what the process holds in memory,
// one line on standard output that the start-up benchmark reads:
//   memory: VmRSS <kB> VmHWM <kB> Private <kB>
// - VmRSS and VmHWM, the resident set now and its peak, from
//   /proc/self/status: they count the shared pages too (the libraries and
//   the font files mapped, clean pages the system may drop or share);
// - Private, from /proc/self/smaps: the pages this process alone holds and
//   the system cannot drop, its anonymous pages (heap, stacks, the pages it
//   wrote in mappings of its libraries) and the pages it wrote in shared
//   mappings of files. Per mapping that is the larger of its Anonymous and
//   its Private_Dirty count (a written page of a private mapping is both).

#include <algorithm>
#include <cstdio>
#include <cstring>

inline long PrivateMemoryKb() {
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (smaps == nullptr) return -1;
    long total = 0, anonymous = 0, privateDirty = 0;
    char line[512];
    while (std::fgets(line, sizeof line, smaps) != nullptr) {
        long kb = 0;
        if (std::sscanf(line, "Anonymous: %ld kB", &kb) == 1) {
            anonymous = kb;
        } else if (std::sscanf(line, "Private_Dirty: %ld kB", &kb) == 1) {
            privateDirty = kb;
        } else if (std::strncmp(line, "VmFlags:", 8) == 0) {
            // The last line of a mapping's entry.
            total += std::max(anonymous, privateDirty);
            anonymous = privateDirty = 0;
        }
    }
    std::fclose(smaps);
    return total;
}

inline void PrintProcessMemory() {
    long rss = -1, hwm = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, "VmRSS:", 6) == 0) std::sscanf(line + 6, "%ld", &rss);
            if (std::strncmp(line, "VmHWM:", 6) == 0) std::sscanf(line + 6, "%ld", &hwm);
        }
        std::fclose(status);
    }
    std::printf("memory: VmRSS %ld VmHWM %ld Private %ld\n", rss, hwm, PrivateMemoryKb());
}
