#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The paper sizes of the LxCompImage library: which standard sheet a page
// image of a given size in pixels is, at its resolution.
namespace PaperSizes {

// The name of the standard sheet nearest to a page of `width` x `height`
// pixels at `dpi` dots per inch, in either orientation: "A0" to "A7" (ISO
// A), "B0" to "B7" (JIS B), "Letter" or "Legal". "" when no sheet is near:
// each side must lie within 3 % of the sheet's side or 3 mm, whichever is
// more. Nothing when the size or the resolution is not a positive number.
std::optional<QString> NameOf(std::int32_t width, std::int32_t height, std::int32_t dpi);

}  // namespace PaperSizes
