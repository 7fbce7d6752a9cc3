#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The path forms of the LxCompImage library: how a picture or base-image path
// is stored in a layout file, and how a stored form becomes a path again.
namespace CompImagePaths {

// The stored form of `path`. A path inside `workFolder` is stored relative to
// it with "\" separators ("TIFF\form.tif"; a file straight in it without an
// extension as ".\name"); any other absolute path is stored as an absolute
// path; a text that is no absolute path (such as the placeholder "画像項目"
// of an image field without picture) is stored as it stands.
QString Relative(const QString& workFolder, const QString& path);

// The absolute path of a stored form, the inverse of Relative. Both
// separators are read; an absolute form stays absolute; a relative form with
// a separator or an extension is taken from the work folder; a relative text
// with neither names no file (the placeholder "画像項目") and stays as it
// stands; an empty form gives an empty path. `ok` is false when a relative
// form must be resolved and no work folder is known.
QString Absolute(const QString& workFolder, const QString& stored, bool& ok);

// A path given on the command line, with "\" turned into "/".
QString Converted(const QString& path);

// Puts `bytes` into a caller's buffer of `length` bytes, NUL-filled behind
// them; false (the buffer untouched) when they and their NUL do not fit.
bool Fill(const QByteArray& bytes, std::int32_t length, char* buffer);

}  // namespace CompImagePaths
