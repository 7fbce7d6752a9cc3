#pragma once

// The fields of the benchmarks' shared layout (bench/BenchFixture): where
// each of the 300 lies and how it looks. The benchmarks build their layout
// files from it, and the tests that must hold for every field of that
// layout (the font fit among them) read the same description.

#include "common/FieldKind.h"
#include "platform/controls/LayoutFieldModel.h"

#include <QString>

#include <cstdint>

namespace benchlayout {

inline constexpr int kFieldCount = 300;
// Grid places of the fields: 15 columns of 13 mm, 20 rows of 14 mm, each
// field 11 x 11 mm.
inline constexpr int kColumns = 15;
inline constexpr std::int32_t kLeftMm = 6, kTopMm = 8, kPitchXMm = 13, kPitchYMm = 14, kSideMm = 11;

// The kind of field `i`: the six kinds in turn, or only string fields.
inline std::int32_t KindOf(int i, bool stringsOnly) {
    constexpr std::int32_t kinds[] = {FieldKindCode::String,    FieldKindCode::Image,  FieldKindCode::Line,
                                      FieldKindCode::Rectangle, FieldKindCode::Circle, FieldKindCode::Stamp};
    return stringsOnly ? FieldKindCode::String : kinds[i % 6];
}

// Gives element `e` the look of field `i` of kind `kind`: fonts, texts,
// colours, lines, stamps and, for an image field, `picture`.
inline void Describe(LayoutFieldModel& e, int i, std::int32_t kind, const QString& picture) {
    const int k = i / 6;  // the field's number among those of its kind
    e.FontName = k % 2 == 0 ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ Ｐゴシック");
    e.DispFontSize = 10.5f;
    e.FontSize = 14;
    e.FieldName = QStringLiteral("項目%1").arg(i);
    e.LineWidth = static_cast<std::int16_t>(1 + k % 3);
    e.LineColor = (k % 5) * 0x203040;
    e.CompPattern = k % 7;
    switch (kind) {
        case FieldKindCode::String:
            e.DispString = QStringLiteral("御請求金額 %1円").arg(i * 1234);
            e.FontBold = k % 4 == 0;
            e.FieldFrame = k % 3 == 0;
            e.TextAlign = k % 3;
            e.SizePriority = static_cast<std::uint8_t>(k % 5 == 0 ? 2 : 1);
            e.ForeColor = 0x000080 * (k % 2);
            e.RotationAngle = static_cast<std::int16_t>(k % 8 == 0 ? 90 : 0);
            break;
        case FieldKindCode::Image:
            e.DispImage = picture;
            e.FitMode = static_cast<std::uint8_t>(k % 3);
            e.RotationAngle = static_cast<std::int16_t>(k % 7 == 0 ? 270 : 0);
            break;
        case FieldKindCode::Line: e.ArrowType = k % 4; break;
        case FieldKindCode::Stamp:
            e.StampType = k % 3;
            e.ForeColor = 0x0000FF;
            e.TopString = QStringLiteral("経理部");
            e.CenterString = QStringLiteral("2026/12/12");
            e.BottomString = QStringLiteral("山田");
            e.CenterFieldName = QStringLiteral("※システム日付");
            e.StampDateType = k % 5;
            break;
        default: break;
    }
}

}  // namespace benchlayout
