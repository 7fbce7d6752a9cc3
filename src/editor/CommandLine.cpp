#include "editor/CommandLine.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "platform/system/CodePage.h"

#include <algorithm>
#include <vector>

namespace {

// The room of the conversion's buffer: any path the system allows, and
// its NUL.
constexpr std::int32_t kPathBufferSize = 4096;
const QString kLayoutFolder = QStringLiteral("LAY");

// The switch letter an argument stands for, or nothing.
std::optional<QChar> SwitchLetter(const QString& argument) {
    if (argument.size() < 2 || argument[0] != u'/') return std::nullopt;
    const QChar letter = argument[1];
    if (letter == u'l' || letter == u't' || letter == u'd') return letter;
    return std::nullopt;
}

// The text less the blanks (U+0020 only) at both ends.
QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    return text.mid(begin, end - begin);
}

// The text less the blanks at its end.
QString TrimTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') --end;
    return text.left(end);
}

// One value through the path converter, in a buffer of its own that starts
// zeroed. The result is the buffer up to its first NUL; a buffer with no
// NUL, a value too long for it or the failure result -1 give nothing.
std::optional<QString> ConvertPath(EditorContext& ctx, const QString& value) {
    if (!ctx.services.compImage) Raise(VbError::CannotCreateObject);
    const QByteArray bytes = CodePage::ToSystem(value);
    if (bytes.size() >= kPathBufferSize) return std::nullopt;
    std::vector<char> buffer(kPathBufferSize, '\0');
    if (ctx.services.compImage->LxConvertPath(bytes.constData(), kPathBufferSize, buffer.data()) == -1) {
        return std::nullopt;
    }
    const auto nul = std::find(buffer.begin(), buffer.end(), '\0');
    if (nul == buffer.end()) return std::nullopt;
    return TrimTrailingBlanks(CodePage::FromSystem(QByteArrayView(buffer.data(), nul - buffer.begin())));
}

}  // namespace

CommandSwitches ParseCommandArguments(const QStringList& arguments) {
    CommandSwitches switches;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const std::optional<QChar> letter = SwitchLetter(arguments[i]);
        if (!letter) continue;
        QString value = TrimBlanks(arguments[i].mid(2));
        if (value.isEmpty() && i + 1 < arguments.size() && !SwitchLetter(arguments[i + 1])) {
            value = TrimBlanks(arguments[++i]);
        }
        if (*letter == u'l') switches.layout = value;
        if (*letter == u't') switches.image = value;
        if (*letter == u'd') switches.folder = value;
    }
    return switches;
}

bool GetCommand(EditorContext& ctx, QString& layoutPath, QString& imagePath) {
    return Guarded(ctx, "GetCommand", [&]() -> bool {
        layoutPath.clear();
        imagePath.clear();
        const CommandSwitches switches = ParseCommandArguments(ctx.editor.CommandArguments);
        if (switches.layout) {
            const std::optional<QString> converted = ConvertPath(ctx, *switches.layout);
            if (!converted) return false;
            layoutPath = *converted;
        }
        if (switches.image) {
            const std::optional<QString> converted = ConvertPath(ctx, *switches.image);
            if (!converted) return false;
            imagePath = *converted;
        }
        if (!switches.folder) {
            ctx.editor.LayoutDataFolder = kLayoutFolder;
            return true;
        }
        const std::optional<QString> converted = ConvertPath(ctx, *switches.folder);
        if (!converted) return false;
        ctx.editor.LayoutDataFolder = kLayoutFolder + u'\\' + *converted;
        return true;
    });
}
