#pragma once

#include <cstdint>

struct EditorContext;

// The largest width and height, in whole millimetres rounded down, of a
// rectangle of the shape ratioW : ratioH whose 24-bit pixels at 600 dpi fit
// into `budget` megabytes. Start-up takes the string-field limit from
// (100, 40, 7), 597 x 104, and the image-field limit from (100, 1, 1),
// 250 x 250. A ratio of 0 or a result beyond the 16-bit range is an
// unexpected error (message 301, false; the outputs are left as they were).
bool CalcFieldSizeLimit(EditorContext& ctx, std::int16_t budget, float ratioW, float ratioH,
                        std::int16_t& maxWidth, std::int16_t& maxHeight);

// Both start-up limits into the editor state.
bool SetFieldSizeLimits(EditorContext& ctx);
