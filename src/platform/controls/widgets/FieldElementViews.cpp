/*
 * Mirrors a control array as widgets: the array's load and unload callbacks create and delete one
 * view per element, keyed by index.
 */
#include "platform/controls/widgets/FieldElementViews.h"

#include "platform/controls/widgets/LayoutFieldWidget.h"

FieldElementViews::FieldElementViews(ControlArray<LayoutFieldModel>& array, QWidget* client)
    : array_(array), client_(client) {
    array_.ForEachLoaded([this](LayoutFieldModel& e) { Add(e); });
    array_.elementLoaded = [this](LayoutFieldModel& e) { Add(e); };
    array_.elementUnloading = [this](LayoutFieldModel& e) {
        const auto it = views_.find(e.Index());
        if (it == views_.end()) return;
        delete it->second.data();
        views_.erase(it);
    };
}

FieldElementViews::~FieldElementViews() {
    // The callbacks capture this object, so they must not outlive it.
    array_.elementLoaded = nullptr;
    array_.elementUnloading = nullptr;
    // A view already destroyed with its parent reads as null here, and deleting null does nothing.
    for (auto& [index, view] : views_) delete view.data();
}

void FieldElementViews::Add(LayoutFieldModel& element) {
    views_[element.Index()] = new LayoutFieldWidget(element, client_);
}

// Null for an unknown index or a destroyed widget.
LayoutFieldWidget* FieldElementViews::ViewOf(std::int16_t index) const {
    const auto it = views_.find(index);
    return it == views_.end() ? nullptr : it->second;
}
