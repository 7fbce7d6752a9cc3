#pragma once

#include <QString>

struct EditorContext;

// Saves the open layout. With `saveToCurrent` (the Save command) into the
// file it came from while that file exists and the layout holds all of its
// fields; otherwise (Save As, the save prompt, a layout loaded short of its
// file's fields) into a file chosen in the Save-As dialog, which opens in the
// layout folder with the current name or "新規ﾚｲｱｳﾄ.lay". The layout is
// written to "TEMP/TempLyt.lay" of the work folder and then copied over the
// target atomically (beside it, flushed, renamed), so the target holds the
// old layout or the new one, never a mix. Then the job file and the
// thumbnail "<name>.bmp" beside the layout are written (the thumbnail by the
// ThumbnailWriter service, from what the editor holds), the layout counts as
// saved and the caption becomes "<file name> - Pelma Velmora".
//
// No file made from the layout is readable by more users than the saved
// layout: a target that exists keeps its mode, a new one takes the mode of
// the layout it is a copy of (a new layout's: a new file's), and the buffer,
// the job file and the thumbnail take the target's; each is its writer's
// alone until its bytes are in.
//
// True also when the save stopped at something it handled itself: the base
// image is missing (message 1219), the dialog was cancelled, a key was
// refused (message 1205). LayoutModified is false only after a complete
// save; CurrentLayoutPath becomes the chosen file only once the copy is
// complete. False after a reported failure, and after a failed thumbnail.
bool SaveLayoutFile(EditorContext& ctx, bool saveToCurrent);

// The name a layout file gives its job file and its thumbnail: its name
// less a real ".lay" extension (any letter case); other names stay whole.
QString LayoutStem(const QString& fileName);
