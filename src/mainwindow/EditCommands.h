#pragma once

struct EditorContext;

// The edit and field commands of the main window, run by the toolbar
// dispatch for their tools (and Delete also by the Delete key and the
// delete events of the elements). Each reports its own failures: message
// 301 for an unexpected error, then the restart warning. A command whose
// precondition fails (nothing selected, an empty copy buffer) ends quietly.

// "ID_Undo": the latest undo level back; the layout counts as modified.
void mnuEditUndo_Click(EditorContext& ctx);
// "ID_Cut", "ID_Copy", "ID_Paste": the selected fields, in ascending
// z-order, to the copy buffer (Cut also deletes them after a snapshot);
// Paste adds the buffer's fields, centred and selected.
void mnuEditCut_Click(EditorContext& ctx);
void mnuEditCopy_Click(EditorContext& ctx);
void mnuEditPaste_Click(EditorContext& ctx);
// "ID_DeleteField": the selected fields, guidelines and vague area.
void mnuFieldDelete_Click(EditorContext& ctx);

// The new-field tools: EditMode follows the tools that are down, so the
// next drag on the work area draws the field. The image tool asks for a
// picture at once and makes its field from it.
void mnuFieldNewStr_Click(EditorContext& ctx);
void mnuFieldNewImg_Click(EditorContext& ctx);
void mnuFieldNewLin_Click(EditorContext& ctx);
void mnuFieldNewSqr_Click(EditorContext& ctx);
void mnuFieldNewCrc_Click(EditorContext& ctx);
void mnuFieldNewStp_Click(EditorContext& ctx);

// The stacking of the selected fields: one step to the front or back, or to
// the very front or back.
void mnuFieldOrderMoveFront_Click(EditorContext& ctx);
void mnuFieldOrderMoveBack_Click(EditorContext& ctx);
void mnuFieldOrderMoveTop_Click(EditorContext& ctx);
void mnuFieldOrderMoveBottom_Click(EditorContext& ctx);

// Alignment of the selected fields' edges, and even spacing of their
// centres.
void mnuFieldArrangeLeft_Click(EditorContext& ctx);
void mnuFieldArrangeRight_Click(EditorContext& ctx);
void mnuFieldArrangeTop_Click(EditorContext& ctx);
void mnuFieldArrangeBottom_Click(EditorContext& ctx);
void mnuFieldArrangeEvenH_Click(EditorContext& ctx);
void mnuFieldArrangeEvenV_Click(EditorContext& ctx);
