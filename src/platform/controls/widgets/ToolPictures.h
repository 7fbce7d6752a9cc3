#pragma once

#include <QIcon>
#include <QString>

// The pictures of the tools. A tool names its picture; the name is either a
// standard icon name of the desktop icon themes ("document-open",
// "edit-copy", ...), for which the user's theme gives the picture when it has
// one, or one of our own ("velmora-field-string", "velmora-swatch-ff0000",
// "velmora-mixed", ...). Every name has a picture of our own, drawn here and
// built into the program: the fallback of a standard name, and the picture of
// the others.

// The icon of a picture name; a null icon for "" and for a name we do not know.
QIcon ToolPictureIcon(const QString& name);

// Whether the name is a standard icon name, for which the theme is asked first.
bool IsStandardToolPicture(const QString& name);

// Our own icon of a picture name (null for a name we do not know), whatever
// the theme holds.
QIcon OwnToolPictureIcon(const QString& name);
