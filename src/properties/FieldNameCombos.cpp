#include "properties/FieldNameCombos.h"

#include "common/ErrorConvention.h"

// The field-name combos are tools of the toolbar control. Until the toolbar
// is in place there is no combo to fill, so each refill succeeds without
// changing anything.

bool AlterFieldNameCombBox(EditorContext& ctx, std::int32_t, const QString&) {
    return Guarded(ctx, "AlterFieldNameCombBox", [] {});
}

bool AlterTopFieldNameCombBox(EditorContext& ctx, const QString&) {
    return Guarded(ctx, "AlterTopFieldNameCombBox", [] {});
}

bool AlterCenterFieldNameCombBox(EditorContext& ctx, const QString&) {
    return Guarded(ctx, "AlterCenterFieldNameCombBox", [] {});
}

bool AlterBottomFieldNameCombBox(EditorContext& ctx, const QString&) {
    return Guarded(ctx, "AlterBottomFieldNameCombBox", [] {});
}
