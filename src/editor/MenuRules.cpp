#include "editor/MenuRules.h"

#include "common/ToolIds.h"
#include "common/VbNumeric.h"

namespace {

// The largest number of fields a layout holds.
constexpr std::int16_t kFieldLimit = 300;

// The PDF settings under which figures cannot be drawn on a converted PDF page.
bool FiguresBarredOnPdf(const MenuState& s) { return (s.pdfMode == 3 || s.pdfMode == 4) && s.baseImageIsPdf; }

void Enable(std::vector<ToolWrite>& out, const QString& id, bool enabled) { out.push_back({id, enabled, {}}); }

}  // namespace

const std::array<ToolBarToggle, kToolBarToggleCount>& ToolBarToggles() {
    static const std::array<ToolBarToggle, kToolBarToggleCount> toggles{{
        {ToolId::StampProp, ToolBarName::StampProp},
        {ToolId::FigureProp, ToolBarName::FigureProp},
        {ToolId::ImageProp, ToolBarName::ImageProp},
        {ToolId::StringProp, ToolBarName::StringProp},
        {ToolId::CommonProp, ToolBarName::CommonProp},
        {ToolId::Standard, ToolBarName::Standard},
    }};
    return toggles;
}

std::optional<double> ZoomRuleValue(const QString& zoomText) {
    return Vb::ParseNumber(zoomText.left(zoomText.size() - 1));
}

std::vector<ToolWrite> MenuToolStates(const MenuState& s) {
    std::vector<ToolWrite> out;
    out.reserve(64);
    const bool img = s.image;

    // The tools that need a base image and nothing more.
    for (const QString* id : {&ToolId::Zoom, &ToolId::mnuColorMode, &ToolId::ColorModeM, &ToolId::ColorModeC,
                              &ToolId::Preview, &ToolId::Print, &ToolId::Ruler, &ToolId::Statusbar,
                              &ToolId::Thumbnail, &ToolId::MagGlass, &ToolId::Refresh, &ToolId::NewGuidelineH,
                              &ToolId::NewGuidelineV, &ToolId::mnuScale, &ToolId::ScalingNormal,
                              &ToolId::ScalingHigh}) {
        Enable(out, *id, img);
    }

    // The file, edit and field menus.
    const std::int16_t n = s.selectedFields;
    Enable(out, ToolId::Save, img && s.layoutModified);
    Enable(out, ToolId::SaveAs, img && s.layoutModified);
    Enable(out, ToolId::Undo, img && s.undoLevel != -1);
    Enable(out, ToolId::Cut, img && n >= 1);
    Enable(out, ToolId::Copy, img && n >= 1);
    Enable(out, ToolId::mnuOrder, img && n >= 1);
    Enable(out, ToolId::DeleteField, img && (n >= 1 || s.selectedGuidelines >= 1));
    Enable(out, ToolId::GroupOn, img && n >= 2);
    Enable(out, ToolId::GroupOff, img && n >= 1 && s.anySelectedGrouped);
    Enable(out, ToolId::mnuGroup, img && n >= 2);
    Enable(out, ToolId::mnuArrange, img && n >= 2);
    Enable(out, ToolId::Paste, img && s.fieldCount != kFieldLimit && s.copyCount != 0);
    const bool canMakeField = img && !s.magnifierOn && s.fieldCount != kFieldLimit;
    for (const QString* id : {&ToolId::NewStr, &ToolId::NewImg, &ToolId::NewStp}) Enable(out, *id, canMakeField);
    for (const QString* id : {&ToolId::NewLin, &ToolId::NewSqr, &ToolId::NewCrc}) {
        Enable(out, *id, canMakeField && !FiguresBarredOnPdf(s));
    }

    // Zoom in and out, from the zoom the combo shows; a value outside 1 to
    // 100 leaves both as they are.
    if (!img || s.zoomText.isEmpty()) {
        Enable(out, ToolId::ZoomIn, false);
        Enable(out, ToolId::ZoomOut, false);
    } else if (const std::optional<double> v = ZoomRuleValue(s.zoomText)) {
        if (*v > 1 && *v < 100) {
            Enable(out, ToolId::ZoomIn, true);
            Enable(out, ToolId::ZoomOut, true);
        } else if (*v == 100) {
            Enable(out, ToolId::ZoomIn, false);
            Enable(out, ToolId::ZoomOut, true);
        } else if (*v == 1) {
            Enable(out, ToolId::ZoomIn, true);
            Enable(out, ToolId::ZoomOut, false);
        }
    }

    // The vague area: at most one per layout. Its tool stays down while a
    // new one is being drawn.
    if (!img) {
        Enable(out, ToolId::NewVagueArea, false);
        Enable(out, ToolId::DeleteVagueArea, false);
    } else if (!s.vagueAreaExists) {
        const bool drawing = s.vagueEditMode == VagueEditMode::NewArea;
        out.push_back({ToolId::NewVagueArea, true, drawing ? std::nullopt : std::optional<std::int16_t>(0)});
        Enable(out, ToolId::DeleteVagueArea, false);
    } else {
        out.push_back({ToolId::NewVagueArea, false, std::int16_t{0}});
        Enable(out, ToolId::DeleteVagueArea, true);
    }

    // The check marks of the toolbar menu follow the toolbars.
    for (std::size_t i = 0; i < kToolBarToggleCount; ++i) {
        out.push_back({ToolBarToggles()[i].toolId, std::nullopt, static_cast<std::int16_t>(s.toolbarVisible[i] ? 1 : 0)});
    }
    return out;
}
