#pragma once

#include "platform/controls/WindowModel.h"

struct EditorContext;

// Message 1208 with the largest string and image field sizes; then gives the
// keyboard focus back to the work area. It counts as a refused value
// (ctx.common.ValuesRefused).
bool ShowFieldSizeErrMsg(EditorContext& ctx, WindowHandle owner);
