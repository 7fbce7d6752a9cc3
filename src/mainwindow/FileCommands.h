#pragma once

struct EditorContext;

// The commands of the File menu. Each reports its own failures (a failure
// ends with the restart warning) and passes no error on.

// Open: the save prompt, the file choice and the loading of a layout.
void mnuFileOpen_Click(EditorContext& ctx);
// Save: into the layout's own file, asking for a name only when there is none.
void mnuFileSave_Click(EditorContext& ctx);
// Save As: always asks for the name.
void mnuFileSaveAs_Click(EditorContext& ctx);
// Print and Preview: the layout goes to the print or the preview engine; a
// missing base image ends with message 1219 alone.
void mnuFilePrint_Click(EditorContext& ctx);
void mnuFilePreview_Click(EditorContext& ctx);
// New: a new layout on a chosen base image, with the save prompt first.
void mnuFileNew_Click(EditorContext& ctx);
// Load base image: a new base image under the open layout.
void mnuFileGetBaseImg_Click(EditorContext& ctx);
// Exit: closes the main window, which asks to save first.
void mnuFileExit_Click(EditorContext& ctx);
