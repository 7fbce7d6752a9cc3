#pragma once

#include "layoutfile/DefProp.h"
#include "layoutfile/ImageCheckStandIn.h"

#include <QString>

#include <array>
#include <functional>

struct EditorContext;

// The image-file check the layout item check runs: path, resolution check
// (100 to 600 dpi), out ok, out reason; false after a reported failure.
using ImageFileCheck = std::function<bool(EditorContext& ctx, const QString& path,
                                          bool checkResolution, bool& ok, QString& reason)>;

// The layout-file subsystem's module-level state.
struct LayoutFileState {
    // The default properties of new fields, index = FieldKind. Lives for the
    // whole run; the per-layout reset leaves it alone.
    std::array<DefProp, FieldKindCode::Count> DefPropTable{};

    // The image check of CheckLayoutItem2: the shared CheckImageFile once it
    // is linked here (tests put their own).
    ImageFileCheck imageCheck = StandInCheckImageFile;
};
