#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// Which print settings a written layout takes (WriteEnvInfo).
namespace EnvMode {
// A saved layout: those of the file that was current before the save.
inline constexpr std::int16_t Save = 0;
// The copy for printing and preview: those of the open layout's own file.
inline constexpr std::int16_t PrintCopy = -1;
}  // namespace EnvMode

// Writes the open layout into `file`, key by key into whatever stands there
// (the callers delete it first): "config", "vaguearea", "guideline" when
// there are guidelines, one section per field in z-order, "Print". The
// document is not changed.
//
// `ok` is true only when every key reached the file: it is false after a
// value the file refuses or cannot hold (a character outside code page 932
// is never written as "?"), after a failed write of the whole file to disk,
// after a refused "Print" key and after a failed read of the print settings'
// source (its message shown); the keys after a refused one are missing.
// The result is false after a failure that has been reported, or that has no
// message (the path library failed, or a "guideline" key was refused: then
// `ok` is false too). With `expandStampDate` the stamp rows
// that name the system date get today's date (the print copy).
//
// `file` is the editor's working copy of the layout (the save buffer, the
// print copy), made anew before each use: it is not flushed to disk, and it
// takes the mode of `modeOf` when that is given (the layout it is a copy of:
// a copy is never readable by more users than its layout).
bool WriteLayoutFile(EditorContext& ctx, const QString& file, bool& ok, bool expandStampDate,
                     std::int16_t envMode, const QString& modeOf = QString());

// Writes the section "Print" of `file` from the chosen source, and leaves
// the values in LayoutFileState::Print. With EnvMode::PrintCopy the source is
// the open layout's file when its "PrintCompType" is not empty; with
// EnvMode::Save the file that was current before the save, when there was
// one; otherwise "PrintInfo.ini" of the work folder. `ok` is false when a
// key was refused.
bool WriteEnvInfo(EditorContext& ctx, const QString& file, std::int16_t envMode, bool& ok);

// A stamp row of the print copy: when the row names the system date and the
// date type is 0 to 4, the text becomes today's date in that type's form and
// the field name becomes empty; otherwise nothing changes.
void SetStampSysDate(EditorContext& ctx, std::int32_t dateType, QString& rowFieldName,
                     QString& rowText);
