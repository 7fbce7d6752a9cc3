/*
 * Turns an event on a property tool into one undoable edit of the selected fields. The constant
 * table kCommands drives it: FindApplyCommand searches it by tool ID and event, ApplyCommandNamed
 * by name, and RunApplyCommand carries out the steps that the columns of the given row switch on.
 * The Edit procedures at the end are fixed entry points that pair one name with that runner. For
 * drop-down menus the clicked item's ID does not travel with the call but through the
 * PropertyState member the row points to, so it has to be stored before the command runs.
 */
#include "properties/ApplyCommands.h"

#include "common/ErrorConvention.h"
#include "common/ToolCatalogue.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "fields/TextFitCheck.h"
#include "fields/Undo.h"
#include "properties/ColorTools.h"
#include "properties/CompPatternTool.h"
#include "properties/FontTools.h"
#include "properties/GeneralTools.h"
#include "properties/ImageTools.h"
#include "properties/LineTools.h"
#include "properties/PositionTools.h"
#include "properties/SelectionDefaults.h"
#include "properties/StampColorTool.h"
#include "properties/StampDateTypeTool.h"
#include "properties/StampFontShapeTools.h"
#include "properties/StampRowNameTools.h"
#include "properties/StampRowTextTools.h"
#include "properties/TextLayoutTools.h"
#include "properties/VagueTool.h"

#include <cstring>

namespace {

namespace Id = ToolId;
namespace Ev = ApplyEvent;

// The tools whose events run each command.
constexpr const QString* kRunByCompPatternMenu[] = {&Id::mnuCompPattern};
// The table rows keep a span over these arrays, not a copy, so the arrays must live as long as the
// table; at namespace scope they do. They hold addresses of the ID strings because the address of
// a static object is a constant expression, which lets arrays and table be constexpr without
// building a QString at compile time.
constexpr const QString* kRunByStartPoint[] = {&Id::StartPoint};
constexpr const QString* kRunByFieldName[] = {&Id::FieldName};
constexpr const QString* kRunByFieldFrame[] = {&Id::FieldFrame};
constexpr const QString* kRunByHeight[] = {&Id::Height};
constexpr const QString* kRunByPosX[] = {&Id::PosX};
constexpr const QString* kRunByPosY[] = {&Id::PosY};
constexpr const QString* kRunByWidth[] = {&Id::Width};

// The font, colour, text layout, image and line tools.
constexpr const QString* kRunByFont[] = {&Id::Font};
constexpr const QString* kRunBySize[] = {&Id::Size};
constexpr const QString* kRunByBold[] = {&Id::Bold};
constexpr const QString* kRunByItalic[] = {&Id::Italic};
// For the menu tools the array names the menu, while a click arrives with the ID of the item;
// IsMenuItem links the two when FindApplyCommand searches.
constexpr const QString* kRunByStrColorMenu[] = {&Id::mnuStrColor};
constexpr const QString* kRunByBackColorMenu[] = {&Id::mnuBackColor};
constexpr const QString* kRunByPrioritySize[] = {&Id::PrioritySize};
// Three tools share one command, so a click on any of them finds the EditAlign row.
constexpr const QString* kRunByAlign[] = {&Id::Left, &Id::Center, &Id::Right};
constexpr const QString* kRunByRotationMenu[] = {&Id::mnuRotationAngle};
constexpr const QString* kRunByDispString[] = {&Id::DispString};
// Tool IDs and command names do not always correspond: ChgMag runs EditFitMode, DispImg runs
// EditSrcPath and DispString runs EditValue. The table row is what ties them together.
constexpr const QString* kRunByChgMag[] = {&Id::ChgMag};
constexpr const QString* kRunByDispImg[] = {&Id::DispImg};
constexpr const QString* kRunByLineWidth[] = {&Id::LineWidth};
constexpr const QString* kRunByLineColorMenu[] = {&Id::mnuLineColor};
constexpr const QString* kRunByStPosArrow[] = {&Id::StPosArrow};
constexpr const QString* kRunByEdPosArrow[] = {&Id::EdPosArrow};

// The stamp tools.
constexpr const QString* kRunByStampTypeMenu[] = {&Id::mnuStampType};
constexpr const QString* kRunByStampFont[] = {&Id::StampFont};
constexpr const QString* kRunByStampColorMenu[] = {&Id::mnuStampStrColor};
constexpr const QString* kRunByStampTopString[] = {&Id::StampTopString};
constexpr const QString* kRunByStampCenterString[] = {&Id::StampCenterString};
constexpr const QString* kRunByStampBottomString[] = {&Id::StampBottomString};
constexpr const QString* kRunByVague[] = {&Id::Vague};
constexpr const QString* kRunByTopFieldName[] = {&Id::TopFieldName};
constexpr const QString* kRunByCenterFieldName[] = {&Id::CenterFieldName};
constexpr const QString* kRunByBottomFieldName[] = {&Id::BottomFieldName};
constexpr const QString* kRunByStampDateType[] = {&Id::StampDateType};

// The bits 4 and 8 give 12, and since the search tests the mask with a bitwise AND, either event
// alone is enough to match.
constexpr std::uint8_t kCloseUpOrFocusLoss = Ev::CloseUp | Ev::FocusLoss;

// One row per command, in the order the commands are listed in; the stamp
// rows' field names and the date type come last.
constexpr ApplyCommand kCommands[] = {
    {"EditCompPattern", CtlCboCompPattern, FitCheck::None, true, LastStep::None, kRunByCompPatternMenu, Ev::ItemClick,
     &PropertyState::CurCompPatternItem},
    {"EditOrigin", CtlCboOrigin, FitCheck::None, true, LastStep::None, kRunByStartPoint, kCloseUpOrFocusLoss, nullptr},
    {"EditBackColor", CtlCboBackColor, FitCheck::None, true, LastStep::None, kRunByBackColorMenu, Ev::ItemClick,
     &PropertyState::CurBackColorItem},
    {"EditFieldName", CtlCboFieldName, FitCheck::None, true, LastStep::None, kRunByFieldName, kCloseUpOrFocusLoss,
     nullptr},
    {"EditFitMode", CtlCboFitMode, FitCheck::None, true, LastStep::None, kRunByChgMag, kCloseUpOrFocusLoss, nullptr},
    {"EditFontName", CtlCboFontName, FitCheck::None, true, LastStep::None, kRunByFont, kCloseUpOrFocusLoss, nullptr},
    // Leaving the stamp font combo after typing in it applies nothing:
    // only a choice from its list does.
    {"EditStampFontName", CtlCboStampFontName, FitCheck::None, true, LastStep::None, kRunByStampFont, Ev::CloseUp,
     nullptr},
    // The font commands test the fields' own texts at the size the font-size
    // tool shows.
    {"EditFontBold", CtlOptFontBold, FitCheck::FieldTexts, true, LastStep::None, kRunByBold, Ev::Click, nullptr},
    {"EditFontItalic", CtlOptFontItalic, FitCheck::FieldTexts, true, LastStep::None, kRunByItalic, Ev::Click, nullptr},
    {"EditFontSize", CtlCboFontSize, FitCheck::FieldTexts, true, LastStep::None, kRunBySize, kCloseUpOrFocusLoss,
     nullptr},
    {"EditForeColor", CtlCboForeColor, FitCheck::None, true, LastStep::None, kRunByStrColorMenu, Ev::ItemClick,
     &PropertyState::CurStrColorItem},
    {"EditStampForeColor", CtlCboStampForeColor, FitCheck::None, true, LastStep::None, kRunByStampColorMenu,
     Ev::ItemClick, &PropertyState::CurStampColorItem},
    {"EditStampType", CtlCboStampType, FitCheck::None, true, LastStep::None, kRunByStampTypeMenu, Ev::ItemClick,
     &PropertyState::CurStampTypeItem},
    {"EditFrame", CtlCboFrame, FitCheck::None, true, LastStep::None, kRunByFieldFrame, kCloseUpOrFocusLoss, nullptr},
    {"EditLineColor", CtlCboLineColor, FitCheck::None, true, LastStep::None, kRunByLineColorMenu, Ev::ItemClick,
     &PropertyState::CurLineColorItem},
    {"EditLineSize", CtlCboLineSize, FitCheck::None, true, LastStep::None, kRunByLineWidth, kCloseUpOrFocusLoss,
     nullptr},
    // A refusal of the size priority's check ends it at once; it lays every
    // field out again at its end.
    {"EditSizePriority", CtlCboSizePriority, FitCheck::FieldTextsEndAtOnce, true, LastStep::RefreshField,
     kRunByPrioritySize, kCloseUpOrFocusLoss, nullptr},
    // The position and size commands (height, X, Y here, width below) take
    // no defaults: SetDefProp copies no position or size.
    {"EditHeight", CtlTxtHeight, FitCheck::None, false, LastStep::None, kRunByHeight, Ev::FocusLoss, nullptr},
    {"EditPosX", CtlTxtPosX, FitCheck::None, false, LastStep::None, kRunByPosX, Ev::FocusLoss, nullptr},
    {"EditPosY", CtlTxtPosY, FitCheck::None, false, LastStep::None, kRunByPosY, Ev::FocusLoss, nullptr},
    {"EditSpinAngle", CtlCboSpinAngle, FitCheck::None, true, LastStep::None, kRunByRotationMenu, Ev::ItemClick,
     &PropertyState::CurRotationItem},
    // "ID_Refer" runs it through cmdRefer_Click.
    {"EditSrcPath", CtlTxtSrcPath, FitCheck::None, true, LastStep::None, kRunByDispImg, Ev::FocusLoss, nullptr},
    // The display text's check measures the typed text.
    {"EditValue", CtlTxtValue, FitCheck::TypedText, true, LastStep::None, kRunByDispString, kCloseUpOrFocusLoss,
     nullptr},
    {"EditTopString", CtlStampTopString, FitCheck::None, true, LastStep::None, kRunByStampTopString, Ev::FocusLoss,
     nullptr},
    {"EditCenterString", CtlStampCenterString, FitCheck::None, true, LastStep::None, kRunByStampCenterString,
     Ev::FocusLoss, nullptr},
    {"EditBottomString", CtlStampBottomString, FitCheck::None, true, LastStep::None, kRunByStampBottomString,
     Ev::FocusLoss, nullptr},
    {"EditWidth", CtlTxtWidth, FitCheck::None, false, LastStep::None, kRunByWidth, Ev::FocusLoss, nullptr},
    {"EditAlign", CtlOptAlign, FitCheck::None, true, LastStep::None, kRunByAlign, Ev::Click, nullptr},
    {"EditStArrow", CtlOptStArrow, FitCheck::None, true, LastStep::None, kRunByStPosArrow, Ev::Click, nullptr},
    {"EditVague", CtlOptVague, FitCheck::None, true, LastStep::None, kRunByVague, Ev::Click, nullptr},
    {"EditEdArrow", CtlOptEdArrow, FitCheck::None, true, LastStep::None, kRunByEdPosArrow, Ev::Click, nullptr},
    {"EditTopFieldName", CtlCboTopFieldName, FitCheck::None, true, LastStep::None, kRunByTopFieldName,
     kCloseUpOrFocusLoss, nullptr},
    {"EditCenterFieldName", CtlCboCenterFieldName, FitCheck::None, true, LastStep::None, kRunByCenterFieldName,
     kCloseUpOrFocusLoss, nullptr},
    {"EditBottomFieldName", CtlCboBottomFieldName, FitCheck::None, true, LastStep::None, kRunByBottomFieldName,
     kCloseUpOrFocusLoss, nullptr},
    {"EditStampDateType", CtlCboStampDateType, FitCheck::None, true, LastStep::None, kRunByStampDateType,
     kCloseUpOrFocusLoss, nullptr},
};

// Whether `itemId` is an item of the drop-down menu `menuId` of the design
// layout.
bool IsMenuItem(const QString& menuId, const QString& itemId) {
    // A menu with the right ID but without the item does not end the search; the loop goes on to
    // later menus. False therefore covers both an unknown menu and an item that is not in it.
    for (const CatalogueMenu& menu : CatalogueMenus()) {
        if (menu.id->compare(menuId, Qt::CaseInsensitive) != 0) continue;
        for (const QString* entry : menu.entries) {
            if (entry->compare(itemId, Qt::CaseInsensitive) == 0) return true;
        }
    }
    return false;
}

}  // namespace

// The span looks into the static table, so it stays valid for the whole run and gives the rows in
// table order.
std::span<const ApplyCommand> ApplyCommands() { return kCommands; }

// The name must match a row exactly, case included, unlike the tool IDs, which are compared
// without regard to case. The reference returned points into the static table, so callers may keep
// it.
const ApplyCommand& ApplyCommandNamed(const char* name) {
    for (const ApplyCommand& command : kCommands) {
        if (std::strcmp(command.name, name) == 0) return command;
    }
    // The Edit procedures look up the name while preparing the arguments of RunApplyCommand, so
    // this error is raised before that function's Guarded block is entered. A renamed row needs
    // its Edit procedure changed along with it.
    Raise(VbError::InvalidCall);
}

// Pass one event bit at a time: the item-click case below is chosen by equality, so a combined
// mask would have its ID compared with the menu IDs instead of their items. The first matching row
// in table order wins, so two rows should not share both a tool and an event.
const ApplyCommand* FindApplyCommand(const QString& toolId, std::uint8_t event) {
    for (const ApplyCommand& command : kCommands) {
        // A focus loss (8) on the StampFont tool, for example, meets a row whose mask is 4; 4 & 8
        // is 0, so the row is skipped and the search ends with nullptr.
        if ((command.events & event) == 0) continue;
        for (const QString* tool : command.runBy) {
            // For an item click toolId is the item's ID, which has to be looked up in the menu's
            // entries; for the other events it is the tool's own ID and is compared directly.
            const bool hit = event == Ev::ItemClick ? IsMenuItem(*tool, toolId)
                                                    : tool->compare(toolId, Qt::CaseInsensitive) == 0;
            if (hit) return &command;
        }
    }
    return nullptr;
}

bool RunApplyCommand(EditorContext& ctx, const ApplyCommand& command) {
    // The row's name serves both as the key for the lookup and as the name under which errors are
    // reported, so renaming a row also changes what the user sees.
    return Guarded(ctx, command.name, [&] {
        std::vector<std::int16_t> fieldNos;
        std::int16_t count = 0;
        Require(GetTrgField(ctx, true, fieldNos, count, true));
        // Leaving here, ahead of the snapshot, keeps an empty selection from adding an undo step
        // or marking the layout modified.
        if (count <= 0) return;

        if (command.fitCheck != FitCheck::None) {
            // The check has no trap of its own: what it throws is reported
            // here, under the command's name.
            const bool typedText = command.fitCheck == FitCheck::TypedText;
            // The check comes before StockUndo so that a refused edit leaves no snapshot behind
            // and the modified mark as it was. A refusal is not a failure: the plain return below
            // lets the command end with true.
            if (!CheckStringFieldInBaseImg(ctx, fieldNos, typedText)) {
                if (command.fitCheck != FitCheck::FieldTextsEndAtOnce) {
                    Require(ctx.Refresh().CtlMenuBar());
                    Require(ctx.Refresh().CtlToolBar());
                }
                return;
            }
        }

        // The snapshot has to be taken before the tool procedure changes the fields; taken later,
        // it would hold the new values and undo could not bring back the old ones.
        Require(StockUndo(ctx));
        // The tool gets the same list of fields that was checked above. If it returns false, the
        // snapshot stays, but the defaults, the modified mark and the refreshes below are skipped.
        Require(command.tool(ctx, ToolMode::Apply, fieldNos));
        // Runs after the tool so that the defaults are taken from the fields as edited, not from
        // their earlier values.
        if (command.takesDefaults) Require(SetDefProp(ctx, fieldNos));
        // Set before the refreshes, so the layout still counts as modified when one of them fails.
        ctx.editor.LayoutModified = true;
        Require(ctx.Refresh().CtlMenuBar());
        Require(ctx.Refresh().CtlToolBar());
        // A new LastStep value needs a case here; without one, a row using it would finish with no
        // extra step and no error.
        switch (command.lastStep) {
            case LastStep::None: break;
            case LastStep::RefreshField: Require(RefreshField(ctx)); break;
        }
    });
}

// Each procedure from here on names its row by a string, which the compiler does not check against
// the table; a misspelt name shows up only when the procedure is called.
bool EditCompPattern(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditCompPattern")); }
bool EditOrigin(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditOrigin")); }
bool EditFieldName(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditFieldName")); }
bool EditFrame(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditFrame")); }
// The rows for height, width and the two positions have takesDefaults false, so the SetDefProp
// step is left out for them.
bool EditHeight(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditHeight")); }
bool EditPosX(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditPosX")); }
bool EditPosY(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditPosY")); }
bool EditWidth(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditWidth")); }

// Its row has an item global, CurBackColorItem. Nothing in this call or in RunApplyCommand fills
// it, so a caller other than the click handler must store the chosen item's ID first; the same
// goes for the other menu commands.
bool EditBackColor(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditBackColor")); }
bool EditFitMode(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditFitMode")); }
bool EditFontName(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditFontName")); }
bool EditFontBold(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditFontBold")); }
bool EditFontItalic(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditFontItalic")); }
// Like bold and italic, this can end without touching a field when the text-fit check refuses;
// menus and tools are then refreshed all the same.
bool EditFontSize(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditFontSize")); }
bool EditForeColor(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditForeColor")); }
bool EditLineColor(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditLineColor")); }
bool EditLineSize(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditLineSize")); }
// The one command with FieldTextsEndAtOnce and with a last step: a refusal skips even the
// refreshes, while a success ends in RefreshField after them.
bool EditSizePriority(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditSizePriority")); }
bool EditSpinAngle(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditSpinAngle")); }
bool EditSrcPath(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditSrcPath")); }
// The only row with FitCheck::TypedText, which makes RunApplyCommand pass true as the last
// argument of the check.
bool EditValue(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditValue")); }
// Which of the three alignment tools was clicked is not passed on; the command hands its tool
// procedure just the mode and the fields.
bool EditAlign(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditAlign")); }
bool EditStArrow(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditStArrow")); }
bool EditEdArrow(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditEdArrow")); }

// The stamp tools' commands.
bool EditStampType(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditStampType")); }
// The row's event mask matters only to FindApplyCommand. Called directly, this runs the full
// sequence of steps whatever event came before.
bool EditStampFontName(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditStampFontName")); }
bool EditStampForeColor(EditorContext& ctx) {
    return RunApplyCommand(ctx, ApplyCommandNamed("EditStampForeColor"));
}
bool EditTopString(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditTopString")); }
bool EditCenterString(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditCenterString")); }
bool EditBottomString(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditBottomString")); }
bool EditVague(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditVague")); }
bool EditTopFieldName(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditTopFieldName")); }
bool EditCenterFieldName(EditorContext& ctx) {
    return RunApplyCommand(ctx, ApplyCommandNamed("EditCenterFieldName"));
}
bool EditBottomFieldName(EditorContext& ctx) {
    return RunApplyCommand(ctx, ApplyCommandNamed("EditBottomFieldName"));
}
// The three row field names and the date type run on the closing of the list as well as on focus
// loss, whereas the three row texts run on focus loss alone.
bool EditStampDateType(EditorContext& ctx) { return RunApplyCommand(ctx, ApplyCommandNamed("EditStampDateType")); }
