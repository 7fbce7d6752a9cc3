#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QPointer>

class ImagingControlModel;
class PanWindow;

// Shows the imaging control's picture at PaintZoom, scrolled to
// ImageDisplayLeft/ImageDisplayTop, with scroll bars as needed, the
// magnifier lens and the pan window. Keeps the model's client size and
// scroll-bar state up to date and raises its events. The user cannot scroll
// while AutoScroll is false. Field elements are children of viewport().
class ImagingControlWidget final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ImagingControlWidget(ImagingControlModel& model, QWidget* parent = nullptr);
    ~ImagingControlWidget() override;

    ImagingControlModel& Model() { return model_; }
    // Takes the model's picture and display members (after a program change).
    void SyncFromModel();
    // Shows the view scrolled so that the picture's top-left corner lies at
    // (left, top) in the client; used by the pan window.
    void ScrollTo(int left, int top);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBars();
    void UpdateClientState();
    void ScrollStarted();
    void ScrollEnded();
    void RaiseMouse(QMouseEvent* event, int which);
    void PaintMagnifier(QPainter& painter);
    void ApplyMousePointer();
    void SyncPanWindow();

    ImagingControlModel& model_;
    bool syncing_ = false;
    bool inScroll_ = false;
    bool sliderDown_ = false;
    QPoint pointer_{-1, -1};
    QPointer<PanWindow> panWindow_;
};
