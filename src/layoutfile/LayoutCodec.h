#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct EditorContext;

// The value encodings of the layout file and the default-properties file.
// Decoders that convert text throw RuntimeError (type mismatch, overflow,
// subscript out of range) for a text they cannot read; the caller's trap
// reports it.
namespace LayoutCodec {

// Truth values: "1" and "0".
QString FlagText(bool value);
// 0 false, 1 true; any other number gives nothing (the member stays).
std::optional<bool> FlagFromNumber(std::int64_t number);

// Truth values as numbers, "-1" and "0" (the stamp's "位置指定" of the
// default-properties file).
QString TruthNumberText(bool value);
// The words True and False (any case), or a number: non-zero is true.
bool TruthFromText(const QString& text);

// "フォント太さ": "700" bold, "400" regular; 400 and 700 read back, any
// other weight gives nothing.
QString FontWeightText(bool bold);
std::optional<bool> BoldFromWeight(std::int64_t weight);

// "背景スタイル" holds the inverse of `BackStyle`: "0" when opaque (1), "1"
// otherwise; 1 reads as 0, 0 as 1, any other number gives nothing.
QString BackStyleText(std::int32_t backStyle);
std::optional<std::int32_t> BackStyleFromNumber(std::int64_t number);

// "始点矢印" and "終点矢印" of `ArrowType` (1 start, 2 end, 3 both).
QString StartArrowText(std::int32_t arrowType);
QString EndArrowText(std::int32_t arrowType);
// A layout file's pair of arrow flags: 0 and 0 give 0, 1 and 0 give 1, 0 and
// 1 give 2, any other pair 3.
std::int32_t ArrowTypeFromFlags(std::int64_t start, std::int64_t end);

// The corner marks. A "-" in front of an X value means measured from the
// right edge (origin 2, 3), in front of a Y value from the bottom edge
// (origin 1, 3). The mark is not a sign: -0 is a marked 0.
bool MarksX(std::int32_t origin);
bool MarksY(std::int32_t origin);
QString CornerText(std::int32_t mm, bool marked);
bool HasCornerMark(const QString& text);  // a "-" anywhere in the text
std::int32_t OriginFromMarks(bool xMarked, bool yMarked);
// The distance from the corner that a read value gives: the value without
// its mark, |value|. That of -2147483648 does not fit and is an overflow.
std::int32_t CornerDistance(std::int32_t value);

// A single-precision number as decimal text, at most seven significant
// digits, no trailing zeros ("24", "10.5", "1.234568E+07"); -0 is "0".
QString SingleText(float value);
float SingleFromText(const QString& text);

// A guideline entry: direction (0 horizontal, 1 vertical), ",", position.
struct GuidelineEntry {
    std::int32_t direction = 0;
    std::int32_t position = 0;
    bool operator==(const GuidelineEntry&) const = default;
};
QString GuidelineText(const GuidelineEntry& entry);
// Nothing when the text is no guideline: empty, not exactly two parts, or a
// first part other than 0 and 1. A first part or a position that is not a
// number, or a position beyond 32 bits, throws.
std::optional<GuidelineEntry> GuidelineFromText(const QString& text);

// Colour text "red,green,blue" of a colour value (red + green * 256 +
// blue * 65536), by floor division so that every value gives three parts.
QString ColorText(std::int32_t value);
// The first three parts (blue, green, red) as numbers, fractions allowed,
// the sum rounded half to even into 32 bits; no part is held to 0..255.
std::int32_t ColorFromText(const QString& text);
// Whether the first three parts of a colour text ColorFromText reads each
// lie from 0 to 255, as in every colour the writer puts down.
bool ColorPartsInRange(const QString& text);

}  // namespace LayoutCodec

// The colour conversion of the layout and default-properties files: with
// `toLong` it reads `text` into `value`, otherwise `value` into `text`. On a
// text it cannot read it shows message 301 (" CalcColor"), leaves the output
// unchanged and gives false.
bool CalcColor(EditorContext& ctx, bool toLong, QString& text, std::int32_t& value);
