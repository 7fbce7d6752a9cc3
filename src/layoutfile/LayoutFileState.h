#pragma once

#include "layoutfile/DefProp.h"

#include <QString>

#include <array>

// The layout-file subsystem's module-level state.
struct LayoutFileState {
    // The default properties of new fields, index = FieldKind. Lives for the
    // whole run; the per-layout reset leaves it alone.
    std::array<DefProp, FieldKindCode::Count> DefPropTable{};

    // The path of the open layout; empty for a new one.
    QString CurrentLayoutPath;
};
