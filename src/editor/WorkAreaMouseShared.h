#pragma once

#include "editor/EditorState.h"
#include "platform/controls/CursorCodes.h"

// What the press, drag and release of the work-area mouse share.

// The modes in which a drag draws a new field (the image tool's mode never
// draws, but counts as one).
inline bool IsNewFieldMode(EditModeCode mode) {
    switch (mode) {
        case EditModeCode::NewString:
        case EditModeCode::NewImage:
        case EditModeCode::NewLine:
        case EditModeCode::NewRectangle:
        case EditModeCode::NewCircle:
        case EditModeCode::NewStamp: return true;
        case EditModeCode::Idle:
        case EditModeCode::RubberBand:
        case EditModeCode::Move:
        case EditModeCode::Resize:
        case EditModeCode::Magnifier: return false;
    }
    return false;
}
