#pragma once

// The fields of the benchmarks' shared layout (bench/BenchFixture): where
// each of the 300 lies and how it looks. The benchmarks build their layout
// files from it, and the tests that must hold for every field of that
// layout (the font fit among them) read the same description.
//
// Two families of the same 300 fields in the same places:
// - Plain: two faces, one size (10.5 pt), the same text with another number;
// - Varied: what real forms look like: four faces (the two installed
//   Japanese stand-ins and two faces fontconfig offers on Debian, which fall
//   back to a Japanese face for the Japanese characters), sizes from 9 to
//   13.5 pt, some bold and some italic, texts from two characters to a line,
//   and string fields of every size priority.

#include "common/FieldKind.h"
#include "platform/controls/LayoutFieldModel.h"

#include <QString>

#include <array>
#include <cstdint>

namespace benchlayout {

enum class Family { Plain, Varied };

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

// The faces of the varied family as the layout stores them: the first two
// stand for installed Japanese faces, the other two are installed families
// of their own (a benchmark says so when one is missing).
inline const std::array<QString, 4>& VariedFaces() {
    static const std::array<QString, 4> faces{QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ Ｐゴシック"),
                                              QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")};
    return faces;
}

// The texts of the varied family's string fields, short and long, Japanese,
// Latin and mixed; "%1" is the field's number.
inline QString VariedText(int k) {
    static const char16_t* const texts[] = {
        u"株式会社",
        u"御請求金額 %1円",
        u"東京都千代田区丸の内一丁目2番3号 第%1ビル5階",
        u"TEL 03-1234-%1",
        u"No.%1",
        u"お支払期限 2026年12月31日 (振込手数料はご負担ください)",
        u"Invoice %1 / Total",
        u"備考",
        u"品名: ボールペン 黒 0.5mm 10本入 × %1",
    };
    constexpr int count = sizeof texts / sizeof texts[0];
    const QString text = QString::fromUtf16(texts[k % count]);
    return text.contains(QStringLiteral("%1")) ? text.arg(k * 37 + 1) : text;
}

// Gives element `e` the look of field `i` of kind `kind` in `family`: fonts,
// texts, colours, lines, stamps and, for an image field, `picture`.
inline void Describe(LayoutFieldModel& e, int i, std::int32_t kind, const QString& picture,
                     Family family = Family::Plain) {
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
    if (family == Family::Plain) return;
    // Sizes of 12 to 18 pixels, 9 to 13.5 points.
    static constexpr std::int16_t kPixels[] = {12, 13, 14, 15, 16, 17, 18};
    static constexpr float kPoints[] = {9.0f, 10.0f, 10.5f, 11.5f, 12.0f, 13.0f, 13.5f};
    // Each kind's fields go through the faces, the sizes and the slants on
    // their own count, so that every kind has every face in every size.
    const int size = (k * 3 + i % 6) % 7;
    e.FontName = VariedFaces()[static_cast<std::size_t>((k + i % 6) % 4)];
    e.FontSize = kPixels[size];
    e.DispFontSize = kPoints[size];
    e.FontItalic = (k / 4) % 3 == 1;
    if (kind == FieldKindCode::String) {
        e.DispString = VariedText(k + i);
        e.FontBold = k % 3 == 1;
        // The stored size kept, the size fitted to the box, the box fitted
        // to the text.
        e.SizePriority = static_cast<std::uint8_t>(k % 5 == 0 ? 2 : k % 5 == 3 ? 0 : 1);
    }
}

}  // namespace benchlayout
