/*
 * Finds the sheet for a page image by turning the table's millimetres into pixels at the page's
 * dpi and comparing there. NameOf drops sheets outside Allowance on either side and keeps the
 * closest of the rest.
 */
#include "PaperSizes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace PaperSizes {
namespace {

struct Sheet {
    const char16_t* name;
    double shortMm;
    double longMm;
};

// Each row needs its shorter side first, because NameOf compares the page's smaller side with
// shortMm.
constexpr std::array<Sheet, 18> kSheets{{
    {u"A0", 841, 1189},  {u"A1", 594, 841},   {u"A2", 420, 594},   {u"A3", 297, 420},
    {u"A4", 210, 297},   {u"A5", 148, 210},   {u"A6", 105, 148},   {u"A7", 74, 105},
    {u"B0", 1030, 1456}, {u"B1", 728, 1030},  {u"B2", 515, 728},   {u"B3", 364, 515},
    {u"B4", 257, 364},   {u"B5", 182, 257},   {u"B6", 128, 182},   {u"B7", 91, 128},
    {u"Letter", 215.9, 279.4}, {u"Legal", 215.9, 355.6},
}};

constexpr double kMmPerInch = 25.4;
constexpr double kNearShare = 0.03;
constexpr double kNearMm = 3.0;

// How far a side may be from the sheet's side, in pixels at `dpi`.
double Allowance(double sideMm, double dpi) {
    // The 3 mm floor governs sides under 100 mm: A7's 74 mm would get only 2.22 mm from the share.
    return std::max(sideMm * kNearShare, kNearMm) * dpi / kMmPerInch;
}

}  // namespace

std::optional<QString> NameOf(std::int32_t width, std::int32_t height, std::int32_t dpi) {
    if (width <= 0 || height <= 0 || dpi <= 0) return std::nullopt;
    // Sorting the sides makes orientation irrelevant: 3508 x 2480 at 300 dpi meets A4's 2480.3 x
    // 3507.9.
    const double shortPx = std::min(width, height);
    const double longPx = std::max(width, height);
    const Sheet* nearest = nullptr;
    double nearestDistance = 0;
    for (const Sheet& sheet : kSheets) {
        const double shortOff = std::abs(shortPx - sheet.shortMm * dpi / kMmPerInch);
        const double longOff = std::abs(longPx - sheet.longMm * dpi / kMmPerInch);
        if (shortOff > Allowance(sheet.shortMm, dpi) || longOff > Allowance(sheet.longMm, dpi)) continue;
        // The worse side ranks the sheet, so one close side cannot hide a poor one.
        const double distance = std::max(shortOff, longOff);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &sheet;
            nearestDistance = distance;
        }
    }
    return nearest ? QString::fromUtf16(nearest->name) : QString();
}

}  // namespace PaperSizes
