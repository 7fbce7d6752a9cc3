#pragma once

#include "platform/controls/widgets/DisplayedPicture.h"
#include "platform/controls/widgets/InputCodes.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QPointer>

#include <optional>

class ClientLayer;
class QTimer;
class ImagingControlModel;
class PanWindow;

// Shows the imaging control's picture at PaintZoom, scrolled to
// ImageDisplayLeft/ImageDisplayTop, on a grey surround, with scroll bars as
// needed, the magnifier lens and the pan window. Keeps the model's client
// size and scroll-bar state up to date and raises its events. The user
// cannot scroll while AutoScroll is false.
//
// The lens lies in a layer of its own in front of every other layer of the
// client (the element layer, the drag frames) and follows the pointer over
// the client and over the elements.
//
// The model's mouse capture takes no hold of the pointer: over the client
// the moves come by mouse tracking, and while the capture is set the move
// that takes the pointer off the client (onto a scroll bar, another window
// or another program) is raised from the client's leave event. So the
// pointer stays free for every other window, modal ones included. As on the
// platform the program was made for, the capture ends when the window is
// disabled, deactivated or blocked by a modal window.
//
// Painting stays cheap however large the page: the reduced picture is made
// once per picture, zoom and quality; a paint draws only the exposed
// region; a scroll step shifts what is already drawn and paints the strip
// it uncovers, and each layer repaints only what it shows; a magnifier move
// repaints the old and the new lens. Children of viewport() are never moved
// by a scroll; the element layer draws the elements moved with the page.
class ImagingControlWidget final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ImagingControlWidget(ImagingControlModel& model, QWidget* parent = nullptr);
    ~ImagingControlWidget() override;

    ImagingControlModel& Model() { return model_; }
    // Takes the model's picture and display members (after a program change)
    // and shows what changed: a new picture, zoom or scaling repaints the
    // whole client; a new display offset shifts what is drawn and paints the
    // strip it uncovers; with nothing changed nothing is painted, and the
    // program is told of the paint as if it had been done.
    void SyncFromModel();
    // Shows the view scrolled so that the picture's top-left corner lies at
    // (left, top) in the client; used by the pan window.
    void ScrollTo(int left, int top);
    // The reduced copy of the picture the client is painted from.
    const DisplayedPicture& ShownCopy() const { return displayed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // What the client's pixels are drawn from.
    struct ViewState {
        qint64 picture = 0;  // the pixels' key; 0 for none
        std::int32_t bitmap = 0;
        double zoom = 0;
        std::int32_t quality = 0;
        QSize size;
        QPoint offset;
        bool SamePicture(const ViewState& o) const {
            return picture == o.picture && bitmap == o.bitmap && zoom == o.zoom && quality == o.quality &&
                   size == o.size;
        }
    };
    ViewState CurrentView() const;
    // Brings the client up to the model's view; false when nothing changed.
    bool ShowModelView();
    void PostPaintNotification();
    void UpdateScrollBars();
    void UpdateClientState();
    void ScrollStarted();
    void ScrollEnded();
    void EndScrollAfterPaint();
    void EndScrollIfDue(bool evenBeforePaint);
    void ShiftView(int dx, int dy);
    void RaiseMouse(QMouseEvent* event, MouseKind which);
    // The pointer has left the client: the capture's move off it.
    void RaiseMoveOffClient();
    // Watches the window for a modal window that blocks it and for its
    // deactivation, which end the capture.
    void WatchWindow();
    QSize ShownSize() const;
    QRect PictureRect() const;
    void PaintPicture(QPainter& painter, const QRegion& exposed);
    std::optional<QRect> LensBounds() const;
    void MoveLens(std::optional<QPoint> to);
    void RepaintLens();
    void PaintMagnifier(QPainter& painter) const;
    void ApplyMousePointer();
    void SyncPanWindow();

    ImagingControlModel& model_;
    DisplayedPicture displayed_;
    bool syncing_ = false;
    bool inScroll_ = false;
    bool sliderDown_ = false;
    // The end of a scroll is told after the paint that shows it.
    bool paintDue_ = false;
    bool endScrollDue_ = false;
    bool notificationPosted_ = false;
    // Ends a scroll whose paint does not come, this long after its latest step.
    QTimer* paintWait_ = nullptr;
    ViewState shown_;  // what the client shows or is about to show
    std::optional<QPoint> pointer_;  // over the client; the lens follows it
    QPointer<ClientLayer> lensLayer_;
    QRect lensShown_;  // where the lens was last asked to show; empty for none
    QPointer<PanWindow> panWindow_;
    QPointer<QWidget> watchedWindow_;
};
