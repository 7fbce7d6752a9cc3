#pragma once

#include "fakes/TestContext.h"

#include <cstdint>

// A layout on the work area as the editor has it once a base image is shown:
// an A4 page at `dpi` dots per inch (210 x 297 mm), the zoom tool showing
// `zoom` percent (the sample toolbar), the display scale and displayed size
// refreshed, a work area of 800 x 600 pixels, ten guideline slots and the
// undo store sized.
void SetUpWorkArea(TestContext& t, int zoom = 100, int dpi = 200);

// Puts a blank page of the size and resolution on the work area unless it
// shows a picture: the editor counts a base image as shown only while its
// work area has one. The work area keeps its codec.
void ShowBlankPage(TestContext& t, std::int32_t width = 1654, std::int32_t height = 2339, std::int32_t dpi = 200);

// Changes the zoom tool's text and refreshes the layout.
void ZoomTo(TestContext& t, int zoom);

// A new field of `kind` on the layout: a slot reserved, its element given the
// kind, the origin corner and the rectangle in millimetres from that corner
// (a line: its start and end point), at the zoom tool's zoom, then shown as
// a new, unselected field. Returns its number.
std::int16_t AddField(TestContext& t, std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h, std::int32_t origin = 0);

// A new guideline at `pos` millimetres (0 horizontal, 1 vertical), shown and
// ranked as the newest, not selected. Returns its slot.
std::int16_t AddGuideline(TestContext& t, std::int32_t direction, std::int32_t pos);
