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

    // While held, the field-name list requests are gathered and only the
    // last one of each list is carried out, when the outermost hold ends: a
    // command that selects many fields at once (a zoom, a refresh, a group)
    // fills each list once, and the lists end as the last request leaves
    // them. Release returns false when a list carried out then failed (it
    // has reported its failure). Refreshes without lists of their own keep
    // nothing.
    virtual void HoldFieldNameLists() {}
    virtual bool ReleaseFieldNameLists() { return true; }
};

// Holds the field-name lists of `refresh` (none: nothing to hold) for its
// lifetime. Release() ends the hold and says whether the lists gathered
// meanwhile were filled; a hold left by a failure is ended by the
// destructor, which fills them too: each is a request that would otherwise
// have been carried out already.
class FieldNameListHold {
public:
    explicit FieldNameListHold(EditorRefresh* refresh) : refresh_(refresh) {
        if (refresh_ != nullptr) refresh_->HoldFieldNameLists();
    }
    ~FieldNameListHold() {
        try {
            Release();
        } catch (...) {
            // A failure in the lists has been reported where it happened.
        }
    }
    FieldNameListHold(const FieldNameListHold&) = delete;
    FieldNameListHold& operator=(const FieldNameListHold&) = delete;

    bool Release() {
        EditorRefresh* refresh = refresh_;
        refresh_ = nullptr;
        return refresh == nullptr || refresh->ReleaseFieldNameLists();
    }

private:
    EditorRefresh* refresh_;
};
