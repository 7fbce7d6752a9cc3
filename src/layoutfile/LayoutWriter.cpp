#include "layoutfile/LayoutWriter.h"

#include "common/ErrorConvention.h"
#include "common/FieldNames.h"
#include "common/IniHelpers.h"
#include "common/TextHelpers.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/DefProp.h"
#include "context/EditorContext.h"
#include "fields/FieldRecord.h"
#include "fields/FieldTable.h"
#include "layoutfile/FieldKeyValues.h"
#include "layoutfile/LayoutCodec.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutValueIo.h"
#include "layoutfile/PrintSettings.h"
#include "layoutfile/StampDate.h"
#include "overlays/Guidelines.h"
#include "platform/system/CodePage.h"

#include <map>
#include <optional>
#include <vector>

namespace {


// Puts the values of one layout into its file; each Put is false when the
// file refused the value, and the writer then stops.
class Sink {
public:
    Sink(EditorContext& ctx, const QString& file) : ctx_(ctx), file_(file) {}

    bool Put(const QString& section, const QString& key, const QString& value) {
        bool written = false;
        Require(WriteLayoutValue(ctx_, file_, section, key, value, written));
        return written;
    }
    bool Put(ConfigKey key, const QString& value) {
        return Put(LayoutSection::Config, KeyName(key), value);
    }

    EditorContext& ctx() { return ctx_; }
    const QString& file() const { return file_; }

private:
    EditorContext& ctx_;
    const QString& file_;
};

// The stored form of a path (LxGetRelPath). Nothing for a path the file
// cannot hold, which counts as a refused value; a failure of the library
// ends the writer without a message.
std::optional<QString> StoredPath(EditorContext& ctx, const QString& path) {
    if (!CodePage::Encodable(path)) return std::nullopt;
    const std::optional<QString> stored = CompImage::RelPath(ctx.services.compImage.get(), path);
    if (!stored) throw AlreadyReported{};
    QString value;
    Require(DeleteLastNULL(ctx, *stored, value));
    return value;
}

// Whether a state button is down (State 1).
bool ToolStateDown(EditorContext& ctx, const QString& id) {
    return ctx.frmMain.SSActiveToolBars1.Tools().Item(id).State() == 1;
}

// "画像名" and "カラーモード", which stand before the vague area.
bool WriteConfigHead(Sink& out) {
    EditorContext& ctx = out.ctx();
    const std::optional<QString> image = StoredPath(ctx, ctx.editor.baseImage.BaseImagePath);
    if (!image) return false;
    return out.Put(ConfigKey::ImageName, *image) &&
           out.Put(ConfigKey::ColorMode, QString::number(ctx.layoutFile.LayoutConfig.ColorMode));
}

// The vague area from element 0, which holds zeros when there is none; the
// marks follow the vague-area corner setting.
bool WriteVagueArea(Sink& out) {
    EditorContext& ctx = out.ctx();
    const LayoutFieldModel& area = ctx.frmMain.VagueArea[0];
    const std::int32_t origin = ctx.editor.VagueOrigin;
    const QString values[] = {LayoutCodec::CornerText(area.PosX, LayoutCodec::MarksX(origin)),
                              LayoutCodec::CornerText(area.PosY, LayoutCodec::MarksY(origin)),
                              QString::number(area.FieldWidth), QString::number(area.FieldHeight)};
    static_assert(sizeof values / sizeof values[0] == kVagueAreaKeys.size());
    for (size_t i = 0; i < kVagueAreaKeys.size(); ++i) {
        if (!out.Put(LayoutSection::VagueArea, KeyName(kVagueAreaKeys[i]), values[i])) return false;
    }
    return true;
}

// The rest of "config", from the view, its controls and its tools.
bool WriteConfigView(Sink& out) {
    EditorContext& ctx = out.ctx();
    const ImagingControlModel& workArea = ctx.frmMain.ledWorkArea;
    const QString zoom =
        ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Zoom).ComboBox().Text();
    return out.Put(ConfigKey::Zoom, Vb::NumberToText(Vb::Val(zoom))) &&
           out.Put(ConfigKey::DisplayX, LayoutCodec::SingleText(-workArea.ImageDisplayLeft)) &&
           out.Put(ConfigKey::DisplayY, LayoutCodec::SingleText(-workArea.ImageDisplayTop)) &&
           out.Put(ConfigKey::ImageQuality, LayoutCodec::FlagText(!ToolStateDown(ctx, ToolId::ScalingNormal))) &&
           out.Put(ConfigKey::StatusBar, LayoutCodec::FlagText(ctx.frmMain.sbStatusBar.Visible())) &&
           out.Put(ConfigKey::Ruler, LayoutCodec::FlagText(ctx.frmMain.RulerX.Visible())) &&
           out.Put(ConfigKey::Thumbnail, LayoutCodec::FlagText(ToolStateDown(ctx, ToolId::Thumbnail)));
}

// Every guideline under its number, in the order of the guidelines' orders.
bool WriteGuidelines(Sink& out) {
    EditorContext& ctx = out.ctx();
    std::vector<std::int16_t> guideNos;
    std::int16_t count = 0;
    Require(GetTrgGuideline(ctx, false, guideNos, count));
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int16_t slot = guideNos.at(static_cast<size_t>(i));
        const GuidelineInfo& g = ctx.overlays.GuidelineTable.at(static_cast<size_t>(slot));
        if (!out.Put(LayoutSection::Guideline, GuidelineKey(g.UniqueNo),
                     LayoutCodec::GuidelineText({g.Direction, g.Pos}))) {
            return false;
        }
    }
    return true;
}

// The fields in z-order, one section each. Groups are numbered 1, 2, ... by
// the first appearance of each group, so the members of a group share one
// number even when other fields lie between them in z-order.
bool WriteFields(Sink& out, bool expandStampDate) {
    EditorContext& ctx = out.ctx();
    std::vector<std::int16_t> fieldNos;
    std::int16_t count = 0;
    Require(GetTrgField(ctx, false, fieldNos, count, true));
    std::map<std::int16_t, std::int16_t> groupNumbers;
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int16_t n = fieldNos[static_cast<size_t>(i)];
        DefProp f;
        ReadFieldRecord(ctx.frmMain.LayoutField[n], FieldSlotAt(ctx, n), f);
        if (f.GroupNo != 0) {
            const auto next = static_cast<std::int16_t>(groupNumbers.size() + 1);
            f.GroupNo = groupNumbers.try_emplace(f.GroupNo, next).first->second;
        }
        if (f.FieldKind == FieldKindCode::Image) {
            const std::optional<QString> stored = StoredPath(ctx, f.DispImage);
            if (!stored) return false;
            f.DispImage = *stored;
        }
        if (f.FieldKind == FieldKindCode::Stamp && expandStampDate) {
            SetStampSysDate(ctx, f.StampDateType, f.TopFieldName, f.TopString);
            SetStampSysDate(ctx, f.StampDateType, f.CenterFieldName, f.CenterString);
            SetStampSysDate(ctx, f.StampDateType, f.BottomFieldName, f.BottomString);
        }
        bool written = false;
        WriteFieldSection(ctx, out.file(), LayoutSection::Field(i), f, written);
        if (!written) return false;
    }
    return true;
}

// The whole layout; false at the first value that did not reach the file.
// A refused guideline ends the writer as a failure, without a message.
bool WriteLayout(EditorContext& ctx, const QString& file, bool expandStampDate,
                 std::int16_t envMode) {
    Sink out(ctx, file);
    if (!WriteConfigHead(out) || !WriteVagueArea(out) || !WriteConfigView(out)) return false;
    if (!WriteGuidelines(out)) throw AlreadyReported{};
    if (!WriteFields(out, expandStampDate)) return false;
    // A "Print" section that could not be read or written leaves the
    // layout incomplete; WriteEnvInfo has reported what failed.
    bool printWritten = false;
    if (!WriteEnvInfo(ctx, file, envMode, printWritten)) return false;
    return printWritten;
}

}  // namespace

bool WriteLayoutFile(EditorContext& ctx, const QString& file, bool& ok, bool expandStampDate,
                     std::int16_t envMode, const QString& modeOf) {
    ok = false;
    return Guarded(ctx, "WriteLayoutFile", [&] {
        ctx.services.ini.SetWorkingFile(file, modeOf);
        // The keys collect in memory and reach the disk in one write when the
        // batch ends; a failure there is a failed write as well.
        IniStore::Batch batch(ctx.services.ini);
        const bool complete = WriteLayout(ctx, file, expandStampDate, envMode);
        const bool stored = batch.End();
        ok = complete && stored;
    });
}

bool WriteEnvInfo(EditorContext& ctx, const QString& file, std::int16_t envMode, bool& ok) {
    ok = false;
    return Guarded(ctx, "WriteEnvInfo", [&] {
        const QString& current = ctx.layoutFile.CurrentLayoutPath;
        const QString& previous = ctx.layoutFile.PreviousLayoutPath;
        QString source = WorkFolderPath(ctx, kPrintInfoFile);
        if (!current.isEmpty() && envMode == EnvMode::PrintCopy) {
            std::int32_t unused = 0;
            QString compType;
            Require(GetIniValue(ctx, current, LayoutSection::Print, KeyName(PrintKey::CompType),
                                IniKind::Text, unused, compType));
            if (!compType.isEmpty()) source = current;
        } else if (!current.isEmpty() && envMode == EnvMode::Save && !previous.isEmpty()) {
            source = previous;
        }
        PrintSettings settings;
        Require(ReadPrintSettings(ctx, source, settings));
        ctx.layoutFile.Print = settings;
        Require(WritePrintSettings(ctx, file, settings, ok));
    });
}

void SetStampSysDate(EditorContext& ctx, std::int32_t dateType, QString& rowFieldName,
                     QString& rowText) {
    if (rowFieldName != FieldNameText::SystemDate) return;
    if (dateType < 0 || dateType > 4) return;
    if (!ctx.services.clock) Raise(VbError::ObjectRequired);
    rowText = FormatStampDate(ctx.services.clock->Now().date(), dateType);
    rowFieldName.clear();
}
