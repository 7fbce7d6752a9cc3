#include "properties/FieldNameCombos.h"

#include "common/ErrorConvention.h"
#include "common/FieldNames.h"
#include "context/EditorContext.h"
#include "editor/DocumentTypeList.h"

namespace {

ToolComboBox& NameCombo(EditorContext& ctx, const QString& toolId) {
    return ctx.frmMain.SSActiveToolBars1.Tools().Item(toolId).ComboBox();
}

// Builds a list from the name, the fixed names and the document-type names,
// leaving out each that equals the name, and chooses the name. The list is
// written in one change, and not at all when it already shows exactly that:
// every selection of a field asks for its list.
void FillNameList(EditorContext& ctx, ToolComboBox& list, const QString& name,
                  std::initializer_list<const QString*> fixedNames) {
    QStringList items;
    items.append(name);
    for (const QString* fixed : fixedNames) {
        if (*fixed != name) items.append(*fixed);
    }
    ReadDocumentTypeNames(ctx, [&](const QString& item) {
        if (item == name) return;
        // A full list takes no more names: the reading ends there.
        if (items.size() >= kToolListLimit) ToolbarError::InvalidValue();
        items.append(item);
    });
    list.ReplaceList(items, 0);
}

bool AlterRowList(EditorContext& ctx, const char* procedure, const QString& toolId,
                  const QString& rowName, const QString& name) {
    return Guarded(ctx, procedure, [&] {
        FillNameList(ctx, NameCombo(ctx, toolId), name,
                     {&rowName, &FieldNameText::SystemDate, &FieldNameText::UserName});
    });
}

}  // namespace

bool FieldKindFillsNameList(std::int32_t kind) {
    return kind == FieldKindCode::String || kind == FieldKindCode::Image || kind == FieldKindCode::Stamp;
}

bool AlterFieldNameCombBox(EditorContext& ctx, std::int32_t kind, const QString& name) {
    return Guarded(ctx, "AlterFieldNameCombBox", [&] {
        ToolComboBox& list = NameCombo(ctx, ToolId::FieldName);
        switch (kind) {
            case FieldKindCode::String:
                FillNameList(ctx, list, name,
                             {&FieldNameText::StringItem, &FieldNameText::SystemDate, &FieldNameText::UserName});
                break;
            case FieldKindCode::Image:
            case FieldKindCode::Stamp:
                // The field-name tool shows the name when the tools are refreshed.
                list.ReplaceList({name}, -1);
                break;
            default: break;
        }
    });
}

bool AlterTopFieldNameCombBox(EditorContext& ctx, const QString& name) {
    return AlterRowList(ctx, "AlterTopFieldNameCombBox", ToolId::TopFieldName, FieldNameText::TopStringItem, name);
}

bool AlterCenterFieldNameCombBox(EditorContext& ctx, const QString& name) {
    return AlterRowList(ctx, "AlterCenterFieldNameCombBox", ToolId::CenterFieldName,
                        FieldNameText::CenterStringItem, name);
}

bool AlterBottomFieldNameCombBox(EditorContext& ctx, const QString& name) {
    return AlterRowList(ctx, "AlterBottomFieldNameCombBox", ToolId::BottomFieldName,
                        FieldNameText::BottomStringItem, name);
}
