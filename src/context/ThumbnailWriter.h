#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// Draws the thumbnail of a saved layout beside it: the page and its fields
// as the layout's reader shows them, at most 200 pixels on the longest side.
// The editor installs one that draws from what it holds (the decoded page,
// the fields, its text measurer); a test may install one that records the
// calls.
class ThumbnailWriter {
public:
    virtual ~ThumbnailWriter() = default;
    // Writes the thumbnail of the layout open in `ctx` into the bitmap file
    // `bitmap` (replaced whole), which takes the mode of `modeOf`, the saved
    // layout's file. 0 when written, else the reason it was not.
    virtual std::int32_t Write(EditorContext& ctx, const QString& bitmap, const QString& modeOf) = 0;
};
