#pragma once

#include "common/FieldKind.h"
#include "platform/controls/HandleZoneSet.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

class ImagingControlModel;

// How far an element reaches beyond its show rectangle, in pixels.
struct FieldMargin {
    std::int32_t Left = 0;
    std::int32_t Right = 0;
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
    bool operator==(const FieldMargin&) const = default;
};

// The largest bitmap a string field may ask for, in base-image pixels.
struct StringLimitPx {
    std::int32_t MaxWidth = 0;
    std::int32_t MaxHeight = 0;
};

// A rectangle: in millimetres from the image's top-left corner when handed
// to the element (a line's start point and end point), in work-area pixels
// when the element gives its show rectangle back.
struct FieldRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool StampSizeFromWidth = false;  // a stamp is made square from its width
    bool operator==(const FieldRect&) const = default;
};

struct BaseImageInfo {
    std::int16_t BitsPerPixel = 0;
    std::int32_t WidthMm = 0;
    std::int32_t HeightMm = 0;
    std::int16_t Dpi = 0;
};

// Which of the two outside controls an element is. The vague-area control
// shares the field control's members; it has no CalcShowRect, FitToSize,
// ChangeShift or KeyDownCursor.
enum class FieldControlType { LayoutField, VagueArea };

// Mouse buttons and shift keys as the events report them.
namespace MouseButton {
inline constexpr std::int16_t Left = 1;
inline constexpr std::int16_t Right = 2;
}  // namespace MouseButton
namespace ShiftMask {
inline constexpr std::int16_t Shift = 1;
inline constexpr std::int16_t Ctrl = 2;
inline constexpr std::int16_t Alt = 4;
}  // namespace ShiftMask

// The events an element raises; positions are pixels in the element.
struct FieldControlEvents {
    std::function<void(std::int16_t index)> Delete;
    std::function<void(std::int16_t index, std::int16_t button, std::int16_t shift, float x, float y)>
        MouseDownUserControl;
    std::function<void(std::int16_t index, std::int16_t button, std::int16_t shift, float x, float y)>
        MouseUpUserControl;
    std::function<void(std::int16_t index, std::int16_t button, float x, float y, std::int16_t shift)>
        MouseMoveUserControl;
    std::function<void(std::int16_t index, std::int16_t shift)> ChangeShift;
    std::function<void(std::int16_t index, std::int16_t keyCode)> KeyDownCursor;
};

// What the element last laid out: the show rectangle in work-area pixels,
// the margins, and for a line its two end points in element pixels and in
// millimetres as given (at a small zoom two ends apart in millimetres may
// fall on one pixel; the resize tells them apart by their millimetres).
struct FieldElementLayout {
    bool valid = false;
    FieldMargin margin;
    FieldRect show;
    std::int32_t startX = 0, startY = 0, endX = 0, endY = 0;
    FieldRect lineMm;

    bool operator==(const FieldElementLayout&) const = default;
    std::int32_t ElementWidth() const { return show.Width + margin.Left + margin.Right; }
    std::int32_t ElementHeight() const { return show.Height + margin.Top + margin.Bottom; }
};

// The field control (and the vague-area control): one element holds one
// field, its properties and its placement in the work area, and lays itself
// out at its zoom. Plain data; setting a member has no effect until the
// field is laid out and redrawn. The work area's element layer draws it and
// raises its events.
class LayoutFieldModel {
public:
    LayoutFieldModel(std::int16_t index, FieldControlType type) : index_(index), type_(type) {}

    std::int16_t Index() const { return index_; }
    FieldControlType Type() const { return type_; }

    // Properties.
    std::int32_t FieldKind = FieldKindCode::String;
    std::int32_t PosX = 0, PosY = 0;                 // mm from the Origin corner (line: start)
    std::int32_t FieldWidth = 0, FieldHeight = 0;    // mm (line: end point)
    std::int32_t Origin = 0;                         // origin corner 0-3
    std::int32_t TextAlign = 0;                      // 0 left, 1 centre, 2 right
    std::int32_t ArrowType = 0;                      // 0 none, 1 start, 2 end, 3 both
    std::int32_t BackStyle = 0;                      // 0 transparent, 1 opaque
    std::int32_t CompPattern = 0;
    std::int32_t FitMode = 0;                        // 0 fixed ratio, 1 same size, 2 free
    std::int32_t SizePriority = 0;
    std::int32_t StampDateType = 0;
    std::int32_t BackColor = 0xFFFFFF;               // 0xBBGGRR
    std::int32_t ForeColor = 0;
    std::int32_t LineColor = 0;
    std::int32_t FontSize = 0;                       // pixels at 96 per inch
    std::int32_t AbsorbState = 0;
    bool FontBold = false;
    bool FontItalic = false;
    bool FieldFrame = false;
    bool VagueFlag = false;
    QString FieldName, FontName, DispString, DispImage;
    QString TopString, CenterString, BottomString;
    QString TopFieldName, CenterFieldName, BottomFieldName;
    float DispFontSize = 0.0f;                       // points
    std::int16_t LineWidth = 1;                      // pixels at 96 per inch
    std::int16_t RotationAngle = 0;
    std::int16_t StampType = 0;                      // 0 round, 1 square, 2 rounded square
    std::int16_t Zoom = 100;                         // percent
    // The cursor shown while the pointer is over the element (the codes of
    // the imaging control's MousePointer).
    std::int16_t MousePointer = 0;

    // Container members: placement in twips in the work area's client.
    float Left = 0.0f, Top = 0.0f, Width = 0.0f, Height = 0.0f;
    const ImagingControlModel* Container = nullptr;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool SelectMode() const { return selectMode_; }
    void SetSelectMode(bool selected);

    // Lays out a string, image or stamp field for the rectangle `in` (mm from
    // the image's top-left corner): the show rectangle in work-area pixels at
    // Zoom, the margins, and the rectangle kept as PosX, PosY (from the
    // Origin corner), FieldWidth, FieldHeight. False for impossible input.
    bool CalcShowRect(FieldMargin& margin, const FieldRect& in, FieldRect& out,
                      const BaseImageInfo& info, const StringLimitPx& limit);
    // The same for lines (start and end point in `in`), rectangles, circles
    // and the vague area.
    bool CalcShowRectFigure(FieldMargin& margin, const FieldRect& in, FieldRect& out,
                            const BaseImageInfo& info);

    // Draws the field anew (after placing it).
    void Redraw();
    // How many times Redraw was called: a view that keeps what it drew from
    // outside things (an image field's picture file) looks at them again
    // when this changes, not when the element is only moved or shown.
    std::uint32_t Redraws() const { return redraws_; }
    // Fits the drawing to the show size; false for a size the element was
    // not laid out for.
    bool FitToSize(const FieldMargin& margin, std::int32_t width, std::int32_t height);
    // Fills the zones of the sizing handles the element offers, in element
    // pixels; the others are null. False before the element is laid out.
    bool ShowSelection(HandleZoneSet& zones) const;
    // Returns the element to the state of a freshly loaded one (hidden).
    void ResetField(std::span<const bool> keep, bool values, bool hide);
    // Gives the element the keyboard focus.
    void SetFocus();

    const FieldElementLayout& Layout() const { return layout_; }

    FieldControlEvents events;
    // For the view: the element must be drawn or placed anew.
    std::function<void()> viewChanged;
    std::function<void()> focusRequested;
    int focusRequests = 0;

    // Pixels by which the handles reach beyond the show rectangle; the
    // margins are at least this.
    static constexpr std::int32_t kHandleHalf = 3;
    static constexpr std::int32_t kMinMargin = kHandleHalf + 1;

    // A line's (or outline's) drawn width in whole work-area pixels at
    // Zoom, so that thin lines stay crisp; and the size of an arrow head,
    // which grows with it: its length along the line and half its width.
    double LinePenWidth() const;
    double ArrowLength() const;
    double ArrowHalfWidth() const;

    // Raising the events (used by the view).
    void RaiseDelete();
    void RaiseMouseDown(std::int16_t button, std::int16_t shift, float x, float y);
    void RaiseMouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    void RaiseMouseMove(std::int16_t button, float x, float y, std::int16_t shift);
    void RaiseChangeShift(std::int16_t shift);
    void RaiseKeyDownCursor(std::int16_t keyCode);

private:
    bool LayOut(FieldMargin& margin, const FieldRect& in, FieldRect& out, const BaseImageInfo& info);
    void NotifyView();

    std::int16_t index_;
    FieldControlType type_;
    bool visible_ = false;
    bool selectMode_ = false;
    std::uint32_t redraws_ = 0;
    FieldElementLayout layout_;
};
