/*
 * Brings the toolbar's tools in line with the document and the selected fields. The menu refresh
 * first reads the document into a MenuState, lets MenuToolStates decide from it, then applies the
 * resulting writes; the property refresh asks which properties the selected kinds share and runs
 * each tool procedure accordingly. Both share the MenuUpdateBusy flag, so neither runs inside the
 * other. The file also hides floating toolbars for a while, and supplies the context's refresh
 * object, which can hold back requests to fill the field-name lists and run the last of them on
 * release.
 */
#include "editor/MenuRefresh.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "editor/MenuRules.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"
#include "properties/Applicability.h"
#include "properties/FieldNameCombos.h"
#include "properties/PropToolCache.h"
#include "properties/PropertyToolTable.h"
#include "properties/ToolProtocol.h"

#include <optional>
#include <utility>

// The toolbar control this program once drove needed a busy delay before
// and between its writes; our toolbar model takes every write at once, so
// the refreshes run without it.

MenuUpdateScope::MenuUpdateScope(EditorContext& ctx) : ctx_(ctx) { ctx_.editor.reentry.MenuUpdateBusy = true; }
// Clears the flag outright instead of restoring an earlier value, so a scope must be opened only
// after the flag was found clear. A nested one would lift the outer refresh's guard too early.
MenuUpdateScope::~MenuUpdateScope() { ctx_.editor.reentry.MenuUpdateBusy = false; }

RedrawToolsScope::RedrawToolsScope(EditorContext& ctx) : ctx_(ctx) {
    ctx_.frmMain.SSActiveToolBars1.SetRedrawTools(false);
}
// Repainting is switched on whatever it was before, so an inner scope would end the hold of an
// outer one.
RedrawToolsScope::~RedrawToolsScope() { ctx_.frmMain.SSActiveToolBars1.SetRedrawTools(true); }

namespace {

// The document state the enabling rules read; the zoom combo is emptied
// without a base image and refilled from the zoom last applied when empty.
MenuState ReadMenuState(EditorContext& ctx) {
    ToolbarModel& bars = ctx.frmMain.SSActiveToolBars1;
    MenuState s;
    s.image = ctx.frmMain.ledWorkArea.Bitmap() != 0;

    ToolComboBox& zoom = bars.Tools().Item(ToolId::Zoom).ComboBox();
    std::optional<PropToolValue>& lastZoom = PropToolCacheAt(ctx, PropCacheEntry::Zoom);
    // This must come before the refill further down: with the zoom last applied forgotten, the
    // emptied combo has nothing to be refilled from and stays empty.
    if (!s.image) {
        ToolWriteScope writing(ctx);
        zoom.SetText(QString());
        lastZoom.reset();
    }

    std::vector<std::int16_t> fields;
    std::int16_t fieldCount = 0;
    Require(GetTrgField(ctx, true, fields, fieldCount, true));
    std::vector<std::int16_t> guides;
    std::int16_t guideCount = 0;
    Require(GetTrgGuideline(ctx, true, guides, guideCount));
    s.selectedFields = fieldCount;
    s.selectedGuidelines = guideCount;
    // One grouped field settles the flag, which decides whether ungrouping is offered, so the
    // search stops at the first.
    for (const std::int16_t n : fields) {
        if (FieldSlotAt(ctx, n).GroupNo != 0) {
            s.anySelectedGrouped = true;
            break;
        }
    }

    s.layoutModified = ctx.editor.LayoutModified;
    s.undoLevel = ctx.fields.undo.UndoLevel;
    s.fieldCount = ctx.fields.FieldCount;
    s.copyCount = ctx.fields.CopyCount;
    s.magnifierOn = bars.Tools().Item(ToolId::MagGlass).State() == 1;
    s.pdfMode = ctx.editor.pdf.PdfMode;
    s.baseImageIsPdf = ctx.editor.pdf.BaseImageIsPdf;
    s.vagueAreaExists = ctx.overlays.VagueAreaTable[0].Used();
    s.vagueEditMode = ctx.editor.mouse.VagueEditMode;

    if (zoom.Text().isEmpty()) {
        // The percent sign is needed because ZoomRuleValue drops the last character before
        // parsing. A last zoom of 50 gives "50%", which is read back as 50 and enables both zoom
        // tools; a bare "50" would be read as 5.
        if (const std::optional<double> last = PropToolNumber(lastZoom)) {
            zoom.SetText(Vb::NumberToText(*last) + QStringLiteral("%"));
        }
    }
    s.zoomText = zoom.Text();

    // The index follows ToolBarToggles(), the order in which MenuToolStates reads these flags
    // back; another order would put check marks on the wrong toggles.
    for (std::size_t i = 0; i < kToolBarToggleCount; ++i) {
        s.toolbarVisible[i] = bars.ToolBars().Item(ToolBarToggles()[i].barName).Visible();
    }
    return s;
}

}  // namespace

void ApplyToolWrites(EditorContext& ctx, const std::vector<ToolWrite>& writes) {
    ToolCollection tools = ctx.frmMain.SSActiveToolBars1.Tools();
    // An unset optional leaves that property alone. While a new vague area is being drawn, for
    // example, its tool is written with enabled set and no state, so it stays down.
    for (const ToolWrite& w : writes) {
        Tool& tool = tools.Item(w.id);
        if (w.state) tool.SetState(*w.state);
        if (w.enabled) tool.SetEnabled(*w.enabled);
    }
}

bool CtlMenuBar(EditorContext& ctx) {
    return Guarded(ctx, "CtlMenuBar", [&] {
        // The test has to stand before the scope: a refused call that had already opened one would
        // clear the running refresh's flag on return.
        if (ctx.editor.reentry.MenuUpdateBusy) return;
        MenuUpdateScope busy(ctx);
        // Declared after the busy scope and so destroyed before it: repainting is switched back on
        // while MenuUpdateBusy is still set, and a refresh called from there is refused.
        RedrawToolsScope held(ctx);
        // The whole list is computed before the first tool is written, so the rules never see a
        // half-updated toolbar. A failure while reading leaves these tools unwritten.
        ApplyToolWrites(ctx, MenuToolStates(ReadMenuState(ctx)));
    });
}

bool CtlToolBar(EditorContext& ctx) {
    return Guarded(ctx, "CtlToolBar", [&] {
        if (ctx.editor.reentry.MenuUpdateBusy) return;
        MenuUpdateScope busy(ctx);
        RedrawToolsScope held(ctx);

        std::vector<std::int16_t> fieldNos;
        std::int16_t count = 0;
        Require(GetTrgField(ctx, true, fieldNos, count, true));
        // The kinds of the selected fields; one empty kind for none.
        std::vector<std::optional<std::int32_t>> kinds;
        kinds.reserve(fieldNos.size());
        for (const std::int16_t n : fieldNos) kinds.emplace_back(ctx.frmMain.LayoutField[n].FieldKind);
        if (kinds.empty()) kinds.emplace_back(std::nullopt);
        PropApplicableRow applies{};
        Require(GetCtlProp(ctx, kinds, applies));

        for (const PropertyToolRow& row : PropertyToolsInRefreshOrder()) {
            // The slot is checked against the row's size by at(), so a table row with a bad slot
            // raises an error instead of reading past the end.
            const bool on = applies.at(static_cast<std::size_t>(row.slot));
            Require(row.tool(ctx, on ? ToolMode::Show : ToolMode::Disable, fieldNos));
        }
    });
}

void SetToolBarsEnabled(EditorContext& ctx, bool show) {
    ToolBarCollection bars = ctx.frmMain.SSActiveToolBars1.ToolBars();
    // The position in this list is also the index into ToolBarsHiddenForPrint, so hiding and
    // showing must use the same order. It differs from that of ToolBarToggles().
    static const QString* const kOrder[kToolBarToggleCount] = {
        &ToolBarName::Standard, &ToolBarName::CommonProp, &ToolBarName::StringProp,
        &ToolBarName::ImageProp, &ToolBarName::FigureProp, &ToolBarName::StampProp};
    std::array<bool, 6>& hidden = ctx.editor.ToolBarsHiddenForPrint;
    for (std::size_t i = 0; i < kToolBarToggleCount; ++i) {
        ToolBar& bar = bars.Item(*kOrder[i]);
        if (bar.DockingState() != DockingState::Floating) continue;
        // Hiding twice does no harm: bars hidden by the first call are no longer visible, so they
        // are skipped and keep their marks. The calls are not counted, however, and the first show
        // brings them all back.
        if (!show) {
            // Only a bar that is shown now is hidden for the engine, and only
            // such a bar is shown again afterwards.
            if (!bar.Visible()) continue;
            bar.SetVisible(false);
            hidden[i] = true;
        } else if (hidden[i]) {
            bar.SetVisible(true);
            hidden[i] = false;
        }
    }
    // Also drops the marks of bars passed over above because they no longer float, so that a later
    // show does not act on them.
    if (show) hidden.fill(false);
}

FloatingToolBarsHidden::FloatingToolBarsHidden(EditorContext& ctx) : ctx_(ctx) { SetToolBarsEnabled(ctx_, false); }
FloatingToolBarsHidden::~FloatingToolBarsHidden() {
    // A destructor is noexcept by default, so an error leaving it would end the program.
    try {
        SetToolBarsEnabled(ctx_, true);
    } catch (...) {
        // A bar that has gone meanwhile (a new layout) stays as it is.
    }
}

namespace {

class EditorCoreRefresh final : public EditorRefresh {
public:
    explicit EditorCoreRefresh(EditorContext& ctx) : ctx_(ctx) {}
    // The leading :: picks the free function; without it the method would call itself.
    bool CtlMenuBar() override { return ::CtlMenuBar(ctx_); }
    bool CtlToolBar() override { return ::CtlToolBar(ctx_); }
    bool AlterFieldNameCombBox(std::int32_t kind, const QString& name) override {
        if (holds_ == 0) return ::AlterFieldNameCombBox(ctx_, kind, name);
        // A kind that leaves the list as it is must not undo the request of
        // an earlier field.
        if (FieldKindFillsNameList(kind)) pending_.field = FieldRequest{kind, name};
        // While lists are held, true only means that the request was noted. A failure to fill the
        // list shows in the result of ReleaseFieldNameLists.
        return true;
    }
    bool AlterTopFieldNameCombBox(const QString& name) override {
        if (holds_ == 0) return ::AlterTopFieldNameCombBox(ctx_, name);
        // A later request replaces an earlier one, so however many fields ask during a hold, the
        // list is filled once, with the last name.
        pending_.top = name;
        return true;
    }
    bool AlterCenterFieldNameCombBox(const QString& name) override {
        if (holds_ == 0) return ::AlterCenterFieldNameCombBox(ctx_, name);
        pending_.center = name;
        return true;
    }
    bool AlterBottomFieldNameCombBox(const QString& name) override {
        if (holds_ == 0) return ::AlterBottomFieldNameCombBox(ctx_, name);
        pending_.bottom = name;
        return true;
    }

    // Holds nest by counting: after two holds the first release only lowers the count to 1, and
    // the second runs the requests.
    void HoldFieldNameLists() override { ++holds_; }
    bool ReleaseFieldNameLists() override {
        // The test for 0 comes first so that a release without a hold cannot take the count below
        // zero.
        if (holds_ == 0 || --holds_ > 0) return true;
        // The requests are moved out before any runs, so the next hold starts empty even if a fill
        // fails.
        const Pending pending = std::exchange(pending_, Pending{});
        // Each list is filled even when another failed, as each selection's
        // request would have been.
        bool ok = true;
        // The call stands before "&& ok" on purpose: the other way round, an earlier failure would
        // skip it.
        if (pending.field) ok = ::AlterFieldNameCombBox(ctx_, pending.field->kind, pending.field->name) && ok;
        if (pending.top) ok = ::AlterTopFieldNameCombBox(ctx_, *pending.top) && ok;
        if (pending.center) ok = ::AlterCenterFieldNameCombBox(ctx_, *pending.center) && ok;
        if (pending.bottom) ok = ::AlterBottomFieldNameCombBox(ctx_, *pending.bottom) && ok;
        return ok;
    }

private:
    struct FieldRequest {
        std::int32_t kind;
        QString name;
    };
    // An unset member means no request, which differs from a request with an empty name.
    struct Pending {
        std::optional<FieldRequest> field;
        std::optional<QString> top;
        std::optional<QString> center;
        std::optional<QString> bottom;
    };

    EditorContext& ctx_;
    int holds_ = 0;
    Pending pending_;
};

}  // namespace

// The context owns the object that refers back to it. Installing again destroys the previous one
// together with its holds and pending requests.
void InstallEditorRefresh(EditorContext& ctx) { ctx.refresh = std::make_unique<EditorCoreRefresh>(ctx); }
