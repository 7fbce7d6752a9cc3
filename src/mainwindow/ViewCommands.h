#pragma once

struct EditorContext;
class DocumentViewer;

// The view and help commands of the main window. Each reports its own
// failures (message 301 and the restart warning).

// Refresh: the base image's facts read again from the work area (the file
// is not read again), every field, guideline and the vague area shown again;
// a running magnifier is suspended around it.
void mnuViewRefresh_Click(EditorContext& ctx);

// Ruler, Status bar: show or hide the rulers or the status bar by their
// tool's new state, mark the layout modified and lay the window out.
void mnuViewRuler_Click(EditorContext& ctx);
void mnuViewStatusBar_Click(EditorContext& ctx);

// Thumbnail: opens or closes the pan window by "ID_Thumbnail" and marks the
// layout modified; ends a pause of the tool events (the pan window's close
// event pauses them while it puts the tool up).
void mnuViewThumbnail_Click(EditorContext& ctx);

// Help contents: opens the user manual "LxEditorUM.pdf" of the program's
// folder with the desktop's PDF viewer; message 1204 when there is no
// manual or no viewer takes it. The editor does not wait for the viewer.
void mnuHelpContents_Click(EditorContext& ctx, DocumentViewer& viewer);

// Help, version: the about box.
void mnuHelpAbout_Click(EditorContext& ctx);
