#pragma once

#include "platform/controls/widgets/DisplayedPicture.h"

#include <QWidget>

class ImagingControlModel;

// The pan window: the whole picture in small with the visible part framed;
// a click or drag in it scrolls the work area there (through the model, so
// the work area raises its scroll events as for any scroll).
class PanWindow final : public QWidget {
    Q_OBJECT
public:
    PanWindow(ImagingControlModel& model, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QRect PictureRect() const;
    void CentreViewOn(const QPointF& at);
    void StoreGeometry();

    ImagingControlModel& model_;
    DisplayedPicture small_;
};
