#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Fills one row of a picture: `width` pixels of three bytes each, red,
// green and blue.
using RgbRowFiller = std::function<void(std::int32_t row, std::uint8_t* rgb)>;

// Writes a picture of `width` x `height` pixels as an uncompressed 24-bit
// RGB TIFF file with its resolution in dots per inch. The file is written
// under a temporary name in the same folder and renamed over `path` only
// when it is complete, so a failed write leaves the file that was there
// before as it was. False when any step fails (the temporary file is then
// removed).
bool WriteRgbTiff(const QString& path, std::int32_t width, std::int32_t height, double xDpi, double yDpi,
                  const RgbRowFiller& fillRow);
