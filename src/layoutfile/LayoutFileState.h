#pragma once

#include "context/DefProp.h"
#include "layoutfile/PrintSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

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

// What a layout's file holds that the editor did not load, by why.
struct LayoutNotLoaded {
    // Field sections beyond the kMaxFieldSections smallest numbers, which
    // are all the editor holds.
    std::int32_t FieldsPastLimit = 0;
    // The names of the field sections the field reader never reaches: those
    // named otherwise than their number in decimal ("07", "+7", "7.6"; the
    // section of that number is read, if any) and those no reader can name
    // (an empty name, or one that holds a NUL), then those named as an
    // earlier section (the first is read), each in file order.
    QStringList UnreadFieldSections;
    // The other sections named as an earlier one ("config", "guideline",
    // ...; the first is read), in file order.
    QStringList UnreadOtherSections;
    // Guidelines under keys the guideline reader does not read: numbered at
    // or past the guideline limit, or named otherwise than "ガイドライン" and
    // a number below it in decimal.
    std::int32_t GuidelinesNotRead = 0;
    // The field sections that were read but could not be shown, by number:
    // the open removed their fields.
    std::vector<std::int16_t> FieldsNotShown;

    bool Any() const {
        return FieldsPastLimit > 0 || !UnreadFieldSections.isEmpty() || !UnreadOtherSections.isEmpty() ||
               GuidelinesNotRead > 0 || !FieldsNotShown.empty();
    }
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
    // What of the open layout's file the editor did not load. While any of
    // it is there, Save asks for a file as Save As does, so that this file
    // keeps it unless the user picks it. Empty again once the layout has
    // been written to a file, and for every other layout.
    LayoutNotLoaded NotLoaded;

    LayoutConfigRecord LayoutConfig;

    // The print composition last written with a layout (and edited by the
    // settings dialog).
    PrintSettings Print;
};
