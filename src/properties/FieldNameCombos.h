#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// Refill the field-name combos of the toolbar for a selected field: the
// field's own name combo by its kind, and the three stamp-row combos.
bool AlterFieldNameCombBox(EditorContext& ctx, std::int32_t kind, const QString& name);
bool AlterTopFieldNameCombBox(EditorContext& ctx, const QString& name);
bool AlterCenterFieldNameCombBox(EditorContext& ctx, const QString& name);
bool AlterBottomFieldNameCombBox(EditorContext& ctx, const QString& name);
