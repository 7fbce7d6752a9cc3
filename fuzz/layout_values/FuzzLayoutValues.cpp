// The value decoders of the layout and default-properties files on any
// text: each reads a value or raises one of its errors, and every value the
// encoders write reads back.

#include "../AsanOptions.h"
#include "common/Errors.h"
#include "common/FieldKind.h"
#include "common/VbNumeric.h"
#include "context/DefProp.h"
#include "context/EditorContext.h"
#include "layoutfile/FieldKeyValues.h"
#include "layoutfile/LayoutCodec.h"
#include "layoutfile/LayoutFormat.h"
#include "platform/system/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A broken promise: says where, and stops for the fuzzer.
void Check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}

// Runs a decoder; only the errors the decoders promise may escape it.
template <class Decode>
void Decodes(Decode decode) {
    try {
        decode();
    } catch (const RuntimeError& e) {
        Check(e.number == VbError::TypeMismatch || e.number == VbError::Overflow ||
              e.number == VbError::SubscriptOutOfRange);
    }
}

void DecodeText(EditorContext& ctx, const QString& text) {
    using namespace LayoutCodec;
    Decodes([&] { ColorFromText(text); });
    Decodes([&] { SingleFromText(text); });
    Decodes([&] { GuidelineFromText(text); });
    Decodes([&] { TruthFromText(text); });
    HasCornerMark(text);
    QString copy = text;
    std::int32_t color = 0;
    CalcColor(ctx, true, copy, color);
}

// Reads a value of type T from the input, zero when it has run out.
template <class T>
T Take(const std::uint8_t*& data, std::size_t& size) {
    T value{};
    const std::size_t n = std::min(size, sizeof value);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace LayoutCodec;
    static EditorContext ctx;  // only its message path is used
    const QString input = CodePage::FromSystem(QByteArrayView(reinterpret_cast<const char*>(data),
                                                              static_cast<qsizetype>(size)));
    for (const QString& line : input.split(u'\n')) DecodeText(ctx, line);

    // Encoded values read back.
    const auto colour = Take<std::int32_t>(data, size);
    Check(ColorFromText(ColorText(colour)) == colour);
    const auto single = Take<float>(data, size);
    if (std::isfinite(single)) {
        const float back = SingleFromText(SingleText(single));
        Check(back == single || std::fabs(back - single) <= 1e-6f * std::fabs(single));
    }
    const GuidelineEntry guide{Take<std::uint8_t>(data, size) & 1, Take<std::int32_t>(data, size)};
    Check(GuidelineFromText(GuidelineText(guide)) == guide);
    for (const bool flag : {false, true}) {
        Check(FlagFromNumber(Vb::TextToInt32(FlagText(flag))) == flag);
        Check(TruthFromText(TruthNumberText(flag)) == flag);
        Check(BoldFromWeight(Vb::TextToInt32(FontWeightText(flag))) == flag);
    }

    // Every key's text of a field made of the input.
    DefProp field;
    field.FieldKind = Take<std::uint8_t>(data, size) % FieldKindCode::Count;
    field.PosX = Take<std::int32_t>(data, size);
    field.FieldWidth = Take<std::int32_t>(data, size);
    field.Origin = Take<std::uint8_t>(data, size) % 4;
    field.ForeColor = Take<std::int32_t>(data, size);
    field.ArrowType = Take<std::uint8_t>(data, size) % 4;
    field.BackStyle = Take<std::uint8_t>(data, size) % 2;
    field.DispFontSize = Take<float>(data, size);
    field.FieldName = input;
    for (int key = 0; key < kFieldKeyCount; ++key) {
        for (const FieldFileFormat format : {FieldFileFormat::Layout, FieldFileFormat::DefProp}) {
            try {
                FieldValueText(ctx, static_cast<FieldKey>(key), field, format);
            } catch (const RuntimeError& e) {
                // Only a display size that is no number has no text.
                Check(static_cast<FieldKey>(key) == FieldKey::DispFontSize && !std::isfinite(field.DispFontSize) &&
                      e.number == VbError::Overflow);
            }
        }
    }
    const std::int32_t start = Take<std::uint8_t>(data, size) % 2;
    const std::int32_t end = Take<std::uint8_t>(data, size) % 2;
    Check(ArrowTypeFromFlags(Vb::TextToInt32(StartArrowText(ArrowTypeFromFlags(start, end))),
                             Vb::TextToInt32(EndArrowText(ArrowTypeFromFlags(start, end)))) ==
          ArrowTypeFromFlags(start, end));
    Check(BackStyleFromNumber(Vb::TextToInt32(BackStyleText(field.BackStyle))) == field.BackStyle);
    return 0;
}
