#pragma once

// The process's peak resident memory, for tests that show that a step does
// not allocate what it refuses: the peak is put back to the memory in use
// now, the step runs, and the new peak says how much it took at its most.

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <optional>

namespace velmora::testsupport {

// The kernel's peak resident set (VmHWM) put back to the resident set in
// use now; false when the kernel does not offer it.
inline bool ResetPeakMemory() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

// The peak resident set since the last reset, in kilobytes.
inline std::optional<std::int64_t> PeakMemoryKb() {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("VmHWM:")) continue;
        bool ok = false;
        const std::int64_t kb = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
        if (ok) return kb;
    }
    return std::nullopt;
}

}  // namespace velmora::testsupport
