#pragma once

#include <cstdint>

struct EditorContext;

// What KickDllProc hands the open layout to.
namespace HandOffKind {
inline constexpr std::int16_t Preview = 0;
inline constexpr std::int16_t Print = 1;
inline constexpr std::int16_t PdfToTiff = 2;
}  // namespace HandOffKind

// Hands the open layout to the preview engine, the print engine, or (kind
// PdfToTiff) has the print engine turn the PDF base image into a TIFF. The
// layout goes to "TEMP/TempToDll.lay" of the work folder (stamp dates
// filled in) with its job file "TEMP/TempToDll.xml", both with the mode of
// the layout's own file (a new file's when it has none); the window and the
// work area are disabled (and the floating toolbars hidden for preview and
// print) while the engine runs and enabled again on every way out.
//
// `started` is false when the base image file is missing: message 1219 has
// been shown and the result is false. A PDF the print engine refused shows
// the engine's message, and PdfFacts::HandOffRefused says so. Otherwise the result is false only
// after a reported failure (the layout or the job file could not be written,
// the engine could not be reached).
bool KickDllProc(EditorContext& ctx, std::int16_t kind, bool& started);

// The save prompt before a layout is replaced or closed: with unsaved
// changes, message 1101 asks whether to save them. `proceed` is true after
// No, and after Yes when the Save-As flow then saved the layout; a cancelled
// prompt, a cancelled Save-As dialog and a save that did not complete give
// false, so no change is lost. False after a reported failure (then
// `proceed` is false too).
bool CheckUpdate(EditorContext& ctx, bool& proceed);
