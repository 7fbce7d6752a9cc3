#pragma once

// What quessa and ombrel share around the engine call: their arguments and
// the exit status that carries the print engine's result.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace launchers {

// The arguments after the program name, decoded from the locale's encoding.
QStringList LauncherArguments(int argc, char** argv);

// The process keeps the low byte of a result, so that the caller sees the
// small results exactly. A result that does not fit the byte gets its full
// value in `note` (for standard error), and one whose low byte is 0 exits
// with 255, so that a failure never reads as success.
int LauncherExitStatus(std::int32_t result, QString& note);

}  // namespace launchers
