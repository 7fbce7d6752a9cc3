#pragma once

#include "platform/system/TextMeasurer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// Drawing modes of a picture box: the pen's colour, or the inverse of each
// pixel it covers (drawing the same line twice restores the picture).
namespace PictureDrawMode {
inline constexpr std::int16_t Invert = 6;
inline constexpr std::int16_t CopyPen = 13;
}  // namespace PictureDrawMode

// One thing drawn on a picture box since it was last cleared: a line from
// (x1, y1) to (x2, y2), its end point excluded, or a text whose top-left
// corner lies at (x1, y1).
struct PictureBoxOp {
    enum class Kind { Line, Text };
    Kind kind = Kind::Line;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t color = 0;  // 0xBBGGRR
    bool invert = false;     // a line drawn in the invert mode
    QString text;

    bool operator==(const PictureBoxOp&) const = default;
};

// A picture box of the main window (the two rulers): its place in the
// window's client in pixels, its visibility, its font and pen, and what has
// been drawn on it since the last Cls, in drawing order. Coordinates on it
// are pixels from its top-left corner. The widget paints the drawing.
class PictureBoxModel {
public:
    float Left = 0, Top = 0, Width = 0, Height = 0;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    MeasuringFont Font{QStringLiteral("ＭＳ ゴシック"), 6.75f, false, false};
    std::int32_t ForeColor = 0;
    std::int16_t DrawMode = PictureDrawMode::CopyPen;
    // Where the next Print puts its text.
    float CurrentX = 0, CurrentY = 0;

    // Places the box in the window's client.
    void Move(float left, float top, float width, float height);

    // Clears the drawing; the next text starts at the top-left corner.
    void Cls();
    // Draws a line in the current DrawMode. In the invert mode a line that
    // inverts the very pixels of an earlier inverted line (with no line in
    // the pen's colour or text drawn after it) undoes that one, so the
    // drawing stays as short as what shows.
    void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t color);
    // Prints a text at CurrentX, CurrentY in ForeColor (the caller places
    // each text).
    void Print(const QString& text);

    const std::vector<PictureBoxOp>& Drawing() const { return drawing_; }

    // The user clicked the box.
    std::function<void()> Click;

    // For the widget.
    std::function<void()> drawingChanged;
    std::function<void()> placementChanged;

private:
    void Changed() const {
        if (drawingChanged) drawingChanged();
    }

    bool visible_ = true;
    std::vector<PictureBoxOp> drawing_;
};
