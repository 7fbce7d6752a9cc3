#pragma once

#include "common/FieldGeometry.h"

#include <cstdint>
#include <vector>

struct EditorContext;

// A field's (or vague area's) position in millimetres from the base image's
// top-left corner. For a line: start point in x, y and end point in width,
// height. A field turned by 90 or 270 degrees keeps its unturned width and
// height.
struct FieldShowPos {
    std::int16_t index = 0;  // field number (vague-area number from GetShowPos2)
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// A rectangle, or the two end points of a line.
struct PosRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// Display pixels and whole millimetres at the current zoom, rounded half up
// as CalcDecPoint rounds: px / DotsPerMm / DisplayScale (divided in that
// order) and mm * DotsPerMm * DisplayScale. They throw under the error
// convention: a scale of 0 is a division by zero, a result beyond 32 bits an
// overflow.
std::int32_t DisplayPxToMm(EditorContext& ctx, double px);
std::int32_t MmToDisplayPx(EditorContext& ctx, double mm);

// Whether X and Y must be mirrored to go from corner a to corner b.
bool GetOriginCnv(EditorContext& ctx, std::int32_t a, std::int32_t b, bool& mirrorX, bool& mirrorY);

// A line's two points from corner `from` to corner `to` on a W x H image.
bool GetShowPosLine(EditorContext& ctx, std::int32_t from, std::int32_t to, std::int32_t w,
                    std::int32_t h, const PosRect& in, PosRect& out);

// One point from corner `from` to corner `to`.
bool GetShowPosNotLine(EditorContext& ctx, std::int32_t from, std::int32_t to, std::int32_t w,
                       std::int32_t h, std::int32_t x, std::int32_t y, std::int32_t& outX,
                       std::int32_t& outY);

// The listed fields' positions from their elements, in list order. An empty
// list leaves `pos` as it was.
bool GetShowPos(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos,
                std::vector<FieldShowPos>& pos, std::int16_t& count);
// The same for vague areas.
bool GetShowPos2(EditorContext& ctx, const std::vector<std::int16_t>& areaNos,
                 std::vector<FieldShowPos>& pos, std::int16_t& count);

// The field's bounding rectangle in whole millimetres.
bool GetWorkPos(EditorContext& ctx, const FieldShowPos& pos, PosRect& rect);

// The outer frame of the records' bounding rectangles (GetWorkPos): the
// least left and top, the greatest right and bottom. Left as it was for an
// empty list.
bool GetOuterFrame(EditorContext& ctx, const std::vector<FieldShowPos>& pos, PosRect& frame);

// Brings every record inside the W x H image (in place) and makes stamps
// square.
bool AdjustFieldShowPos(EditorContext& ctx, std::vector<FieldShowPos>& pos, std::int32_t w,
                        std::int32_t h);
// Brings the record at index 0 inside the W x H image.
bool AdjustFieldShowPos2(EditorContext& ctx, std::vector<FieldShowPos>& pos, std::int32_t w,
                         std::int32_t h);

// The layout point (mm) at the centre of the visible work area.
bool GetCenterPos(EditorContext& ctx, std::int32_t& x, std::int32_t& y);
// The visible drawing size of the work area in work-area pixels.
bool GetDrawAreaSize(EditorContext& ctx, std::int32_t& width, std::int32_t& height);
// The top-left position (mm) of a new field of the given size, centred in
// the view and moved (not resized) onto the image.
bool GetFieldCenterPos(EditorContext& ctx, std::int16_t width, std::int16_t height, std::int16_t& x,
                       std::int16_t& y);
