#include "mainwindow/ToolDispatch.h"

#include "common/ErrorConvention.h"
#include "common/FileOpenDialog.h"
#include "common/Messages.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/BaseImage.h"
#include "editor/MenuRefresh.h"
#include "editor/NewFieldTools.h"
#include "editor/ViewBars.h"
#include "fields/FieldTable.h"
#include "mainwindow/EditCommands.h"
#include "mainwindow/EnvCommand.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/GroupCommands.h"
#include "mainwindow/ViewCommands.h"
#include "overlays/GuidelineCommands.h"
#include "platform/system/QtDocumentViewer.h"
#include "overlays/VagueArea.h"
#include "properties/ApplyCommands.h"
#include "properties/SelectionDefaults.h"
#include "properties/ViewOptionTools.h"
#include "properties/ZoomTool.h"

#include <algorithm>

namespace {

namespace Id = ToolId;
using Then = AfterClick;

// Key codes of the arrow keys in a combo box, and of Enter.
constexpr std::int16_t kKeyUp = 38;
constexpr std::int16_t kKeyDown = 40;
constexpr std::int16_t kKeyEnter = 13;


// IsBusy while New, Open or Load base image runs from the toolbar (the
// shut-down refuses to close meanwhile); cleared on every way out.
class ToolbarBusyScope {
public:
    explicit ToolbarBusyScope(EditorContext& ctx) : ctx_(ctx) { ctx_.editor.reentry.IsBusy = true; }
    ~ToolbarBusyScope() { ctx_.editor.reentry.IsBusy = false; }
    ToolbarBusyScope(const ToolbarBusyScope&) = delete;
    ToolbarBusyScope& operator=(const ToolbarBusyScope&) = delete;

private:
    EditorContext& ctx_;
};

// A command of the main window: it reports its own failures, and the
// default-property step follows.
template <void (*Command)(EditorContext&)>
Then Run(EditorContext& ctx, Tool&) {
    Command(ctx);
    return Then::Defaults;
}

template <void (*Command)(EditorContext&)>
Then RunBusy(EditorContext& ctx, Tool&) {
    ToolbarBusyScope busy(ctx);
    Command(ctx);
    return Then::Defaults;
}

template <void (*Command)(EditorContext&)>
Then RunWithoutDefaults(EditorContext& ctx, Tool&) {
    Command(ctx);
    return Then::End;
}

// A Boolean procedure: false goes to the failure handling.
Then Checked(bool ok) { return ok ? Then::Defaults : Then::Failed; }

// A menu opens: the window takes the keyboard focus, so that a value typed
// into a tool box and not applied yet is applied before a command of the
// menu runs.
Then OpenMenu(EditorContext& ctx, Tool&) {
    ctx.frmMain.ToolMenuOpen = true;
    ctx.frmMain.MenuHeaderOpen = true;
    ctx.frmMain.window.SetFocus();
    return Then::End;
}

// A creation tool pressed starts its drawing (the vague area's drawing
// ends); released, every creation tool is up and drawing ends, with no
// default-property step.
template <void (*Command)(EditorContext&)>
Then CreationTool(EditorContext& ctx, Tool& tool) {
    if (tool.State() == 0) return SetMakeFieldMode(ctx, QString()) ? Then::End : Then::Failed;
    ctx.editor.mouse.VagueEditMode = VagueEditMode::Idle;
    Command(ctx);
    return Then::Defaults;
}

Then NewVagueAreaTool(EditorContext& ctx, Tool& tool) {
    if (tool.State() == 1) {
        ctx.editor.mouse.VagueEditMode = VagueEditMode::NewArea;
        ctx.editor.mouse.EditMode = EditMode::Idle;
    } else {
        ctx.editor.mouse.VagueEditMode = VagueEditMode::Idle;
    }
    return Then::Defaults;
}


// Zoom in and out, only over a base image: without one there is no width
// to scale by.
template <bool ZoomIn>
Then ZoomStep(EditorContext& ctx, Tool&) {
    if (!WorkAreaShowsPicture(ctx)) return Then::Defaults;
    return Checked(StepZoom(ctx, ZoomIn));
}

// A toolbar's toggle: the bars are set from the toggles only when this
// toggle and its bar disagree.
Then ToolBarToggleTool(EditorContext& ctx, Tool& tool) {
    static const std::pair<const QString*, const QString*> kBars[] = {
        {&Id::Standard, &ToolBarName::Standard},     {&Id::CommonProp, &ToolBarName::CommonProp},
        {&Id::StringProp, &ToolBarName::StringProp}, {&Id::ImageProp, &ToolBarName::ImageProp},
        {&Id::FigureProp, &ToolBarName::FigureProp}, {&Id::StampProp, &ToolBarName::StampProp},
    };
    const auto bar = std::find_if(std::begin(kBars), std::end(kBars),
                                  [&](const auto& b) { return *b.first == tool.ID(); });
    if (bar == std::end(kBars)) Raise(VbError::InvalidCall);
    ToolbarModel& toolbar = ctx.frmMain.SSActiveToolBars1;
    const bool down = toolbar.Tools().Item(*bar->first).State() != 0;
    if (down == toolbar.ToolBars().Item(*bar->second).Visible()) return Then::Defaults;
    return Checked(ShowToolBar(ctx, WorkAreaShowsPicture(ctx)));
}

Then EnvTool(EditorContext& ctx, Tool&) {
    mnuEnv_Click(ctx);
    ctx.frmMain.SSActiveToolBars1.Tools().Item(Id::Env).SetState(0);
    return Then::Defaults;
}

Then HelpTool(EditorContext& ctx, Tool&) {
    QtDocumentViewer viewer;
    mnuHelpContents_Click(ctx, viewer);
    return Then::Defaults;
}

const ToolClickRoute kClickRoutes[] = {
    // The menus open; nothing else happens.
    {&Id::mnuFile, "menu", OpenMenu},
    {&Id::mnuEdit, "menu", OpenMenu},
    {&Id::mnuView, "menu", OpenMenu},
    {&Id::mnuField, "menu", OpenMenu},
    {&Id::mnuTool, "menu", OpenMenu},
    {&Id::mnuHelp, "menu", OpenMenu},
    {&Id::mnuToolBar, "menu", OpenMenu},
    {&Id::mnuScale, "menu", OpenMenu},
    {&Id::mnuColorMode, "menu", OpenMenu},
    {&Id::mnuOrder, "menu", OpenMenu},
    {&Id::mnuGroup, "menu", OpenMenu},
    {&Id::mnuArrange, "menu", OpenMenu},
    {&Id::mnuPopup, "menu", OpenMenu},
    {&Id::mnuCompPattern, "menu", OpenMenu},
    {&Id::mnuRotationAngle, "menu", OpenMenu},
    {&Id::mnuStrColor, "menu", OpenMenu},
    {&Id::mnuBackColor, "menu", OpenMenu},
    {&Id::mnuLineColor, "menu", OpenMenu},
    {&Id::mnuStampType, "menu", OpenMenu},
    {&Id::mnuStampStrColor, "menu", OpenMenu},
    // Files.
    {&Id::New, "mnuFileNew_Click", RunBusy<mnuFileNew_Click>},
    {&Id::Open, "mnuFileOpen_Click", RunBusy<mnuFileOpen_Click>},
    {&Id::LoadBaseImg, "mnuFileGetBaseImg_Click", RunBusy<mnuFileGetBaseImg_Click>},
    {&Id::Save, "mnuFileSave_Click", Run<mnuFileSave_Click>},
    {&Id::SaveAs, "mnuFileSaveAs_Click", Run<mnuFileSaveAs_Click>},
    {&Id::Preview, "mnuFilePreview_Click", Run<mnuFilePreview_Click>},
    {&Id::Exit, "mnuFileExit_Click", Run<mnuFileExit_Click>},
    {&Id::Print, "mnuFilePrint_Click", Run<mnuFilePrint_Click>},
    // Editing.
    {&Id::Undo, "mnuEditUndo_Click", Run<mnuEditUndo_Click>},
    {&Id::Copy, "mnuEditCopy_Click", Run<mnuEditCopy_Click>},
    {&Id::Paste, "mnuEditPaste_Click", Run<mnuEditPaste_Click>},
    {&Id::Cut, "mnuEditCut_Click", RunWithoutDefaults<mnuEditCut_Click>},
    {&Id::DeleteField, "mnuFieldDelete_Click", RunWithoutDefaults<mnuFieldDelete_Click>},
    // New fields, the vague area and guidelines.
    {&Id::NewStr, "mnuFieldNewStr_Click", CreationTool<mnuFieldNewStr_Click>},
    {&Id::NewImg, "mnuFieldNewImg_Click", CreationTool<mnuFieldNewImg_Click>},
    {&Id::NewLin, "mnuFieldNewLin_Click", CreationTool<mnuFieldNewLin_Click>},
    {&Id::NewSqr, "mnuFieldNewSqr_Click", CreationTool<mnuFieldNewSqr_Click>},
    {&Id::NewCrc, "mnuFieldNewCrc_Click", CreationTool<mnuFieldNewCrc_Click>},
    {&Id::NewStp, "mnuFieldNewStp_Click", CreationTool<mnuFieldNewStp_Click>},
    {&Id::NewVagueArea, "VagueEditMode", NewVagueAreaTool},
    {&Id::DeleteVagueArea, "DelteVagueArea", [](EditorContext& ctx, Tool&) { return Checked(DelteVagueArea(ctx)); }},
    {&Id::NewGuidelineH, "MakeNewGuideline",
     [](EditorContext& ctx, Tool&) { return Checked(MakeNewGuideline(ctx, 0)); }},
    {&Id::NewGuidelineV, "MakeNewGuideline",
     [](EditorContext& ctx, Tool&) { return Checked(MakeNewGuideline(ctx, 1)); }},
    // Order, groups and alignment.
    {&Id::ForeFront, "mnuFieldOrderMoveTop_Click", Run<mnuFieldOrderMoveTop_Click>},
    {&Id::MaximumBack, "mnuFieldOrderMoveBottom_Click", Run<mnuFieldOrderMoveBottom_Click>},
    {&Id::Front, "mnuFieldOrderMoveFront_Click", Run<mnuFieldOrderMoveFront_Click>},
    {&Id::Back, "mnuFieldOrderMoveBack_Click", Run<mnuFieldOrderMoveBack_Click>},
    {&Id::GroupOn, "mnuFieldGroupGroup_Click", Run<mnuFieldGroupGroup_Click>},
    {&Id::GroupOff, "mnuFieldGroupCancel_Click", Run<mnuFieldGroupCancel_Click>},
    {&Id::ArrangeLeft, "mnuFieldArrangeLeft_Click", Run<mnuFieldArrangeLeft_Click>},
    {&Id::ArrangeRight, "mnuFieldArrangeRight_Click", Run<mnuFieldArrangeRight_Click>},
    {&Id::ArrangeTop, "mnuFieldArrangeTop_Click", Run<mnuFieldArrangeTop_Click>},
    {&Id::ArrangeBottom, "mnuFieldArrangeBottom_Click", Run<mnuFieldArrangeBottom_Click>},
    {&Id::ArrangeLREqual, "mnuFieldArrangeEvenH_Click", Run<mnuFieldArrangeEvenH_Click>},
    {&Id::ArrangeTBEqual, "mnuFieldArrangeEvenV_Click", Run<mnuFieldArrangeEvenV_Click>},
    // View.
    {&Id::Ruler, "mnuViewRuler_Click", Run<mnuViewRuler_Click>},
    {&Id::Statusbar, "mnuViewStatusBar_Click", Run<mnuViewStatusBar_Click>},
    {&Id::Thumbnail, "mnuViewThumbnail_Click", Run<mnuViewThumbnail_Click>},
    {&Id::Refresh, "mnuViewRefresh_Click", Run<mnuViewRefresh_Click>},
    {&Id::MagGlass, "mnuViewMagGlass_Click", Run<mnuViewMagGlass_Click>},
    {&Id::ZoomIn, "CtlCboZoom", ZoomStep<true>},
    {&Id::ZoomOut, "CtlCboZoom", ZoomStep<false>},
    {&Id::Standard, "ShowToolBar", ToolBarToggleTool},
    {&Id::CommonProp, "ShowToolBar", ToolBarToggleTool},
    {&Id::StringProp, "ShowToolBar", ToolBarToggleTool},
    {&Id::ImageProp, "ShowToolBar", ToolBarToggleTool},
    {&Id::FigureProp, "ShowToolBar", ToolBarToggleTool},
    {&Id::StampProp, "ShowToolBar", ToolBarToggleTool},
    {&Id::ColorModeM, "CtlOptColorMode", [](EditorContext& ctx, Tool&) { return Checked(CtlOptColorMode(ctx)); }},
    {&Id::ColorModeC, "CtlOptColorMode", [](EditorContext& ctx, Tool&) { return Checked(CtlOptColorMode(ctx)); }},
    {&Id::ScalingNormal, "CtlOptScale", [](EditorContext& ctx, Tool&) { return Checked(CtlOptScale(ctx, false)); }},
    {&Id::ScalingHigh, "CtlOptScale", [](EditorContext& ctx, Tool&) { return Checked(CtlOptScale(ctx, false)); }},
    // The image path chooser, help and the settings dialog.
    {&Id::Refer, "cmdRefer_Click", Run<cmdRefer_Click>},
    {&Id::Help, "mnuHelpContents_Click", HelpTool},
    {&Id::Version, "mnuHelpAbout_Click", Run<mnuHelpAbout_Click>},
    {&Id::Env, "mnuEnv_Click", EnvTool},
};

// The commands that save, close or replace the layout, or hand it to the
// engines: each works on the layout as the tool boxes show it, so a value
// typed into a box and not applied yet is applied first (Exit before it
// clears the selection the value is for), and the command does not run when
// the value was refused with a message. The window's close handler takes
// the same step for every other way of closing.
const QString* const kTypedValueFirst[] = {
    &Id::New, &Id::Open, &Id::LoadBaseImg, &Id::Save, &Id::SaveAs, &Id::Preview, &Id::Exit, &Id::Print,
};

const QString* const kDefaultsOnly[] = {
    // The drop-down buttons (their arrows open their menus).
    &Id::CompPattern, &Id::RotationAngle, &Id::StrColor, &Id::BackColor, &Id::LineColor, &Id::StampType,
    &Id::StampStrColor,
    // The combo boxes and the edit boxes (their values come with their own events).
    &Id::ColorMode, &Id::Zoom, &Id::StartPoint, &Id::FieldName, &Id::Font, &Id::Size, &Id::PrioritySize,
    &Id::FieldFrame, &Id::ChgMag, &Id::LineWidth, &Id::TopFieldName, &Id::CenterFieldName, &Id::BottomFieldName,
    &Id::StampDateType, &Id::StampFont, &Id::FieldType, &Id::PosX, &Id::PosY, &Id::Width, &Id::Height,
    &Id::DispString, &Id::DispImg, &Id::StampTopString, &Id::StampCenterString, &Id::StampBottomString,
    // The tools that do nothing of their own.
    &Id::DefToolBar, &Id::StageRatio, &Id::Different, &Id::PriorityNone, &Id::PriorityField, &Id::PriorityString,
    &Id::FrameNone, &Id::FrameExist, &Id::ChgMagFix, &Id::ChgMagEqual, &Id::ChgMagChange,
};

const ToolValueRoute kValueRoutes[] = {
    {&Id::Zoom, "CtlCboZoom", "CtlCboZoom"},
    {&Id::ColorMode, "mnuFileColorModeFull_Click", "CtlCboColorMode"},
};

// The property tool's apply command that a click on the tool, or on an item
// of its drop-down menu, runs; nullptr when none.
const ApplyCommand* ClickedApplyCommand(const QString& id) {
    if (const ApplyCommand* c = FindApplyCommand(id, ApplyEvent::Click)) return c;
    return FindApplyCommand(id, ApplyEvent::ItemClick);
}

// The selected fields become the defaults for new fields of their kinds;
// the menu flags are cleared.
void DefaultPropertyStep(EditorContext& ctx, const std::vector<std::int16_t>* listed = nullptr) {
    std::vector<std::int16_t> fieldNos;
    if (listed) {
        fieldNos = *listed;
    } else {
        std::int16_t count = 0;
        Require(GetTrgField(ctx, true, fieldNos, count, true));
        fieldNos.resize(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
    }
    if (!fieldNos.empty()) Require(SetDefProp(ctx, fieldNos));
}

bool TakesTypedValueFirst(const QString& id) {
    return std::any_of(std::begin(kTypedValueFirst), std::end(kTypedValueFirst),
                       [&](const QString* first) { return *first == id; });
}

bool ToolEventsIgnored(EditorContext& ctx) {
    return ctx.properties.ToolUpdateState == ToolUpdateCode::ProgramWrites || ctx.editor.reentry.PdfConverting;
}

// The value a tool's event applies: the zoom (only over a base image), the
// colour mode, or the tool's apply command. False after a failure.
bool ApplyToolValue(EditorContext& ctx, const QString& id, std::uint8_t event) {
    if (id == Id::Zoom) return !WorkAreaShowsPicture(ctx) || CtlCboZoom(ctx, true);
    if (id == Id::ColorMode) {
        if (event == ApplyEvent::CloseUp) {
            mnuFileColorModeFull_Click(ctx);
            return true;
        }
        return CtlCboColorMode(ctx, 0);
    }
    if (const ApplyCommand* command = FindApplyCommand(id, event)) return RunApplyCommand(ctx, *command);
    // A box that only a choice from its list applies (the stamp font): the
    // text typed is neither kept nor taken for a choice; the box shows again
    // what the tool holds for the selection.
    if (event == ApplyEvent::FocusLoss) return ctx.Refresh().CtlToolBar();
    return true;
}

// The user edited the tool's text: its loss of focus, or a command that
// takes a typed value first, applies it; a close-up before is forgotten.
void MarkToolEdit(EditorContext& ctx, const Tool& tool) {
    ctx.frmMain.ToolEditPending = true;
    ctx.frmMain.ToolEditPendingId = tool.ID();
    ctx.frmMain.ComboClosedUp = false;
}

std::vector<std::int16_t> SelectedFields(EditorContext& ctx) {
    std::vector<std::int16_t> fieldNos;
    std::int16_t count = 0;
    Require(GetTrgField(ctx, true, fieldNos, count, true));
    fieldNos.resize(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
    return fieldNos;
}

}  // namespace

std::span<const ToolClickRoute> ToolClickRoutes() { return kClickRoutes; }

const ToolClickRoute* FindToolClickRoute(const QString& id) {
    for (const ToolClickRoute& route : kClickRoutes) {
        if (*route.id == id) return &route;
    }
    return nullptr;
}

std::span<const QString* const> DefaultsOnlyTools() { return kDefaultsOnly; }

std::span<const ToolValueRoute> MainWindowValueRoutes() { return kValueRoutes; }

bool ApplyTypedToolValue(EditorContext& ctx) {
    if (!ctx.frmMain.ToolEditPending) return true;
    // The box loses the keyboard focus to the window, and its loss of focus
    // applies what it holds and notes whether the value was refused. Any
    // other message meanwhile (a text cut to its length and taken) is no
    // refusal.
    ctx.frmMain.ToolEditRefused = false;
    ctx.frmMain.window.SetFocus();
    // A window that is not the active one moves its focus without telling
    // the box (and a box ignores losing the focus to another program): the
    // box that was typed into is then left here, as its loss of focus would
    // be, so the value is applied or refused all the same.
    if (ctx.frmMain.ToolEditPending) ctx.frmMain.SSActiveToolBars1.UserLeaveTool(ctx.frmMain.ToolEditPendingId);
    return !ctx.frmMain.ToolEditRefused;
}

void SaveShortcut_Activated(EditorContext& ctx) {
    if (ctx.editor.reentry.PdfConverting) return;
    // As File > Save: the menu opening applies a typed value (which may
    // enable Save on a layout unchanged until then), then Save runs if it
    // is enabled.
    if (!ApplyTypedToolValue(ctx)) return;
    ctx.frmMain.SSActiveToolBars1.UserClick(Id::Save);
}

void SSActiveToolBars1_ToolClick(EditorContext& ctx, Tool& tool) {
    if (ToolEventsIgnored(ctx)) return;
    const QString id = tool.ID();
    const bool ok = Guarded(ctx, "SSActiveToolBars1_ToolClick", [&] {
        Then then = Then::Defaults;
        if (const ToolClickRoute* route = FindToolClickRoute(id)) {
            if (!TakesTypedValueFirst(id) || ApplyTypedToolValue(ctx)) then = route->run(ctx, tool);
        } else if (const ApplyCommand* command = ClickedApplyCommand(id)) {
            // A drop-down menu's item tells its command which item it was.
            if (command->itemGlobal) ctx.properties.*(command->itemGlobal) = id;
            then = Checked(RunApplyCommand(ctx, *command));
        }
        if (then == Then::Failed) throw AlreadyReported{};
        if (then == Then::End) return;
        DefaultPropertyStep(ctx);
        ctx.frmMain.ToolMenuOpen = false;
        ctx.frmMain.MenuHeaderOpen = false;
    });
    if (!ok) {
        ctx.editor.reentry.IsBusy = false;
        ShowRestartWarning(ctx, kProgramTitle);
    }
}

void RefreshMenuOnToolbarEvent(EditorContext& ctx, std::int32_t code) {
    if (code != ToolBarModifiedCode::Visibility && code != ToolBarModifiedCode::Docking) return;
    if (!CtlMenuBar(ctx)) ShowRestartWarning(ctx, kProgramTitle);
}

void ShowToolDropDownMenu(EditorContext& ctx, Tool& tool, float x, float y) {
    if (ctx.properties.ToolUpdateState == ToolUpdateCode::ProgramWrites) return;
    ctx.frmMain.ToolMenuOpen = true;
    // Errors are ignored here: the flag is cleared whatever happens.
    try {
        for (const CatalogueDropDown& d : CatalogueDropDowns()) {
            if (*d.button == tool.ID()) {
                ctx.frmMain.SSActiveToolBars1.PopupMenu(*d.menu, x, y);
                break;
            }
        }
    } catch (...) {
    }
    ctx.frmMain.ToolMenuOpen = false;
}

void SSActiveToolBars1_ComboCloseUp(EditorContext& ctx, Tool& tool) {
    if (ToolEventsIgnored(ctx)) return;
    const QString id = tool.ID();
    HandleEvent(ctx, "SSActiveToolBars1_ComboCloseUp", [&] {
        ctx.frmMain.ComboClosedUp = true;
        const std::vector<std::int16_t> fieldNos = SelectedFields(ctx);
        Require(ApplyToolValue(ctx, id, ApplyEvent::CloseUp));
        DefaultPropertyStep(ctx, &fieldNos);
    });
}

void SSActiveToolBars1_ToolKeyDown(EditorContext& ctx, Tool& tool, std::int16_t keyCode, std::int16_t /*shift*/) {
    if (ctx.editor.reentry.PdfConverting) return;
    Guarded(ctx, "SSActiveToolBars1_ToolKeyDown", [&] {
        MarkToolEdit(ctx, tool);
        // Enter in the zoom box applies the zoom typed, in the list or not,
        // as the arrow keys apply theirs; in any other box Enter only marks
        // the edit, which the box's loss of focus applies.
        if (keyCode == kKeyEnter && tool.ID() == Id::Zoom && WorkAreaShowsPicture(ctx)) {
            Require(CtlCboZoom(ctx, true));
            return;
        }
        if (tool.Kind() != ToolKind::ComboBox || (keyCode != kKeyDown && keyCode != kKeyUp)) return;
        // Our combo moves its choice itself after this event: the zoom takes
        // the item the key leads to at once, and the choice is put one step
        // back so that the combo's own step ends on that item.
        ToolComboBox& combo = tool.ComboBox();
        const std::int16_t last = static_cast<std::int16_t>(combo.ListCount() - 1);
        std::int16_t index = combo.ListIndex();
        if (index == -1) {
            index = 0;
        } else if (keyCode == kKeyDown) {
            if (index < last) ++index;
        } else if (index >= 1) {
            --index;
        }
        if (combo.ListCount() > 0) combo.SetListIndex(index);
        if (tool.ID() == Id::Zoom && WorkAreaShowsPicture(ctx)) Require(CtlCboZoom(ctx, true));
        if (combo.ListCount() >= 2) {
            combo.SetListIndex(static_cast<std::int16_t>(combo.ListIndex() + (keyCode == kKeyDown ? -1 : 1)));
        }
    });
}

void SSActiveToolBars1_ToolChange(EditorContext& ctx, Tool& tool) {
    if (ctx.editor.reentry.PdfConverting) return;
    MarkToolEdit(ctx, tool);
}

void SSActiveToolBars1_ToolLostFocus(EditorContext& ctx, Tool& tool) {
    if (ctx.editor.reentry.PdfConverting || !ctx.frmMain.ToolEditPending) return;
    // The window disabled: a command of the program is putting up its
    // message (or runs the print engines), and the box loses the focus to
    // it; the user has not left the box. Applying the value now would run a
    // tool inside the command, the zoom inside its own refusal with a second
    // message. The edit stays pending for the box's next loss of focus.
    if (!ctx.frmMain.window.Enabled()) return;
    const QString id = tool.ID();
    const std::uint32_t refusals = ctx.common.ValuesRefused;
    const bool ok = Guarded(ctx, "SSActiveToolBars1_ToolLostFocus", [&] {
        ctx.frmMain.ToolEditPending = false;
        if (ctx.frmMain.ComboClosedUp) {
            ctx.frmMain.ComboClosedUp = false;
            return;
        }
        const std::vector<std::int16_t> fieldNos = SelectedFields(ctx);
        if (ctx.properties.ToolUpdateState == ToolUpdateCode::ProgramWrites) return;
        Require(ApplyToolValue(ctx, id, ApplyEvent::FocusLoss));
        DefaultPropertyStep(ctx, &fieldNos);
    });
    ctx.frmMain.ToolEditRefused = !ok || ctx.common.ValuesRefused != refusals;
}

void cmdRefer_Click(EditorContext& ctx) {
    HandleEvent(ctx, "cmdRefer_Click", [&] {
        QString path;
        bool cancelled = false;
        Require(GetImgFieldPath(ctx, path, cancelled));
        if (cancelled) return;
        ctx.frmMain.SSActiveToolBars1.Tools().Item(Id::DispImg).Edit().SetText(path);
        Require(EditSrcPath(ctx));
    });
}

void ConnectToolbarEvents(EditorContext& ctx) {
    ToolbarEvents& events = ctx.frmMain.SSActiveToolBars1.events;
    events.ToolClick = [&ctx](Tool& tool) { SSActiveToolBars1_ToolClick(ctx, tool); };
    events.ToolDropDown = [&ctx](Tool& tool, float x, float y) { ShowToolDropDownMenu(ctx, tool, x, y); };
    events.ComboCloseUp = [&ctx](Tool& tool) { SSActiveToolBars1_ComboCloseUp(ctx, tool); };
    events.ToolKeyDown = [&ctx](Tool& tool, std::int16_t key, std::int16_t shift) {
        SSActiveToolBars1_ToolKeyDown(ctx, tool, key, shift);
    };
    events.ToolChange = [&ctx](Tool& tool) { SSActiveToolBars1_ToolChange(ctx, tool); };
    events.ToolLostFocus = [&ctx](Tool& tool) { SSActiveToolBars1_ToolLostFocus(ctx, tool); };
    events.ToolBarModified = [&ctx](std::int32_t code) { RefreshMenuOnToolbarEvent(ctx, code); };
}
