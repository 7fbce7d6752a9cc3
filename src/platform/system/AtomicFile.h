#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces the content of the file `path` so that a reader, a crash or a
// power cut sees the old content or the new one, never a mix or nothing:
// the bytes go to the temporary file TemporaryPathFor(path) beside it, which
// is flushed to disk and renamed over the file; then the folder is flushed.
// A file that exists keeps its permission bits, and its owner and group as
// far as the process may set them; a new file has the mode the creation
// mask gives; the temporary file is readable by its writer only until the
// bytes are in. A symbolic link is followed. False, with
// the file untouched, when any step fails.
//
// With `modeOf` (a file made from another one: a copy, a picture, a job of
// a layout) the file takes that file's read and write bits instead, no more
// than the creation mask lets a new file have, and its group where the
// process may give it (where not, the group bits are cleared), so that it is
// never readable by more users than that file; false when `modeOf` cannot
// be looked at.
//
// The temporary name is always the same for one file: the next write reuses
// a copy a killed writer left behind, also one this user may not write
// (removed once it has been left unchanged for a few seconds where this
// user may not even read it). Writers of one file take turns through
// a lock on the temporary file (waiting at most a few seconds).
//
// A working file (Durability::Working: a copy the program makes anew before
// each use, as the save buffer and the job file are) is renamed into place
// unflushed, and its folder is not flushed: a reader still sees the old
// content or the new one, but after a crash or a power cut it may be empty.
enum class Durability { Flushed, Working };
bool ReplaceFileContents(const QString& path, QByteArrayView bytes, const QString& modeOf = QString(),
                         Durability durability = Durability::Flushed);

// ".<name>.tmp" in the file's folder.
QString TemporaryPathFor(const QString& path);
