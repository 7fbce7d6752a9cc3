/*
 * Rounds by scaling with a power of ten, and derives font sizes in half points from that.
 */
#include "common/Rounding.h"

#include "common/ErrorConvention.h"

#include <cmath>

bool CalcDecPoint(EditorContext& ctx, double value, double& result, std::uint8_t mode,
                  std::int16_t digits) {
    return Guarded(ctx, "CalcDecPoint", [&] {
        const auto check = [](double v) {
            if (!std::isfinite(v)) Raise(VbError::Overflow);
            return v;
        };
        // With one digit, 1.25 becomes 12.5, HalfUp makes it 13, and the result is 1.3; -1.25
        // gives -1.2. An infinite or NaN step raises Overflow before result is assigned.
        double s = check(check(std::pow(10.0, static_cast<double>(digits))) * check(value));
        switch (mode) {
            case RoundMode::HalfUp: s = std::floor(s + 0.5); break;
            case RoundMode::Down: s = std::floor(s); break;
            case RoundMode::Up: s = -std::floor(-s); break;
            default: break;
        }
        result = check(std::pow(10.0, -static_cast<double>(digits)) * s);
    });
}

bool GetStdFontSizePt(EditorContext& ctx, std::int16_t px, float& pt) {
    return Guarded(ctx, "GetStdFontSizePt", [&] {
        double doubled = 0;
        // Doubling before rounding to a whole number gives half-point steps: 15 px are 11.25 pt,
        // doubled 22.5, rounded 23, so 11.5 pt.
        Require(CalcDecPoint(ctx, px * 0.75 * 2, doubled, RoundMode::HalfUp, 0));
        pt = static_cast<float>(doubled) / 2.0f;
    });
}
