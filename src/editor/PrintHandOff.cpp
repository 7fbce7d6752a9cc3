/*
 * Hands the open layout to the external engines for preview, print or PDF conversion, and asks
 * about unsaved changes before a caller goes on. For a hand-off the layout is written as a
 * temporary copy with a job file beside it, and the engine is called while the editor's window is
 * disabled. Preview and print end by redrawing fields and the status bar; a conversion instead
 * leaves the engine's verdict in the editor context, where the driver route reads it.
 */
#include "editor/PrintHandOff.h"

#include "common/ErrorConvention.h"
#include "common/IniHelpers.h"
#include "common/Messages.h"
#include "common/PrintJob.h"
#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "editor/ViewBars.h"
#include "fields/FieldTable.h"
#include "layoutfile/LayoutWriter.h"
#include "layoutfile/SaveFlow.h"
#include "platform/system/CodePage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr std::int32_t kAskToSave = 1101;
const QString kHandOffFolder = QStringLiteral("TEMP");
const QString kHandOffLayout = QStringLiteral("TempToDll.lay");
const QString kHandOffJob = QStringLiteral("TempToDll.xml");
constexpr std::int32_t kPreviewFlags = 4;
constexpr std::int32_t kPrintFlags = 21;

// While an engine runs: the window and the work area disabled, the floating
// toolbars hidden when asked; everything back on every way out.
class EngineScope {
public:
    EngineScope(EditorContext& ctx, bool hideToolbars) : ctx_(ctx), toolbars_(hideToolbars) {
        ctx_.frmMain.ledWorkArea.Enabled = false;
        ctx_.frmMain.window.SetEnabled(false);
        if (toolbars_) SetToolBarsEnabled(ctx_, false);
    }
    ~EngineScope() {
        if (toolbars_) {
            try {
                SetToolBarsEnabled(ctx_, true);
            } catch (...) {
                // The window must come back even when a toolbar does not.
            }
        }
        // Pending events are handled while the window is still disabled, so clicks and keys queued
        // during the engine's run do not act on the editor once it is enabled.
        QCoreApplication::processEvents();
        ctx_.frmMain.window.SetEnabled(true);
        ctx_.frmMain.ledWorkArea.Enabled = true;
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    EditorContext& ctx_;
    bool toolbars_;
};

ImageEngines& Engines(EditorContext& ctx) {
    if (ctx.services.engines == nullptr) Raise(VbError::ObjectRequired);
    return *ctx.services.engines;
}

}  // namespace

// False with `started` false means that nothing was handed over, as when the base image is
// missing. Once the image is found `started` stays true, even if a later step fails. A PDF the
// engine refuses still gives true; that outcome is told by HandOffRefused.
bool KickDllProc(EditorContext& ctx, std::int16_t kind, bool& started) {
    started = false;
    return Guarded(ctx, "KickDllProc", [&]() -> bool {
        const QString& baseImage = ctx.editor.baseImage.BaseImagePath;
        bool exists = false;
        Require(CheckFileExist(ctx, baseImage, exists));
        if (!exists) {
            Require(ShowMessage(ctx, MessageNo::BaseImageMissing, ctx.common.MsgResult, kProgramTitle, QString(),
                                MainWindowHandle(ctx)));
            return false;
        }
        started = true;

        Require(MakeDefaultFolder(ctx, kHandOffFolder));
        const QString folder = WorkFolderPath(ctx, kHandOffFolder);
        const QString layout = folder + u'/' + kHandOffLayout;
        const QString job = folder + u'/' + kHandOffJob;
        // An earlier copy is removed first, and one that cannot be removed stops the hand-off
        // before any engine is called.
        if (QFileInfo::exists(layout) && !QFile::remove(layout)) Raise(VbError::PermissionDenied);
        // The copy and its job are readable by no more users than the
        // layout's own file (a layout without one: a new file's mode).
        const QString& current = ctx.layoutFile.CurrentLayoutPath;
        bool hasFile = false;
        Require(CheckFileExist(ctx, current, hasFile));
        const QString modeOf = hasFile ? current : QString();
        bool written = false;
        Require(WriteLayoutFile(ctx, layout, written, true, EnvMode::PrintCopy, modeOf));
        Require(WriteTempXMLFile(ctx, job, LayoutStem(kHandOffLayout), baseImage, modeOf));

        // The engines get bare pointers into these byte arrays, so the arrays are named locals
        // that outlive the calls.
        const QByteArray jobText = CodePage::ToSystem(job);
        const QByteArray folderText = CodePage::ToSystem(folder);
        if (kind == HandOffKind::PdfToTiff) {
            std::int32_t result = 0;
            {
                // The inner block ends the scope before the result is looked at, so the window is
                // enabled again when the message below names it as owner. The toolbars are left
                // alone on this route.
                EngineScope scope(ctx, false);
                const QByteArray pdf = CodePage::ToSystem(baseImage);
                result = Engines(ctx).LxPdfToTiff(pdf.constData(), "");
            }
            // Set before the message is shown, so the refusal is on record even if showing it
            // fails. The nonzero result itself serves as the message number.
            ctx.editor.pdf.HandOffRefused = result != 0;
            if (result != 0) {
                Require(ShowMessage(ctx, result, ctx.common.MsgResult, kProgramTitle,
                                    QStringLiteral(" KickDllProc"), MainWindowHandle(ctx)));
            }
            return true;
        }
        {
            EngineScope scope(ctx, true);
            // Every kind other than the conversion and the preview is printed.
            if (kind == HandOffKind::Preview) {
                Engines(ctx).LxPreviewImage(jobText.constData(), folderText.constData(),
                                            MainWindowHandle(ctx), kPreviewFlags);
            } else {
                Engines(ctx).LxPrintImage(jobText.constData(), folderText.constData(), kPrintFlags);
            }
        }
        // By now the scope has ended, so the work area is enabled again when it takes the focus
        // below.
        std::vector<std::int16_t> fields;
        std::int16_t count = 0;
        Require(GetTrgField(ctx, false, fields, count, true));
        for (const std::int16_t n : fields) ctx.frmMain.LayoutField[n].Redraw();
        Require(RefleshStatusBar(ctx, baseImage));
        ctx.frmMain.ledWorkArea.SetFocus();
        return true;
    });
}

// `proceed` works both ways: its incoming value is kept only for an answer other than Yes, No or
// Cancel, and it is false until a branch allows going on. Cancel returns true with `proceed`
// false, since the question itself succeeded; callers have to check both.
bool CheckUpdate(EditorContext& ctx, bool& proceed) {
    const bool asked = proceed;
    proceed = false;
    return Guarded(ctx, "CheckUpdate", [&]() -> bool {
        if (!ctx.editor.LayoutModified) {
            proceed = true;
            return true;
        }
        Require(ShowMessage(ctx, kAskToSave, ctx.common.MsgResult, kProgramTitle, QString(),
                            MainWindowHandle(ctx)));
        switch (ctx.common.MsgResult) {
            case MsgButton::Cancel:
                return true;
            case MsgButton::Yes:
                // Only a save that wrote the layout lets the caller go on; a
                // cancelled dialog or a refused key keeps the changes open.
                if (!SaveLayoutFile(ctx, false)) return false;
                // A save can return true without having written, so the modified flag decides:
                // still set, it keeps `proceed` false.
                proceed = !ctx.editor.LayoutModified;
                return true;
            case MsgButton::No:
                proceed = true;
                return true;
            default:
                proceed = asked;
                return true;
        }
    });
}
