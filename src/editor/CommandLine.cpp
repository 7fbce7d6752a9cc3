#include "editor/CommandLine.h"

#include "common/ErrorConvention.h"
#include "common/TextHelpers.h"
#include "context/EditorContext.h"
#include "platform/system/CodePage.h"
#include "platform/system/SwitchArguments.h"

#include <algorithm>
#include <vector>

namespace {

// The room of the conversion's buffer: any path the system allows, and
// its NUL.
constexpr std::int32_t kPathBufferSize = 4096;
const QString kLayoutFolder = QStringLiteral("LAY");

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
    for (const ArgumentItem& item : ScanSwitchArguments(arguments, u"ltd")) {
        if (item.kind != ArgumentItem::Kind::Switch) continue;
        if (item.letter == u'l') switches.layout = TrimSpaces(item.text).toString();
        if (item.letter == u't') switches.image = TrimSpaces(item.text).toString();
        if (item.letter == u'd') switches.folder = TrimSpaces(item.text).toString();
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
