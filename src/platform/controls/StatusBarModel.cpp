/*
 * Keeps the panel texts and the visibility flag, and calls the changed hook only when a setter
 * alters a value, so writing the same text again tells the widget nothing.
 */
#include "platform/controls/StatusBarModel.h"

#include "common/Errors.h"

namespace {

// The error the status bar raises for a panel that does not exist.
constexpr std::int32_t kInvalidIndex = 35600;

}  // namespace

StatusBarModel::StatusBarModel() : panels_{{{}, 150}, {{}, 70}, {{}, 110}, {{}, 130}, {{}, 0}} {}

void StatusBarModel::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (changed) changed(0);
}

const StatusPanel& StatusBarModel::Panel(std::int16_t index) const {
    if (index < 1 || index > PanelCount()) {
        throw RuntimeError{kInvalidIndex, QStringLiteral("インデックスが範囲を超えています。")};
    }
    return panels_[static_cast<std::size_t>(index - 1)];
}

void StatusBarModel::SetPanelText(std::int16_t index, const QString& text) {
    // Called for its range check alone: with five panels, index 0 or 6 throws here before panels_
    // is indexed.
    Panel(index);
    StatusPanel& panel = panels_[static_cast<std::size_t>(index - 1)];
    if (panel.Text == text) return;
    panel.Text = text;
    if (changed) changed(index);
}
