#pragma once

#include "platform/controls/WindowModel.h"

#include <QString>

#include <cstdint>
#include <optional>

struct EditorContext;

// What a tool's value is checked as.
namespace ValueKind {
inline constexpr std::uint8_t Number = 0;
inline constexpr std::uint8_t Text = 1;
}  // namespace ValueKind

// What a combo tool accepts (reset with InitCheckComboInfo, then filled).
struct ComboCheckInfo {
    bool Required = false;            // an empty value is refused
    bool ListOnly = false;            // the value must be an entry of the tool's list
    std::uint8_t Kind = ValueKind::Number;
    std::int16_t Decimals = 0;        // digits kept when Unit is 1
    QString Suffix;                   // appended to the value for the list look-up
    double Unit = 1.0;                // the value is rounded to a multiple of it
    std::optional<double> Lower;      // limits in the value's own unit; none when empty
    std::optional<double> Upper;
    WindowHandle hWnd = 0;            // owner of every message; never reset
};

// What a text box accepts (reset with InitCheckTextInfo, then filled).
struct TextCheckInfo {
    bool Required = false;
    std::uint8_t Kind = ValueKind::Number;
    std::int16_t Decimals = 0;
    std::optional<double> Lower;
    std::optional<double> Upper;
    // An upper-limit breach shows the field-size message instead of message
    // 1203, and a lower-limit breach is refused without a message.
    bool SizeMessage = true;
    WindowHandle hWnd = 0;
};

// Reset the requests to their defaults (hWnd is left alone).
bool InitCheckComboInfo(ComboCheckInfo& info);
bool InitCheckTextInfo(TextCheckInfo& info);

// Checks and normalises a combo tool's value in place. `ok` tells whether it
// is accepted; `listIndex` is the position of the normalised value (with the
// suffix) in the tool's list, or -1. A refused value is not a failure: the
// result is true.
bool CheckCboDataProp(EditorContext& ctx, const QString& toolId, QString& value,
                      const ComboCheckInfo& info, bool& ok, std::int16_t& listIndex);

// Checks and normalises a text box's value in place.
bool CheckTxtDataProp(EditorContext& ctx, QString& value, const TextCheckInfo& info, bool& ok);

// The position of `text` in the list of a combo tool (0-based), or of the
// tool `toolId` in its drop-down menu (counted from 1; the stamp types from
// 0), or -1.
bool CheckHitCombo(EditorContext& ctx, const QString& text, const QString& toolId,
                   std::int16_t& index);
