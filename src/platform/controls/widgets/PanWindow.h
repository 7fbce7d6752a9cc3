#pragma once

#include <QWidget>

class ImagingControlWidget;

// The pan window: the whole picture in small with the visible part framed;
// a click or drag in it scrolls the work area there.
class PanWindow final : public QWidget {
    Q_OBJECT
public:
    explicit PanWindow(ImagingControlWidget& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QRectF PictureRect() const;
    void CentreViewOn(const QPointF& at);
    void StoreGeometry();

    ImagingControlWidget& area_;
};
