/*
 * Decodes the program's arguments and reduces an engine result to an exit status, with a note when
 * the result does not fit.
 */
#include "launchers/LauncherRun.h"

namespace launchers {

QStringList LauncherArguments(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
}

int LauncherExitStatus(std::int32_t result, QString& note) {
    note.clear();
    const int status = static_cast<int>(static_cast<std::uint32_t>(result) & 0xFFu);
    if (result >= 0 && result <= 0xFF) return status;
    // A result of 256 exits with 255, 257 with 1 and -1 with 255.
    const int shown = status == 0 ? 0xFF : status;
    note = QStringLiteral("the print engine's result is %1 (exit status %2)").arg(result).arg(shown);
    return shown;
}

}  // namespace launchers
