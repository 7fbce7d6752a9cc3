#pragma once

#include "platform/controls/ControlArray.h"
#include "platform/controls/LayoutFieldModel.h"

#include <QPointer>

#include <map>

#include "platform/controls/widgets/LayoutFieldWidget.h"

// Keeps one widget per loaded element of a field or vague-area control
// array, as children of the work area's client.
class FieldElementViews {
public:
    FieldElementViews(ControlArray<LayoutFieldModel>& array, QWidget* client);
    ~FieldElementViews();
    FieldElementViews(const FieldElementViews&) = delete;
    FieldElementViews& operator=(const FieldElementViews&) = delete;

    LayoutFieldWidget* ViewOf(std::int16_t index) const;

private:
    void Add(LayoutFieldModel& element);

    ControlArray<LayoutFieldModel>& array_;
    QWidget* client_;
    std::map<std::int16_t, QPointer<LayoutFieldWidget>> views_;
};
