#include "editor/MenuRefresh.h"

#include "common/ErrorConvention.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "fields/FieldTable.h"
#include "properties/Applicability.h"
#include "properties/PropertyToolTable.h"

namespace {

// Marks a refresh as running and holds the toolbar's repainting while it
// runs; both are restored on every way out, so a failed refresh does not
// leave every later one refused and the bars frozen.
class RefreshScope {
public:
    explicit RefreshScope(EditorContext& ctx) : ctx_(ctx) {
        ctx_.editor.reentry.MenuUpdateBusy = true;
        ctx_.frmMain.SSActiveToolBars1.SetRedrawTools(false);
    }
    ~RefreshScope() {
        ctx_.frmMain.SSActiveToolBars1.SetRedrawTools(true);
        ctx_.editor.reentry.MenuUpdateBusy = false;
    }
    RefreshScope(const RefreshScope&) = delete;
    RefreshScope& operator=(const RefreshScope&) = delete;

private:
    EditorContext& ctx_;
};

}  // namespace

// Least version: succeeds without changing anything. Still missing: the
// enabling and check rules of every menu item and tool.
bool CtlMenuBar(EditorContext& ctx) {
    return Guarded(ctx, "CtlMenuBar", [] {});
}

bool CtlToolBar(EditorContext& ctx) {
    return Guarded(ctx, "CtlToolBar", [&] {
        if (ctx.editor.reentry.MenuUpdateBusy) return;
        RefreshScope refreshing(ctx);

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
            const bool on = applies.at(static_cast<std::size_t>(row.slot));
            Require(row.tool(ctx, on ? ToolMode::Show : ToolMode::Disable, fieldNos));
        }
    });
}

// Least version: the plain switch over the floating toolbars. Still
// missing: showing again only the toolbars that were hidden for the engine.
void SetToolBarsEnabled(EditorContext& ctx, bool show) {
    for (const QString& name : {ToolBarName::Standard, ToolBarName::CommonProp, ToolBarName::StringProp,
                                ToolBarName::ImageProp, ToolBarName::FigureProp, ToolBarName::StampProp}) {
        ToolBar& bar = ctx.frmMain.SSActiveToolBars1.ToolBars().Item(name);
        if (bar.DockingState() == DockingState::Floating) bar.SetVisible(show);
    }
}
