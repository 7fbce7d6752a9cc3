#include "editor/InitFirst.h"

#include "common/ErrorConvention.h"
#include "common/IniHelpers.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "editor/DocumentTypeList.h"
#include "editor/FieldSizeLimits.h"
#include "editor/FontList.h"
#include "editor/PdfRoutes.h"
#include "layoutfile/DefaultFieldProps.h"
#include "overlays/Guidelines.h"

#include <cstdlib>

namespace {

const QString kEditorSection = QStringLiteral("Editor");

// The ranges a setting must lie in before it is used as a size, a count or
// a code; a value outside takes the setting's default.
constexpr std::int32_t kDefaultMovePx = 10;
constexpr std::int32_t kLargestMovePx = 1000;
constexpr std::int32_t kDefaultGuidelineLimit = 10;
constexpr std::int32_t kLargestGuidelineLimit = 1000;
constexpr std::int32_t kLargestOriginCode = 3;
// A kept window edge or size beyond this many twips (some 66,000 pixels)
// is no rectangle of any screen.
constexpr std::int32_t kLargestWindowTwips = 1000000;

// The editor setting `key`; 0 for a missing file, key or value.
std::int32_t ReadSetting(EditorContext& ctx, const QString& key) {
    std::int32_t number = 0;
    QString unused;
    Require(GetIniValue(ctx, WorkFolderPath(ctx, kEditorInfoFile), kEditorSection, key, IniKind::Number, number,
                        unused));
    return number;
}

// Writes the setting back as it is kept. A file the system will not write
// is no error: the kept value is used all the same. Inside a batch the
// value reaches the disk when the batch ends.
void WriteSetting(EditorContext& ctx, const QString& key, std::int32_t value) {
    bool written = false;
    Require(WriteLayoutProperty(ctx, kEditorSection, key, QString::number(value),
                                WorkFolderPath(ctx, kEditorInfoFile), written));
}

// The arrow-key step: 0 and steps beyond the largest take the default; a
// negative step within the range moves the other way and stays.
std::int32_t CheckedMovePx(std::int32_t value) {
    if (value == 0 || value > kLargestMovePx || value < -kLargestMovePx) return kDefaultMovePx;
    return value;
}

std::int32_t CheckedGuidelineLimit(std::int32_t value) {
    if (value < 1 || value > kLargestGuidelineLimit) return kDefaultGuidelineLimit;
    return value;
}

// The window rectangle kept at the last exit; when none is kept (all four 0)
// or a value lies beyond any screen, the design size centred on the screen.
void ReadWindowRect(EditorContext& ctx) {
    WindowRect rect;
    rect.PosX = ReadSetting(ctx, QStringLiteral("PosX"));
    rect.PosY = ReadSetting(ctx, QStringLiteral("PosY"));
    rect.Width = ReadSetting(ctx, QStringLiteral("Width"));
    rect.Height = ReadSetting(ctx, QStringLiteral("Height"));
    const bool none = rect == WindowRect{};
    const bool beyond = std::abs(static_cast<std::int64_t>(rect.PosX)) > kLargestWindowTwips ||
                        std::abs(static_cast<std::int64_t>(rect.PosY)) > kLargestWindowTwips ||
                        rect.Width < 0 || rect.Width > kLargestWindowTwips || rect.Height < 0 ||
                        rect.Height > kLargestWindowTwips;
    if (none || beyond) {
        const MainForm& form = ctx.frmMain;
        rect.Width = form.DesignWidth;
        rect.Height = form.DesignHeight;
        rect.PosX = Vb::ToInt32((form.Screen.WidthTwips - static_cast<double>(rect.Width)) / 2);
        rect.PosY = Vb::ToInt32((form.Screen.HeightTwips - static_cast<double>(rect.Height)) / 2);
    }
    ctx.editor.MainWindowRect = rect;
}

}  // namespace

bool InitFirst(EditorContext& ctx) {
    return Guarded(ctx, "InitFirst", [&] {
        ctx.frmMain.window.SetCaption(kProgramTitle);
        ctx.frmMain.LayoutField[0].Container = &ctx.frmMain.ledWorkArea;

        Require(SetItemInfo(ctx));
        ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Font).ComboBox().Clear();
        Require(SetTrueTypeFont(ctx));
        ctx.properties.PropApplicable = BuildPropApplicable();
        Require(SetFieldSizeLimits(ctx));

        // The settings are read and written back in one batch: each file is
        // checked for changes once and reaches the disk in one write.
        IniStore::Batch settings(ctx.services.ini);
        const std::int32_t movePx = CheckedMovePx(ReadSetting(ctx, QStringLiteral("MovePx")));
        ctx.editor.MovePx = movePx;
        WriteSetting(ctx, QStringLiteral("MovePx"), movePx);

        std::int32_t origin = ReadSetting(ctx, QStringLiteral("VagueOrigin"));
        if (origin < 0 || origin > kLargestOriginCode) origin = 0;
        ctx.editor.VagueOrigin = origin;
        WriteSetting(ctx, QStringLiteral("VagueOrigin"), origin);

        Require(ReadPdfRoutes(ctx));
        ReadWindowRect(ctx);
        Require(LoadDefProp(ctx));

        const std::int32_t limit = CheckedGuidelineLimit(ReadSetting(ctx, QStringLiteral("GuidelineLimit")));
        WriteSetting(ctx, QStringLiteral("GuidelineLimit"), limit);
        // A failed write to disk is a refused write like a refused key: no
        // error, the kept values are used all the same.
        settings.End();
        SizeGuidelineTable(ctx, limit);
        ctx.fields.undo.Size(limit);
    });
}
