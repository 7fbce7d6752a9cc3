#pragma once

#include <QWidget>

class StatusBarModel;

// Shows the status bar's panels side by side, each sunken, with its text;
// a panel of width 0 takes the rest of the bar. Follows the model's
// visibility; its parent places it along the bottom. A changed text repaints
// its own panel only: the position panel changes at every move of the
// pointer.
class StatusBarWidget final : public QWidget {
    Q_OBJECT
public:
    StatusBarWidget(StatusBarModel& model, QWidget* parent);
    ~StatusBarWidget() override;

    // The rectangle of panel `index` (from 1) in the widget.
    QRect PanelRect(int index) const;

signals:
    // The bar was shown or hidden.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusBarModel& model_;
};
