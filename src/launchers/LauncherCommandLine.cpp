/*
 * Turns a launcher's scanned switches into one request of byte strings and flag bits. The flags
 * begin as StartFlags gives them for the launcher, and a switch that has a flag clears its "not
 * given" bit while setting the "given" one. The job file has no flag, so an empty text is the only
 * sign that it was left out.
 */
#include "launchers/LauncherCommandLine.h"

#include "platform/system/CodePage.h"
#include "platform/system/SwitchArguments.h"

namespace launchers {
namespace {

// The value in code page 932, cut at a character boundary to fit.
QByteArray Encode(const QString& value) {
    bool exact = true;
    const QByteArray bytes = CodePage::ToSystem(value, exact);
    std::size_t i = 0;
    const auto size = static_cast<std::size_t>(bytes.size());
    while (i < size) {
        const auto b = static_cast<unsigned char>(bytes[static_cast<qsizetype>(i)]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        // A lead byte at the very end counts as one byte, so the walk cannot step past the text.
        const std::size_t width = (lead && i + 1 < size) ? 2 : 1;
        // A two-byte character starting at offset 252 would end at 254, so such a value is cut to
        // 252 bytes.
        if (i + width > kValueBytes) break;
        i += width;
    }
    return bytes.left(static_cast<qsizetype>(i));
}

}  // namespace

std::int32_t StartFlags(LauncherKind kind) {
    switch (kind) {
        case LauncherKind::Quessa: return kPrintGiven | kFolderNotGiven;
        case LauncherKind::Ombrel: return kPrintNotGiven | kFolderNotGiven | kSilentNotGiven;
    }
    return 0;
}

LauncherRequest ParseLauncherCommandLine(LauncherKind kind, const QStringList& args) {
    LauncherRequest request;
    request.flags = StartFlags(kind);
    for (const ArgumentItem& item : ScanSwitchArguments(args, u"cx")) {
        if (item.kind != ArgumentItem::Kind::Switch) continue;  // text that is no switch's value
        const QChar letter = item.letter;
        const QString& value = item.text;
        if (letter == QLatin1Char('c')) {
            request.folder = Encode(value);
            request.flags = (request.flags & ~kFolderNotGiven) | kFolderGiven;
        } else if (letter == QLatin1Char('x')) {
            request.jobFile = Encode(value);
        } else if (letter == QLatin1Char('p')) {
            // Quessa starts with the print bit set, so "/p" changes nothing there.
            request.flags = (request.flags & ~kPrintNotGiven) | kPrintGiven;
        } else if (letter == QLatin1Char('s') && kind == LauncherKind::Ombrel) {
            request.flags = (request.flags & ~kSilentNotGiven) | kSilentGiven;
        }
    }
    return request;
}

}  // namespace launchers
