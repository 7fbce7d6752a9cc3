#pragma once

#include <cstdint>

struct EditorContext;

// The displayed size of the base image in display pixels at the current
// display scale, each rounded half up.
bool GetCurBaseImgSize(EditorContext& ctx, std::int32_t& width, std::int32_t& height);
