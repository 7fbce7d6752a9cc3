#pragma once

#include "platform/controls/WindowModel.h"

#include <QString>

#include <cstdint>

struct EditorContext;

// A request for the shared file-open dialog.
struct FileDialogInfo {
    QString Title;            // caption; also how a left-over dialog window is recognised
    QString Filter;           // "description|patterns|..."
    std::int16_t Flags = 0;   // option bits of the dialog
    QString SubFolder;        // a folder of the work folder to open in; "": the remembered folder
    bool Option = false;
    WindowHandle OwnerWnd = 0;
};

// Runs the file-open dialog. True with `cancelled` set when the user
// cancelled or the dialog was lost, else with the chosen file in `path`. A
// dialog that opened in the remembered folder remembers the chosen file's
// folder as "CurrentPath" of "EditorInfo.ini".
bool OpenFileDialog(EditorContext& ctx, const FileDialogInfo& info, bool& cancelled, QString& path);

// Closes `window` when it is one of the program's dialog windows whose
// caption contains the title of the last dialog. Always non-zero, so that a
// walk over the windows goes on; nothing escapes from it.
std::int32_t CloseDialogWndEnumProc(EditorContext& ctx, WindowHandle window, std::int32_t unused);

// Asks for the picture of an image field; a file that the image check
// refuses is reported (message 1206) and counts as cancelled.
bool GetImgFieldPath(EditorContext& ctx, QString& path, bool& cancelled);

// The reason CheckImageFile gives for a file the imaging control cannot
// read.
inline const QString kBadFileFormat = QStringLiteral("ファイルフォーマットが不正です。");

// The reason CheckImageFile gives for a resolution outside 100..600 dpi
// (also for one the file does not state).
inline const QString kResolutionOutOfRange = QStringLiteral("解像度が範囲外です。");

// Tests an image file: it exists, the imaging control can read it and,
// with `checkResolution`, its horizontal resolution lies in 100..600 dpi.
// `ok` false comes with the reason.
bool CheckImageFile(EditorContext& ctx, const QString& path, bool checkResolution, bool& ok,
                    QString& reason);
