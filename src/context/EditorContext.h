#pragma once

#include "common/CommonState.h"
#include "common/Errors.h"
#include "common/ToolCatalogue.h"
#include "context/EditorRefresh.h"
#include "context/ThumbnailWriter.h"
#include "context/WorkAreaEventFlags.h"
#include "editor/EditorState.h"
#include "fields/FieldEngineState.h"
#include "overlays/OverlayState.h"
#include "layoutfile/LayoutFileState.h"
#include "platform/controls/ControlArray.h"
#include "platform/controls/ImageCodec.h"
#include "platform/controls/ImagingControlModel.h"
#include "platform/controls/LayoutFieldModel.h"
#include "platform/controls/LineControlModel.h"
#include "platform/controls/PictureBoxModel.h"
#include "platform/controls/StatusBarModel.h"
#include "platform/controls/ToolbarModel.h"
#include "platform/controls/WindowModel.h"
#include "platform/controls/WorkFrameAreaModel.h"
#include "platform/system/Clock.h"
#include "platform/system/CompImageLibrary.h"
#include "platform/system/FileDialog.h"
#include "platform/system/FontSource.h"
#include "platform/system/ImageEngines.h"
#include "platform/system/IniStore.h"
#include "platform/system/KeyboardHook.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/MessageLibrary.h"
#include "platform/system/PdfDocuments.h"
#include "platform/system/PdfRenderProbe.h"
#include "platform/system/PrinterList.h"
#include "platform/system/RegistryStore.h"
#include "platform/system/SharedMemoryLibrary.h"
#include "editor/printqueue/QueueWait.h"
#include "editor/printqueue/Spooler.h"
#include "properties/PropertyState.h"
#include "platform/system/TextMeasurer.h"
#include "platform/system/UserNameSource.h"

#include <QString>

#include <memory>

// The system services the procedures reach through interfaces: the real
// ones in the program, fakes in tests.
struct PlatformServices {
    std::unique_ptr<MessageLibrary> messageLibrary;
    std::unique_ptr<MessageBoxes> messageBoxes;
    std::unique_ptr<PrinterList> printers;
    std::unique_ptr<RegistryStore> registry;
    IniStore ini;
    // Decodes the pictures of the imaging controls.
    std::unique_ptr<ImageCodec> imageCodec;
    // The file-open dialog and the surface on which texts are measured.
    std::unique_ptr<FileDialog> fileDialog;
    std::unique_ptr<TextMeasurer> textMeasurer;
    // The date and the user's name that string fields may show, and the date
    // filled into printed stamps.
    std::unique_ptr<Clock> clock;
    std::unique_ptr<UserNameSource> userName;
    // The stored forms of picture and base-image paths.
    std::unique_ptr<CompImageLibrary> compImage;
    // The thumbnail a save draws beside the saved layout.
    std::unique_ptr<ThumbnailWriter> thumbnails;
    // The preview and print engines.
    std::unique_ptr<ImageEngines> engines;
    // The installed fonts, for the font lists.
    std::unique_ptr<FontSource> fonts;
    // Whether a PDF page can be rendered here (the direct PDF route).
    std::unique_ptr<PdfRenderProbe> pdfRenderer;
    // Opens PDF files to render their first page (the direct PDF route).
    std::unique_ptr<PdfDocuments> pdfDocuments;
    // The keyboard hook of the window's thread.
    std::unique_ptr<KeyboardHook> keyboardHook;
    // The printer-driver PDF route: the print queues, the shared block that
    // tells the driver where to write, and the clock and event pump of its
    // queue watch (which lets only paint events through).
    std::unique_ptr<printqueue::Spooler> spooler;
    std::unique_ptr<SharedMemoryLibrary> sharedMemory;
    std::unique_ptr<printqueue::QueueWaitHost> conversionWait;
};

// The screen the main window opens on, in twips.
struct ScreenMetrics {
    std::int32_t WidthTwips = 1920 * 15;
    std::int32_t HeightTwips = 1080 * 15;
};

// The main window as the procedures use it: its window, its one public
// property and its controls.
struct MainForm {
    WindowModel window;
    QString WorkFolderName;
    // The work area, which shows the base image and contains the field and
    // vague-area elements, and the hidden control for clipboard pages.
    ImagingControlModel ledWorkArea;
    ImagingControlModel LedClipBoard;
    // One element per field number and per vague-area number; element 0 of
    // each always exists.
    ControlArray<LayoutFieldModel> LayoutField{kFieldSlotCount, ElementFactory(FieldControlType::LayoutField)};
    ControlArray<LayoutFieldModel> VagueArea{kFieldSlotCount, ElementFactory(FieldControlType::VagueArea)};
    // The line controls of the guidelines: one line and one selection mark
    // per guideline slot, sized with the guideline table. The stacking is
    // shared by the window's lines.
    LineStacking lineStacking;
    ControlArray<LineControlModel> Guideline{1, LineFactory()};
    ControlArray<LineControlModel> GuidelineSelect{1, LineFactory()};
    // The drag-frame control of the work area, and one guideline frame per
    // guideline that a move drag carries, sized with the guideline table.
    WorkFrameAreaModel WorkFrameArea;
    ControlArray<GuidelineWorkModel> GuidelineWorkFrame{
        1, [](std::int16_t index) { return std::make_unique<GuidelineWorkModel>(index); }};
    // The toolbar control that holds every menu, tool and toolbar; it starts
    // with the design layout.
    ToolbarModel SSActiveToolBars1;
    // The rulers along the top and the left of the work area (hidden until
    // a layout shows them), and the status bar along the bottom.
    PictureBoxModel RulerX = HiddenRuler(RulerAxis::Horizontal);
    PictureBoxModel RulerY = HiddenRuler(RulerAxis::Vertical);
    StatusBarModel sbStatusBar;
    // The work-area handlers' own bookkeeping.
    WorkAreaEventFlags workAreaEvents;
    // The window's font: the measuring font of the text measurement.
    MeasuringFont Font{QStringLiteral("ＭＳ Ｐゴシック"), 9.0f, false, false};

    // The window's flags: a toolbar menu is open, a menu header was
    // clicked; a combo's close-up applied its value, the user edited a
    // tool's text (a key, a paste, a drop, an undo) since the last value
    // applied, and which tool that was; the pending value last applied was
    // refused with its message, or applying it failed.
    bool ToolMenuOpen = false;
    bool MenuHeaderOpen = false;
    bool ComboClosedUp = false;
    bool ToolEditPending = false;
    QString ToolEditPendingId;
    bool ToolEditRefused = false;

    // The window's size as designed, in twips: where it opens when no
    // rectangle is kept.
    std::int32_t DesignWidth = 1024 * 15;
    std::int32_t DesignHeight = 768 * 15;
    ScreenMetrics Screen;

    MainForm() { SSActiveToolBars1.SetLayout(DesignToolbarLayout()); }
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

private:
    static PictureBoxModel HiddenRuler(RulerAxis axis) {
        PictureBoxModel ruler(axis);
        ruler.SetVisible(false);
        return ruler;
    }
    // New elements start hidden, contained in the work area.
    ControlArray<LayoutFieldModel>::Factory ElementFactory(FieldControlType type) {
        return [this, type](std::int16_t index) {
            auto element = std::make_unique<LayoutFieldModel>(index, type);
            element->Container = &ledWorkArea;
            return element;
        };
    }
    ControlArray<LineControlModel>::Factory LineFactory() {
        return [this](std::int16_t index) { return std::make_unique<LineControlModel>(index, lineStacking); };
    }
};

// Everything one editor session holds. Every procedure takes it first; a test
// builds a fresh one, so nothing survives between tests.
struct EditorContext {
    PlatformServices services;
    MainForm frmMain;
    CommonState common;
    EditorState editor;
    FieldEngineState fields;
    OverlayState overlays;
    PropertyState properties;
    LayoutFileState layoutFile;

    // The menu, tool and field-name-list refreshes the lower layers end
    // their commands with; the editor installs them at start-up.
    std::unique_ptr<EditorRefresh> refresh;

    // The installed refreshes; a session that installed none fails the
    // command that needs them (object required).
    EditorRefresh& Refresh() {
        if (!refresh) Raise(VbError::ObjectRequired);
        return *refresh;
    }
};
