#pragma once

#include "context/DefProp.h"
#include "layoutfile/PrintSettings.h"

#include <QString>

#include <array>
#include <cstdint>

// The view settings of the open layout: the in-memory form of the section
// "config". The five switches hold 1 and 0, not truth values. (The base
// image's path is a base-image fact of the editor core.)
struct LayoutConfigRecord {
    std::uint8_t ColorMode = 0;     // 1 colour, 0 monochrome; another non-zero value shows as colour
    std::int16_t ZoomPercent = 100;
    std::int32_t DisplayX = 0;      // the scroll offsets the file records; they do not scroll the view
    std::int32_t DisplayY = 0;
    std::uint8_t Ruler = 0;         // 1 rulers shown
    std::uint8_t StatusBar = 1;     // 1 status bar shown
    std::uint8_t Thumbnail = 0;     // 1 thumbnail window shown
    std::uint8_t ImageQuality = 0;  // 1 high-quality scaling
};

// The layout-file subsystem's module-level state.
struct LayoutFileState {
    // The default properties of new fields, index = FieldKind. Lives for the
    // whole run; the per-layout reset leaves it alone.
    std::array<DefProp, FieldKindCode::Count> DefPropTable{};

    // The path of the open layout; empty for a new one.
    QString CurrentLayoutPath;
    // CurrentLayoutPath when the last save began: the file whose print
    // settings a saved layout takes over. Empty until the first save.
    QString PreviousLayoutPath;
    // How many field sections of the open layout's file were left unread
    // because the editor holds no more fields (the file holds this many
    // more than the editor). While it is above 0, Save asks for a file as
    // Save As does, so that this file keeps them unless the user picks it.
    // 0 again once the layout has been written to a file, and for every
    // other layout.
    std::int32_t FieldSectionsNotLoaded = 0;

    LayoutConfigRecord LayoutConfig;

    // The print composition last written with a layout (and edited by the
    // settings dialog).
    PrintSettings Print;
};
