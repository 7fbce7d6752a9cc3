#pragma once

#include "platform/controls/ImageCodec.h"

#include <QString>

#include <optional>

// Reads the size, depth and resolution of a TIFF, JPEG or BMP file from its
// header, without decoding the picture. The content decides the format, not
// the file name. Nothing for a file of another format or a header that
// cannot be read.
//
// A file that does not state its resolution in absolute units (no TIFF
// resolution tags or resolution unit "none", a JPEG without JFIF density in
// dots per inch or centimetre, a BMP with 0 pixels per metre) reports 0 dots
// per inch: unknown. The caller decides; the base-image check refuses it as
// out of range.
std::optional<ImageFileInfo> ReadImageFileHeader(const QString& path);
