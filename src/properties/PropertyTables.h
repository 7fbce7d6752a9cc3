#pragma once

#include "common/FieldKind.h"
#include "common/ToolIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The tool-state tables of the property tools, as data: which property tool
// applies to which field kind (PropApplicable), and which tool owns which
// entry of the tool cache (PropToolCache). The two numberings are separate.

// The number of applicability slots: the length of a PropApplicable row.
inline constexpr std::size_t kPropToolSlotCount = 35;

// The applicability slots.
namespace PropSlot {
inline constexpr std::int16_t FieldType = 0;
inline constexpr std::int16_t Align = 1;
inline constexpr std::int16_t Arrows = 2;
inline constexpr std::int16_t BackColor = 3;
inline constexpr std::int16_t CompPattern = 4;
inline constexpr std::int16_t FieldName = 5;
inline constexpr std::int16_t FitMode = 6;
inline constexpr std::int16_t FontName = 7;
inline constexpr std::int16_t FontSize = 8;  // also bold and italic
inline constexpr std::int16_t StringOnly = 9;  // no tool
inline constexpr std::int16_t ForeColor = 10;
inline constexpr std::int16_t Frame = 11;
inline constexpr std::int16_t Height = 12;
inline constexpr std::int16_t LineColor = 13;
inline constexpr std::int16_t LineSize = 14;
inline constexpr std::int16_t Origin = 15;
inline constexpr std::int16_t PosX = 16;
inline constexpr std::int16_t PosY = 17;
inline constexpr std::int16_t SizePriority = 18;
inline constexpr std::int16_t SpinAngle = 19;
inline constexpr std::int16_t SrcPath = 20;
inline constexpr std::int16_t Value = 21;  // the display text
inline constexpr std::int16_t Width = 22;
inline constexpr std::int16_t StampType = 23;
inline constexpr std::int16_t StampFontName = 24;
inline constexpr std::int16_t StampForeColor = 25;
inline constexpr std::int16_t StampTopString = 26;
inline constexpr std::int16_t StampCenterString = 27;
inline constexpr std::int16_t StampBottomString = 28;
inline constexpr std::int16_t Vague = 29;
inline constexpr std::int16_t StampOnly = 30;  // no tool
inline constexpr std::int16_t TopFieldName = 31;
inline constexpr std::int16_t CenterFieldName = 32;
inline constexpr std::int16_t BottomFieldName = 33;
inline constexpr std::int16_t StampDateType = 34;
}  // namespace PropSlot

// The kinds a slot applies to, written as in the design table: one letter
// per kind in FieldKind order (string, image, line, rectangle, circle,
// stamp), "T" applies, "-" does not.
using KindFlags = std::array<bool, FieldKindCode::Count>;

consteval KindFlags Kinds(const char (&flags)[FieldKindCode::Count + 1]) {
    KindFlags kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = flags[i] == 'T';
    return kinds;
}

// One slot: the tools it governs and the kinds it applies to.
struct ApplicabilitySlot {
    std::int16_t slot;
    std::span<const QString* const> tools;
    KindFlags kinds;
};

// The 35 slots in slot order.
std::span<const ApplicabilitySlot> ApplicabilityTable();

// The rows of PropApplicable, one per field kind, built from the table.
using PropApplicableRow = std::array<bool, kPropToolSlotCount>;
using PropApplicableRows = std::array<PropApplicableRow, FieldKindCode::Count>;
PropApplicableRows BuildPropApplicable();

// The number of entries of the tool cache.
inline constexpr std::size_t kPropToolCacheCount = 39;

// The entries of the tool cache.
namespace PropCacheEntry {
inline constexpr std::int16_t ColorMode = 0;
inline constexpr std::int16_t Zoom = 1;
inline constexpr std::int16_t Origin = 3;
inline constexpr std::int16_t PosX = 4;
inline constexpr std::int16_t PosY = 5;
inline constexpr std::int16_t Width = 6;
inline constexpr std::int16_t Height = 7;
inline constexpr std::int16_t CompPattern = 8;
inline constexpr std::int16_t Frame = 9;
inline constexpr std::int16_t FieldName = 10;
inline constexpr std::int16_t FontName = 11;
inline constexpr std::int16_t FontSize = 12;
inline constexpr std::int16_t FontBold = 14;
inline constexpr std::int16_t FontItalic = 15;
inline constexpr std::int16_t ForeColor = 16;
inline constexpr std::int16_t BackColor = 17;
inline constexpr std::int16_t SizePriority = 18;
inline constexpr std::int16_t SpinAngle = 19;
inline constexpr std::int16_t Align = 20;
inline constexpr std::int16_t Value = 21;
inline constexpr std::int16_t FitMode = 22;
inline constexpr std::int16_t SrcPath = 23;
inline constexpr std::int16_t LineSize = 24;
inline constexpr std::int16_t LineColor = 25;
inline constexpr std::int16_t StArrow = 26;
inline constexpr std::int16_t EdArrow = 27;
inline constexpr std::int16_t StampType = 28;
inline constexpr std::int16_t StampFontName = 29;
inline constexpr std::int16_t StampForeColor = 30;
inline constexpr std::int16_t StampTopString = 31;
inline constexpr std::int16_t StampCenterString = 32;
inline constexpr std::int16_t StampBottomString = 33;
inline constexpr std::int16_t Vague = 34;
inline constexpr std::int16_t TopFieldName = 35;
inline constexpr std::int16_t CenterFieldName = 36;
inline constexpr std::int16_t BottomFieldName = 37;
inline constexpr std::int16_t StampDateType = 38;
}  // namespace PropCacheEntry

// One cache entry and the tools of its owning procedure (none for entries
// 2 and 13).
struct ToolCacheEntry {
    std::int16_t entry;
    std::span<const QString* const> tools;
};

// The 39 entries in entry order.
std::span<const ToolCacheEntry> ToolCacheTable();
