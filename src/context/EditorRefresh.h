#pragma once

#include <QString>

#include <cstdint>

// The refreshes a command ends with, as the lower layers (the field engine,
// the overlays, the property tools) reach them: the menu and tool enabling,
// the property tools' display of the selection, and the field-name lists of
// a field that becomes selected. The editor core installs its own at
// start-up (InstallEditorRefresh); a test may install one that records the
// calls. Each returns false after a failure it has reported.
class EditorRefresh {
public:
    virtual ~EditorRefresh() = default;

    // The enabled state and check mark of every command tool.
    virtual bool CtlMenuBar() = 0;
    // Every property tool shows the common value of the selection, or is
    // disabled.
    virtual bool CtlToolBar() = 0;
    // The field-name list of the field's own name, by the field's kind.
    virtual bool AlterFieldNameCombBox(std::int32_t kind, const QString& name) = 0;
    // The field-name lists of a stamp's three rows.
    virtual bool AlterTopFieldNameCombBox(const QString& name) = 0;
    virtual bool AlterCenterFieldNameCombBox(const QString& name) = 0;
    virtual bool AlterBottomFieldNameCombBox(const QString& name) = 0;
};
