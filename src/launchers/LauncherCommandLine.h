#pragma once

// The command line of the two launchers: "/c" with a folder, "/x" with a job
// file, "/p" and (ombrel) "/s", read as every program of the system reads its
// switches (platform/system/SwitchArguments.h): "/x /tmp/job.xml" and
// "/x/tmp/job.xml" both name /tmp/job.xml. Values are taken exactly as
// written. Other letters, upper-case ones and arguments that are no switch's
// value are ignored; a later switch of a letter overwrites an earlier one.

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace launchers {

enum class LauncherKind { Quessa, Ombrel };

// The flag bits handed to the engines.
inline constexpr std::int32_t kPrintGiven = 1;
inline constexpr std::int32_t kPrintNotGiven = 2;
inline constexpr std::int32_t kFolderGiven = 4;
inline constexpr std::int32_t kFolderNotGiven = 8;
inline constexpr std::int32_t kSilentNotGiven = 16;
inline constexpr std::int32_t kSilentGiven = 32;

// A folder or job file holds at most this many bytes of code page 932 text
// (a switch with its "/" and letter fits 255 bytes); longer ones are cut at a
// character boundary.
inline constexpr std::size_t kValueBytes = 253;

struct LauncherRequest {
    QByteArray jobFile;  // code page 932
    QByteArray folder;   // code page 932
    std::int32_t flags = 0;
};

// The flags before any switch: quessa 9, ombrel 26.
std::int32_t StartFlags(LauncherKind kind);

// Reads the arguments (without the program name).
LauncherRequest ParseLauncherCommandLine(LauncherKind kind, const QStringList& args);

}  // namespace launchers
