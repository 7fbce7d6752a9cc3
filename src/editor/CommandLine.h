#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct EditorContext;

// The switches of the program's argument vector: "l" a layout to open, "t"
// a TIFF or PDF image for a new layout, "d" a sub-folder of "LAY" for the
// layout files. Switches are read as every program of the system reads them
// (platform/system/SwitchArguments.h): "/l /tmp/x.lay" and "/l/tmp/x.lay"
// both name /tmp/x.lay. The letters are case-sensitive, a value loses the
// blanks (U+0020) at both ends, other arguments and letters are ignored, and
// the last occurrence of a letter wins.
struct CommandSwitches {
    std::optional<QString> layout;  // "l"
    std::optional<QString> image;   // "t"
    std::optional<QString> folder;  // "d"
};
CommandSwitches ParseCommandArguments(const QStringList& arguments);

// Reads the switches of ctx.editor.CommandArguments and converts each value
// present through LxConvertPath, in the order "l", "t", "d". `layoutPath`
// and `imagePath` are empty for absent switches; LayoutDataFolder becomes
// "LAY", or "LAY\" and the converted "d" value. Each converted path is the
// library's text up to its first NUL, without the blanks after it. False
// without a message when a conversion fails (also a path that does not fit
// the conversion's buffer); the outputs must then not be used.
bool GetCommand(EditorContext& ctx, QString& layoutPath, QString& imagePath);
