#include "editor/InitFirst.h"

#include "common/ErrorConvention.h"
#include "common/IniHelpers.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/FontList.h"
#include "overlays/Guidelines.h"

namespace {

const QString kEditorInfo = QStringLiteral("EditorInfo.ini");
const QString kEditorSection = QStringLiteral("Editor");

// The editor setting `key`; 0 for a missing file, key or value.
std::int32_t ReadSetting(EditorContext& ctx, const QString& key) {
    std::int32_t number = 0;
    QString unused;
    Require(GetIniValue(ctx, WorkFolderPath(ctx, kEditorInfo), kEditorSection, key, IniKind::Number, number,
                        unused));
    return number;
}

// Writes the setting back as it is kept. A file the system will not write
// is no error: the kept value is used all the same. Inside a batch the
// value reaches the disk when the batch ends.
void WriteSetting(EditorContext& ctx, const QString& key, std::int32_t value) {
    bool written = false;
    Require(WriteLayoutProperty(ctx, kEditorSection, key, QString::number(value),
                                WorkFolderPath(ctx, kEditorInfo), written));
}

}  // namespace

// Least version: the font lists, the editor settings "MovePx",
// "VagueOrigin" and "GuidelineLimit" and the guideline table and undo store
// sized from them. Still missing: the caption, the field-name list, the
// applicability table, the field size limits, the PDF settings, the window
// rectangle and the default field properties.
bool InitFirst(EditorContext& ctx) {
    return Guarded(ctx, "InitFirst", [&] {
        ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Font).ComboBox().Clear();
        Require(SetTrueTypeFont(ctx));

        // The settings are read and written back in one batch: the file is
        // checked for changes once and reaches the disk in one write.
        IniStore::Batch settings(ctx.services.ini);
        std::int32_t movePx = ReadSetting(ctx, QStringLiteral("MovePx"));
        if (movePx == 0) movePx = 10;
        ctx.editor.MovePx = movePx;
        WriteSetting(ctx, QStringLiteral("MovePx"), movePx);

        ctx.editor.VagueOrigin = ReadSetting(ctx, QStringLiteral("VagueOrigin"));
        WriteSetting(ctx, QStringLiteral("VagueOrigin"), ctx.editor.VagueOrigin);

        std::int32_t limit = ReadSetting(ctx, QStringLiteral("GuidelineLimit"));
        if (limit == 0) limit = 10;
        WriteSetting(ctx, QStringLiteral("GuidelineLimit"), limit);
        // A failed write to disk is a refused write like a refused key: no
        // error, the kept values are used all the same.
        settings.End();
        SizeGuidelineTable(ctx, limit);
        ctx.fields.undo.Size(limit);
    });
}
