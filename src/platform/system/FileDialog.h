#pragma once

#include "platform/controls/WindowModel.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What the file-open dialog is asked to show.
struct OpenFileRequest {
    QString Title;            // caption
    QString Filter;           // "description|patterns|description|patterns..."
    std::int32_t Flags = 0;   // option bits, kept for the dialog; not interpreted
    QString InitDir;          // the folder in which the dialog opens
    bool Option = false;
    WindowHandle Owner = 0;   // the window that owns the dialog
};

// What the Save-As dialog is asked to show.
struct SaveFileRequest {
    QString Title;
    QString Filter;           // "description|patterns|..."
    std::int32_t Flags = 0;   // option bits, kept for the dialog; not interpreted
    QString InitDir;          // the folder in which the dialog opens
    QString FileName;         // the name proposed
    WindowHandle Owner = 0;
};

// How the dialog ended.
enum class OpenFileOutcome {
    Chosen,        // a file was chosen; its full path is given back
    Cancelled,     // the user cancelled
    Disconnected,  // the dialog lost its connection; a dialog window may be left open
};

// The modal file-open dialog, and the dialog windows of the program that a
// lost dialog may leave on the screen. Any other failure of the dialog is
// thrown as a RuntimeError.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    virtual OpenFileOutcome ShowOpen(const OpenFileRequest& request, QString& fileName) = 0;
    // The modal Save-As dialog: asks before it replaces an existing file and
    // adds no extension to the name typed. Chosen with the full path, or
    // Cancelled; any failure is thrown as a RuntimeError.
    virtual OpenFileOutcome ShowSave(const SaveFileRequest& request, QString& fileName) = 0;

    // The program's own top-level dialog windows, their captions, and closing one.
    virtual std::vector<WindowHandle> DialogWindows() = 0;
    virtual QString WindowCaption(WindowHandle window) = 0;
    virtual void CloseWindow(WindowHandle window) = 0;
};

// One name filter per description of a dialog filter, in the form
// "description (pattern pattern)", with the patterns split at ";" and made
// to match without regard to letter case ("*.[tT][iI][fF]"). The dialog
// shows the description alone.
QStringList FilterToNameFilters(const QString& filter);
