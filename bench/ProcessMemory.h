#pragma once

// The start-up programs end by printing what the process holds in memory,
// as the system counts it: the resident set now and its peak, from
// /proc/self/status, one line "memory: VmRSS <kB> VmHWM <kB>" on standard
// output, which the start-up benchmark reads.

#include <cstdio>
#include <cstring>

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
    std::printf("memory: VmRSS %ld VmHWM %ld\n", rss, hwm);
}
