#pragma once

#include "platform/system/TextMeasurer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One thing drawn on a picture box since it was last cleared: a line from
// (x1, y1) to (x2, y2), its end point excluded, or a text whose top-left
// corner lies at (x1, y1).
struct PictureBoxOp {
    enum class Kind { Line, Text };
    Kind kind = Kind::Line;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t color = 0;  // 0xBBGGRR
    QString text;

    bool operator==(const PictureBoxOp&) const = default;
};

// Which way a ruler runs: along the top (its pointer mark is a column) or
// down the left (its pointer mark is a row).
enum class RulerAxis { Horizontal, Vertical };

// A picture box of the main window (the two rulers): its place in the
// window's client in pixels, its visibility, its font and pen, and what has
// been drawn on it since the last Cls, in drawing order. Coordinates on it
// are pixels from its top-left corner. The widget paints the drawing, and
// over it the pointer mark.
class PictureBoxModel {
public:
    explicit PictureBoxModel(RulerAxis axis = RulerAxis::Horizontal) : axis_(axis) {}

    float Left = 0, Top = 0, Width = 0, Height = 0;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    MeasuringFont Font{QStringLiteral("ＭＳ ゴシック"), 6.75f, false, false};
    std::int32_t ForeColor = 0;
    // Where the next Print puts its text.
    float CurrentX = 0, CurrentY = 0;

    // Places the box in the window's client.
    void Move(float left, float top, float width, float height);

    // Clears the drawing; the next text starts at the top-left corner.
    void Cls();
    // Draws a line in the pen's colour, its end point excluded.
    void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t color);
    // Prints a text at CurrentX, CurrentY in ForeColor (the caller places
    // each text).
    void Print(const QString& text);

    const std::vector<PictureBoxOp>& Drawing() const { return drawing_; }

    // The pointer mark: a line across the whole thickness of the box at
    // this pixel along it (a column of a horizontal ruler, a row of a
    // vertical one), shown over the drawing; none while the pointer is off
    // the work area. It is no part of the drawing, so Cls keeps it and
    // taking it away leaves the drawing as it was.
    RulerAxis Axis() const { return axis_; }
    const std::optional<std::int32_t>& PointerMark() const { return pointerMark_; }
    void SetPointerMark(std::optional<std::int32_t> at);

    // The user clicked the box.
    std::function<void()> Click;

    // For the widget.
    std::function<void()> drawingChanged;
    std::function<void()> placementChanged;
    // The mark moved from `was` to `now` (either may be none).
    std::function<void(std::optional<std::int32_t> was, std::optional<std::int32_t> now)> pointerMarkMoved;

private:
    void Changed() const {
        if (drawingChanged) drawingChanged();
    }

    RulerAxis axis_;
    bool visible_ = true;
    std::vector<PictureBoxOp> drawing_;
    std::optional<std::int32_t> pointerMark_;
};
