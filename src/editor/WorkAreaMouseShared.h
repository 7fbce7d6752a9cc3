#pragma once

#include "common/ErrorConvention.h"
#include "editor/EditorState.h"
#include "editor/MenuRefresh.h"
#include "platform/controls/CursorCodes.h"

// What the press, drag and release of the work-area mouse share.

// The modes in which a drag draws a new field (the image tool's mode never
// draws, but counts as one).
inline bool IsNewFieldMode(EditMode mode) {
    switch (mode) {
        case EditMode::NewString:
        case EditMode::NewImage:
        case EditMode::NewLine:
        case EditMode::NewRectangle:
        case EditMode::NewCircle:
        case EditMode::NewStamp: return true;
        case EditMode::Idle:
        case EditMode::RubberBand:
        case EditMode::Move:
        case EditMode::Resize:
        case EditMode::Magnifier: return false;
    }
    return false;
}

// The menus and the property tools follow what a gesture changed.
inline void RefreshMenusAndTools(EditorContext& ctx) {
    Require(CtlMenuBar(ctx));
    Require(CtlToolBar(ctx));
}
