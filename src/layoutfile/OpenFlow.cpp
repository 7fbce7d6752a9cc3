#include "layoutfile/OpenFlow.h"

#include "common/ErrorConvention.h"
#include "common/FileOpenDialog.h"
#include "common/IniHelpers.h"
#include "common/Messages.h"
#include "common/TextHelpers.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "editor/BaseImage.h"
#include "editor/InitEveryFile.h"
#include "editor/Magnifier.h"
#include "editor/MenuRefresh.h"
#include "editor/NewFieldTools.h"
#include "editor/PrintHandOff.h"
#include "editor/PdfConversion.h"
#include "editor/PdfDriverConversion.h"
#include "editor/Rulers.h"
#include "editor/ViewBars.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldRemoval.h"
#include "layoutfile/FieldSectionReader.h"
#include "layoutfile/GuidelineVagueReader.h"
#include "layoutfile/LayoutConfig.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"
#include "properties/ViewOptionTools.h"
#include "properties/ZoomTool.h"

#include <algorithm>

namespace {

const QString kDummyTiff = QStringLiteral("dummy.tif");

Tool& ToolOf(EditorContext& ctx, const QString& id) {
    return ctx.frmMain.SSActiveToolBars1.Tools().Item(id);
}

// The TIFF a PDF page is converted into.
QString ConversionTarget(EditorContext& ctx) {
    return ctx.frmMain.WorkFolderName + QStringLiteral("/TEMP/") + kDummyTiff;
}

// Which picture the base image shows: the file itself, or the TIFF its PDF
// became. Nothing when the image is refused (the message has been shown).
// `checkIt` is false when the renderer route placed the page itself.
std::optional<QString> PrepareBaseImage(EditorContext& ctx, bool& checkIt) {
    PdfFacts& pdf = ctx.editor.pdf;
    const QString& image = ctx.editor.baseImage.BaseImagePath;
    checkIt = true;
    if (GetFileExt(image) != QStringLiteral("pdf")) {
        pdf.BaseImageIsPdf = false;
        return image;
    }
    if (pdf.PdfMode == 0) {
        ShowMainMessage(ctx, MessageNo::ImageUnusable, kBadFileFormat);
        return std::nullopt;
    }
    if (!pdf.PdfOptionInstalled) {
        ShowMainMessage(ctx, MessageNo::PdfOptionMissing, QString());
        return std::nullopt;
    }
    if (ctx.services.compImage == nullptr) Raise(VbError::ObjectRequired);
    if (ctx.services.compImage->LxCheckAcrobatExec(1) != 1) return std::nullopt;
    if (pdf.PdfToTiffConvert == 1) {
        if (!pdf.PdfDriverPresent) {
            ShowMainMessage(ctx, MessageNo::PdfDriverMissing, QString());
            return std::nullopt;
        }
        pdf.BaseImageIsPdf = true;
        QString path = image;
        Require(ConvertTiffFromPDF(ctx, path));
        pdf.ConvertedImagePath = ConversionTarget(ctx);
        // The page has been checked, with a message of its own when refused.
        bool usable = false;
        Require(TakeDriverPage(ctx, pdf.ConvertedImagePath, usable));
        if (!usable) return std::nullopt;
        checkIt = false;
        return pdf.ConvertedImagePath;
    }
    pdf.BaseImageIsPdf = true;
    if (!pdf.AcrobatReady) {
        ShowMainMessage(ctx, MessageNo::PdfRendererUnusable, QString());
        return std::nullopt;
    }
    const QString target = ConversionTarget(ctx);
    QString refusal;
    const std::int32_t result = ConvertPDFAcrobat(ctx, image, target, refusal);
    if (result == -2) {
        ShowMainMessage(ctx, MessageNo::ImageUnusable, refusal);
        return std::nullopt;
    }
    if (result != 0) throw AlreadyReported{};
    pdf.ConvertedImagePath = target;
    checkIt = false;
    return target;
}

// What the user is told of a layout that loaded short of its file: what of
// the file was not loaded (`notLoaded`; `loaded` field sections were read),
// the fields that could not be shown among it, and that Save asks for a
// file. Empty when it loaded whole.
QString LeftOutNotice(EditorContext& ctx, const QString& layoutPath, std::int32_t loaded,
                      const LayoutNotLoaded& notLoaded) {
    const QString name = FileNameOf(layoutPath);
    QStringList parts = NotLoadedParagraphs(name, loaded, notLoaded, ctx.overlays.GuidelineLimit);
    if (!notLoaded.FieldsNotShown.empty()) {
        QStringList numbers;
        for (const std::int16_t n : notLoaded.FieldsNotShown) numbers << QString::number(n);
        parts << QStringLiteral("レイアウト「%1」の次のフィールドは表示できないため削除しました。\n"
                                "セクション番号: %2\n"
                                "保存先のファイルには、これらのフィールドは残りません。")
                     .arg(name, numbers.join(QStringLiteral(", ")));
    }
    if (!parts.isEmpty()) {
        const bool fieldsAlone = notLoaded.UnreadFieldSections.isEmpty() && notLoaded.UnreadOtherSections.isEmpty() &&
                                 notLoaded.GuidelinesNotRead == 0 && notLoaded.FieldsNotShown.empty();
        parts.last() += fieldsAlone
                            ? QStringLiteral("\n元のファイルから残りのフィールドが失われないよう、上書き保存でも保存先を尋ねます。")
                            : QStringLiteral("\n元のファイルからこれらが失われないよう、上書き保存でも保存先を尋ねます。");
    }
    return parts.join(QStringLiteral("\n\n"));
}

// The empty layout: no field, no vague area, no image, the reset state, the
// program title alone as the caption.
void ResetToEmptyLayout(EditorContext& ctx) {
    Require(ClrField(ctx));
    Require(DelteVagueArea(ctx));
    Require(RemoveAllGuidelines(ctx));
    Require(InitEveryFile(ctx));
    Require(SetConfig(ctx));
    ctx.editor.LayoutModified = false;
    ctx.frmMain.window.SetCaption(kProgramTitle);
}

}  // namespace

bool SetLayoutFileData(EditorContext& ctx, const QString& layoutPath, const QString& imageOverride,
                       bool& ok) {
    ok = false;
    return Guarded(ctx, "SetLayoutFileData", [&] {
        Require(ClrField(ctx));
        Require(DelteVagueArea(ctx));
        Require(InitEveryFile(ctx));
        Require(SetMakeFieldMode(ctx, QString()));

        std::vector<std::int16_t> sectionNos;
        std::int16_t sectionCount = 0;
        bool loaded = false;
        Require(LoadConfig(ctx, layoutPath, imageOverride, sectionNos, sectionCount, loaded));
        if (!loaded) return;

        bool checkIt = true;
        const std::optional<QString> picture = PrepareBaseImage(ctx, checkIt);
        if (!picture) return;
        if (checkIt) {
            bool usable = false;
            QString reason;
            Require(CheckImageFile(ctx, *picture, true, usable, reason));
            if (!usable) {
                ShowMainMessage(ctx, MessageNo::ImageUnusable, reason);
                return;
            }
        }
        Require(ShowBaseImage(ctx, ctx.editor.baseImage.BaseImagePath.trimmed(), true));
        Require(SetConfig(ctx));

        // The sections of the fields that could not be shown: removed, and
        // named to the user once the layout has loaded.
        std::vector<std::int16_t> notShown;
        if (sectionCount > 0) {
            std::vector<FieldShowPos> positions;
            std::vector<std::int16_t> groups;
            std::vector<std::int16_t> sections;
            std::int16_t count = 0;
            Require(SetLoadField(ctx, layoutPath, sectionNos, positions, count, groups, sections));
            if (count > 0) {
                positions.resize(static_cast<size_t>(count));
                // The fields by number, as read; showing may bring their
                // positions inside the image.
                struct ReadField {
                    std::int16_t field, group, section;
                };
                std::vector<ReadField> read;
                for (std::int16_t i = 0; i < count; ++i) {
                    const auto at = static_cast<size_t>(i);
                    read.push_back({positions.at(at).index, groups.at(at), sections.at(at)});
                }
                std::vector<std::int16_t> refused;
                Require(ShowField(ctx, positions, true, false, refused));
                for (const ReadField& r : read) {
                    if (std::find(refused.begin(), refused.end(), r.field) != refused.end()) {
                        notShown.push_back(r.section);
                    } else {
                        ctx.fields.FieldTable.at(static_cast<size_t>(r.field)).GroupNo = r.group;
                    }
                }
            }
        }

        std::vector<FieldShowPos> vague;
        std::int16_t vagueCount = 0;
        Require(SetLoadVague(ctx, layoutPath, vague, vagueCount));
        if (vagueCount > 0) Require(ShowVagueArea(ctx, vague, true, false));

        std::vector<std::int16_t> guideNos;
        std::int16_t guideCount = 0;
        Require(LoadGuideline(ctx, layoutPath, guideNos, guideCount));
        if (guideCount > 0) Require(ShowGuideline(ctx, guideNos, true, false));

        ctx.frmMain.ledWorkArea.PaintQuality = ctx.layoutFile.LayoutConfig.ImageQuality == 1 ? 2 : 0;
        Require(CtlMenuBar(ctx));
        // Showing the read fields and areas marks nothing as changed.
        ctx.editor.LayoutModified = false;
        ctx.layoutFile.CurrentLayoutPath = layoutPath;
        ok = true;
        // The file keeps the fields the editor removed: Save asks for a file.
        ctx.layoutFile.NotLoaded.FieldsNotShown = std::move(notShown);
        const QString notice = LeftOutNotice(ctx, layoutPath, sectionCount, ctx.layoutFile.NotLoaded);
        if (!notice.isEmpty()) ShowProgramNotice(ctx, notice);
    });
}

bool SetConfig(EditorContext& ctx) {
    return Guarded(ctx, "SetConfig", [&] {
        LayoutConfigRecord& config = ctx.layoutFile.LayoutConfig;
        if (config.ColorMode != 0) {
            ToolOf(ctx, ToolId::ColorModeC).SetState(1);
        } else {
            ToolOf(ctx, ToolId::ColorModeM).SetState(1);
        }
        Require(CtlOptColorMode(ctx));

        const bool imageShown = ctx.frmMain.ledWorkArea.Bitmap() != 0;
        ToolOf(ctx, ToolId::Zoom).ComboBox().SetText(imageShown ? QString::number(config.ZoomPercent)
                                                              : QString());
        Require(CtlCboZoom(ctx, false));
        // A stored zoom the tool refuses (its message says why) leaves the
        // zoom last applied; when none has been applied yet, the fields and
        // the vague area could not be laid out at all and would be lost: the
        // layout is shown at the zoom of a layout that stores none.
        if (imageShown && !PropToolNumber(PropToolCacheAt(ctx, PropCacheEntry::Zoom))) {
            ToolOf(ctx, ToolId::Zoom).ComboBox().SetText(QString::number(kUnstoredZoomPercent));
            Require(CtlCboZoom(ctx, false));
        }

        ToolOf(ctx, config.ImageQuality == 1 ? ToolId::ScalingHigh : ToolId::ScalingNormal).SetState(1);

        ctx.editor.LayoutModified = false;
        ToolOf(ctx, ToolId::Statusbar).SetState(config.StatusBar == 1 ? 1 : 0);
        Require(ShowStatusBar(ctx, true));

        ctx.editor.LayoutModified = false;
        ToolOf(ctx, ToolId::Ruler).SetState(config.Ruler == 1 ? 1 : 0);
        Require(ShowRuler(ctx, true));
        ToolOf(ctx, ToolId::Thumbnail).SetState(config.Thumbnail == 1 ? 1 : 0);
        Require(ShowThumbnail(ctx, config.Thumbnail != 0, true));

        Require(CtlMenuBar(ctx));
        Require(CtlToolBar(ctx));
        Require(RedrawWorkArea(ctx));
    });
}

bool LeaveEmptyLayout(EditorContext& ctx) {
    return Guarded(ctx, "LeaveEmptyLayout", [&] { ResetToEmptyLayout(ctx); });
}

bool OpenLayoutFile(EditorContext& ctx) {
    return Guarded(ctx, "OpenLayoutFile", [&] {
        bool proceed = true;
        Require(CheckUpdate(ctx, proceed));
        if (!proceed) {
            ctx.frmMain.ledWorkArea.SetFocus();
            return;
        }

        FileDialogInfo request;
        request.Title = QStringLiteral("レイアウトファイルを開く");
        request.Filter = QStringLiteral("レイアウトファイル(*.lay)|*.lay");
        request.Flags = 256;
        request.SubFolder = ctx.editor.LayoutDataFolder;
        request.Option = false;
        request.OwnerWnd = MainWindowHandle(ctx);
        bool cancelled = false;
        QString path;
        Require(OpenFileDialog(ctx, request, cancelled, path));
        if (cancelled) return;

        while (ctx.frmMain.ledWorkArea.Bitmap() != 0) ctx.frmMain.ledWorkArea.SetBitmap(0);
        const bool magnifier = ctx.editor.mouse.EditMode == EditMode::Magnifier;
        if (magnifier) StopMagGlass(ctx);
        Require(RemoveAllGuidelines(ctx));
        ctx.fields.undo.UndoLevel = -1;
        ctx.overlays.SelGuideCount = 0;

        bool loaded = false;
        const bool read = SetLayoutFileData(ctx, path, QString(), loaded);
        if (read && loaded) {
            ctx.frmMain.window.SetCaption(FileNameOf(path) + QStringLiteral(" - ") + kProgramTitle);
        } else {
            // A refused file, or one whose reading failed part-way, leaves
            // the empty layout rather than a half-read one.
            ResetToEmptyLayout(ctx);
        }
        if (magnifier) {
            ctx.editor.mouse.EditMode = EditMode::Magnifier;
            StartMagGlass(ctx);
        }
        if (!read) throw AlreadyReported{};
    });
}
