#pragma once

#include "editor/EditorState.h"

#include <QString>

struct EditorContext;

// How the main window's load handler ended.
enum class LoadOutcome {
    Loaded,   // placed at its kept rectangle; the document is ready
    Stopped,  // a step failed (reported, restart warning shown): the window
              // keeps its design place and shows the empty layout
    Fatal,    // the one-time set-up failed (reported): the program ends
};

// The main window's load handler: the keyboard hook, the one-time set-up,
// the empty layout, the command line, the toolbar layout file and the
// document the command line names (a layout, else an image for a new
// layout). Close requests are refused (message 1216) while it runs.
LoadOutcome FormLoad(EditorContext& ctx);

// The toolbar layout file, "Velmora.atb" in the work folder.
QString ToolbarLayoutPath(const EditorContext& ctx);

// The window's geometry at a close request, in twips: its rectangle when it
// is shown normally, the rectangle it returns to when it is maximised or
// minimised.
struct ClosingWindow {
    WindowRect normalRect;
};

// The main window's close handler. Refused with message 1216 while a file
// command (or start-up) is busy. Otherwise it asks to save first
// (CheckUpdate; Cancel, or a prompt that failed, keeps the window open with
// the keyboard hook in place and nothing written), then writes the window rectangle to
// "EditorInfo.ini", the 29 keys of "PrintInfo.ini", saves the toolbar
// layout file (or deletes it while "ID_DefToolBar" is down), releases the
// base image once and writes "DefFieldProp.dp". `cancel` true keeps the
// window open. A failure is reported, the restart warning shown, and the
// window closes.
void FormQueryUnload(EditorContext& ctx, const ClosingWindow& window, bool& cancel);

// Rewrites the 29 keys of "PrintInfo.ini" in their order: the driver's
// printer and the PDF mode from memory, the rest as read, an empty value
// replaced by the key's default where it has one.
bool WritePrintInfo(EditorContext& ctx);

// Deletes the file when it exists.
bool DeleteAtbFile(EditorContext& ctx, const QString& path);

// A mouse button released over the window's own surface, outside its
// controls: no toolbar menu counts as open any more. Whatever the button.
void Form_MouseUp(EditorContext& ctx, std::int16_t button);
