#pragma once

#include "context/EditorContext.h"

#include <QStringList>

#include <memory>

// The refreshes as a test sees them: each call is recorded by its name ("CtlMenuBar",
// "CtlToolBar", "AlterFieldNameCombBox", ...) and then passed on to the refreshes that were
// installed before (none: the call only succeeds). `failing` names a call that fails instead,
// as a refresh that has reported its failure does.
class RecordingRefresh final : public EditorRefresh {
public:
    explicit RecordingRefresh(std::unique_ptr<EditorRefresh> inner = nullptr) : inner_(std::move(inner)) {}

    // Installs a recorder in `ctx` over the refreshes installed there; the returned pointer is
    // owned by the context.
    static RecordingRefresh* Install(EditorContext& ctx) {
        auto recorder = std::make_unique<RecordingRefresh>(std::move(ctx.refresh));
        RecordingRefresh* raw = recorder.get();
        ctx.refresh = std::move(recorder);
        return raw;
    }

    bool CtlMenuBar() override { return Pass("CtlMenuBar", [&](EditorRefresh& r) { return r.CtlMenuBar(); }); }
    bool CtlToolBar() override { return Pass("CtlToolBar", [&](EditorRefresh& r) { return r.CtlToolBar(); }); }
    bool AlterFieldNameCombBox(std::int32_t kind, const QString& name) override {
        return Pass("AlterFieldNameCombBox", [&](EditorRefresh& r) { return r.AlterFieldNameCombBox(kind, name); });
    }
    bool AlterTopFieldNameCombBox(const QString& name) override {
        return Pass("AlterTopFieldNameCombBox", [&](EditorRefresh& r) { return r.AlterTopFieldNameCombBox(name); });
    }
    bool AlterCenterFieldNameCombBox(const QString& name) override {
        return Pass("AlterCenterFieldNameCombBox",
                    [&](EditorRefresh& r) { return r.AlterCenterFieldNameCombBox(name); });
    }
    bool AlterBottomFieldNameCombBox(const QString& name) override {
        return Pass("AlterBottomFieldNameCombBox",
                    [&](EditorRefresh& r) { return r.AlterBottomFieldNameCombBox(name); });
    }

    // The hold passes on to the refreshes below, unrecorded: it changes
    // when the lists are filled, not which calls were asked for.
    void HoldFieldNameLists() override {
        if (inner_) inner_->HoldFieldNameLists();
    }
    bool ReleaseFieldNameLists() override { return !inner_ || inner_->ReleaseFieldNameLists(); }

    QStringList calls;
    QString failing;

private:
    template <typename Forward>
    bool Pass(const char* name, Forward forward) {
        calls.append(QString::fromLatin1(name));
        if (failing == QLatin1String(name)) return false;
        return inner_ ? forward(*inner_) : true;
    }

    std::unique_ptr<EditorRefresh> inner_;
};
