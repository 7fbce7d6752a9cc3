#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// One panel of the status bar: its text and its width in pixels; a panel
// of width 0 takes what the others leave.
struct StatusPanel {
    QString Text;
    std::int32_t Width = 0;
};

// The status bar of the main window: its panels (numbered from 1), its
// visibility and its height in pixels. It lies along the bottom of the
// window's client. The widget draws the panels.
class StatusBarModel {
public:
    // The editor's panels: the pointer position, the paper size, the
    // resolution, the size in millimetres and the base image's file name.
    StatusBarModel();

    float Height = 22;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    std::int16_t PanelCount() const { return static_cast<std::int16_t>(panels_.size()); }
    // Panel `index` (1 to PanelCount); another index is the control's error
    // "invalid index".
    const StatusPanel& Panel(std::int16_t index) const;
    void SetPanelText(std::int16_t index, const QString& text);

    // For the widget: the text of a panel changed, or (with 0) the bar was
    // shown or hidden.
    std::function<void(std::int16_t panel)> changed;

private:
    std::vector<StatusPanel> panels_;
    bool visible_ = true;
};
