#pragma once

#include <QColor>

#include <cstdint>

// A colour value as stored (red + green * 256 + blue * 65536) as a QColor.
inline QColor ColorFromValue(std::int32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
