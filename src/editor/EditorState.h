#pragma once

#include "fields/FieldSlot.h"
#include "platform/controls/HandleZoneSet.h"

#include <QString>

#include <array>
#include <cstdint>

// A width and a height in whole millimetres.
struct SizeMm {
    std::int16_t width = 0;
    std::int16_t height = 0;
};

// Work-area modes.
namespace EditModeCode {
inline constexpr std::int32_t Idle = 0;
inline constexpr std::int32_t RubberBand = 1;
inline constexpr std::int32_t NewString = 2;
inline constexpr std::int32_t NewImage = 3;
inline constexpr std::int32_t NewLine = 4;
inline constexpr std::int32_t NewRectangle = 5;
inline constexpr std::int32_t NewCircle = 6;
inline constexpr std::int32_t Move = 7;
inline constexpr std::int32_t Resize = 8;
inline constexpr std::int32_t Magnifier = 9;
inline constexpr std::int32_t NewStamp = 10;
}  // namespace EditModeCode

// The number of property tool slots: the length of a PropApplicable row.
inline constexpr std::size_t kPropToolSlotCount = 35;

// The editor core's module-level state.
struct EditorState {
    // The largest string and image fields, in whole millimetres.
    SizeMm StringFieldMaxSize{597, 104};
    SizeMm ImageFieldMaxSize{250, 250};

    // The printer of the PDF/TIFF printer driver.
    QString DriverPrinterName = QStringLiteral("ORVIK Tessaline");

    // The base image: bits per pixel, resolution, size in pixels and in
    // whole millimetres (the layout extent).
    std::int16_t BaseImageBpp = 0;
    std::int16_t BaseImageDpi = 0;
    std::int32_t BaseImageWidthPx = 0;
    std::int32_t BaseImageHeightPx = 0;
    std::int32_t BaseImageWidthMm = 0;
    std::int32_t BaseImageHeightMm = 0;
    // Base-image pixels per millimetre (0 while no base image is loaded) and
    // work-area pixels per base-image pixel.
    double DotsPerMm = 0.0;
    double DisplayScale = 0.0;

    std::int32_t EditMode = EditModeCode::Idle;

    // Hit zones of the sizing handles of each selected field and vague area,
    // in work-area pixels.
    std::array<HandleZoneSet, kFieldSlotCount> FieldHandleZones{};
    std::array<HandleZoneSet, kFieldSlotCount> VagueHandleZones{};
    std::int16_t HoverFieldIndex = 0;
    std::int16_t HoverFieldHandle = 0;

    // Per field kind, which property tools apply.
    std::array<std::array<bool, kPropToolSlotCount>, 6> PropApplicable{};
};
