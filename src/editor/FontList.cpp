/*
 * Collects the machine's usable font names at start-up and offers them in two toolbar combos. The
 * enumeration calls back for each reported face; the callback filters it and appends to a list and
 * count owned by the caller, which afterwards sorts, removes duplicates and fills both combos from
 * the one result.
 */
#include "editor/FontList.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "platform/system/CodePage.h"

#include <algorithm>

namespace {

constexpr char kVerticalMark = '@';

bool ListedCharSet(std::uint8_t charSet) {
    return charSet == FontCharSet::Ansi || charSet == FontCharSet::Symbol || charSet == FontCharSet::ShiftJis;
}

}  // namespace

std::int32_t EnumFontFamExProc(EditorContext& ctx, const FontReport& report, std::vector<QString>& fontList,
                               std::int16_t& fontCount) {
    const bool ok = Guarded(ctx, "EnumFontFamExProc", [&] {
        // A face passed over leaves the lambda normally, so the callback still answers 1 and the
        // enumeration goes on.
        if ((report.fontType & FontTypeBit::TrueType) == 0) return;
        if (!ListedCharSet(report.charSet)) return;
        if (report.faceName.startsWith(kVerticalMark)) return;
        const qsizetype end = report.faceName.indexOf('\0');
        const QString name = CodePage::FromSystem(end < 0 ? report.faceName : report.faceName.left(end));
        // Narrowed before the append: a 32,768th name overflows here and ends the enumeration,
        // with count and list length still equal at 32,767.
        fontCount = Vb::ToInt16(static_cast<std::int64_t>(fontCount) + 1);
        fontList.push_back(name);
    });
    return ok ? 1 : 0;
}

bool SetTrueTypeFont(EditorContext& ctx) {
    return Guarded(ctx, "SetTrueTypeFont", [&] {
        if (!ctx.services.fonts) Raise(VbError::CannotCreateObject);
        std::vector<QString> fontList;
        std::int16_t fontCount = 0;
        ctx.services.fonts->EnumerateFonts(
            [&](const FontReport& report) { return EnumFontFamExProc(ctx, report, fontList, fontCount) != 0; });
        if (fontCount < 1) return;
        // QString orders code unit by code unit, letter case included.
        std::sort(fontList.begin(), fontList.end());
        // std::unique drops only neighbouring repeats, so the sort must come first; a face
        // reported under two character sets leaves one entry.
        fontList.erase(std::unique(fontList.begin(), fontList.end()), fontList.end());
        ToolCollection tools = ctx.frmMain.SSActiveToolBars1.Tools();
        ToolComboBox& fonts = tools.Item(ToolId::Font).ComboBox();
        ToolComboBox& stampFonts = tools.Item(ToolId::StampFont).ComboBox();
        for (const QString& name : fontList) {
            fonts.AddItem(name);
            stampFonts.AddItem(name);
        }
    });
}
