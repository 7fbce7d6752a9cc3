#pragma once

// Tarnel's results. The process exits with the low byte of the code (Linux
// keeps 8 bits of an exit status: 3020..3025 arrive as 204..209) and writes
// the full code with its meaning to standard error.

#include <QString>

#include <cstdint>

namespace tarnel {

inline constexpr std::int32_t kPrinted = 0;
inline constexpr std::int32_t kUnexpectedError = 3020;
inline constexpr std::int32_t kBadCommandLine = 3021;
inline constexpr std::int32_t kNoSuchFile = 3022;
inline constexpr std::int32_t kUnknownDocumentType = 3023;
inline constexpr std::int32_t kPrintStepFailed = 3024;
inline constexpr std::int32_t kPdfSetupFailed = 3025;

// The meaning of a result code, as standard error tells it.
QString ExitCodeMeaning(std::int32_t code);

// The status the process ends with: the code's low byte.
inline int ProcessExitStatus(std::int32_t code) { return code & 0xFF; }

}  // namespace tarnel
