#pragma once

#include "common/CommonState.h"
#include "editor/EditorState.h"
#include "layoutfile/LayoutFileState.h"
#include "platform/controls/ImagingControlModel.h"
#include "platform/controls/WindowModel.h"
#include "platform/system/IniStore.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/MessageLibrary.h"
#include "platform/system/PrinterList.h"
#include "platform/system/RegistryStore.h"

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
};

// The main window as the procedures use it: its window, its one public
// property and its controls.
struct MainForm {
    WindowModel window;
    QString WorkFolderName;
    ImagingControlModel ledWorkArea;
};

// Everything one editor session holds. Every procedure takes it first; a test
// builds a fresh one, so nothing survives between tests.
struct EditorContext {
    PlatformServices services;
    MainForm frmMain;
    CommonState common;
    EditorState editor;
    LayoutFileState layoutFile;
};
