#pragma once

#include "platform/controls/ControlArray.h"
#include "platform/controls/LineControlModel.h"
#include "platform/controls/WorkFrameAreaModel.h"
#include "platform/controls/widgets/ClientLayer.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>

#include <unordered_map>
#include <vector>

class ImagingControlModel;
class QPainter;
class QWidget;

// The two layers the work area draws from its line and drag-frame controls
// over its base image. Below the field and vague-area elements: the
// guidelines and their selection marks, drawn from the two line arrays of
// the main window. Above the elements, as the drag-frame controls are
// brought to the front when a drag starts: the frame of the drag-frame
// control (a band, or an outline with the inner rectangles of the dragged
// items) and the guideline frames. Each layer is a mouse-transparent child
// of the work area's client that covers it; the overlay, a child of the
// client too, owns them. A change repaints only what changed: a line where
// it was and where it is now; a drag frame where it was and where it is,
// once for all the changes of one drag step.
class WorkAreaOverlay final : public QObject {
    Q_OBJECT
public:
    WorkAreaOverlay(ControlArray<LineControlModel>& guidelines, ControlArray<LineControlModel>& marks,
                    WorkFrameAreaModel& frame, ControlArray<GuidelineWorkModel>& guideFrames,
                    QWidget* client);
    ~WorkAreaOverlay() override;

    // The guidelines then lie on the page: a scroll of the work area shifts
    // them with it and the program's placing them again for the new display
    // offset repaints nothing. Without it they stay where the program put
    // them in the client until it places them again.
    void FollowPage(const ImagingControlModel& workArea);

    ClientLayer* GuidelineLayer() const { return guidelineLayer_; }
    ClientLayer* DragFrameLayer() const { return dragFrameLayer_; }

private:
    enum class LineLook { Guideline, SelectionMark };
    struct Watched {
        LineLook look;
        // From the page's corner (the client's while the page is not
        // followed): the line as last placed, and as last drawn.
        QLine placed;
        bool shown = false;
        QLine drawn;
        std::int64_t rank = 0;
        QRect painted;  // where the line was last drawn; empty while hidden
        bool pending = false;
    };

    // The drag frame as last shown, in client pixels.
    struct FramePicture {
        bool shown = false;
        FrameKindCode kind = FrameKindCode::None;
        QRect box;
        std::vector<QRect> inner;  // from the box's top-left corner
        QRegion innerRegion;       // what to repaint for them, from the same corner
    };

    void Follow(ControlArray<LineControlModel>& array, LineLook look);
    void Watch(LineControlModel& line, LineLook look);
    void Forget(LineControlModel& line);
    void LineChanged(LineControlModel& line);
    void SyncLines();
    QPoint PageOrigin() const;
    static QLine LineOf(const LineControlModel& line);
    static QRect Extent(const QLine& line, LineLook look);
    void RepaintGuidelines(const QRegion& region);
    QRegion GuidelinesShown() const;

    void WatchGuideFrame(GuidelineWorkModel& element);
    void ForgetGuideFrame(GuidelineWorkModel& element);
    void FrameChanged(FrameMember member);
    void ScheduleFrameSync();
    void SyncFrames();
    static QRect GuideFrameExtent(const GuidelineWorkModel& element);
    static QRegion RepaintRegion(const FramePicture& picture);
    void RepaintDragFrames(const QRegion& region);
    QRegion DragFramesShown() const;

    void DrawGuidelineLayer(QPainter& painter, const QRect& area);
    void DrawDragFrameLayer(QPainter& painter, const QRect& area) const;

    QPointer<ClientLayer> guidelineLayer_;
    QPointer<ClientLayer> dragFrameLayer_;

    ControlArray<LineControlModel>& guidelines_;
    ControlArray<LineControlModel>& marks_;
    std::unordered_map<LineControlModel*, Watched> lines_;
    const ImagingControlModel* page_ = nullptr;
    bool linesSyncPosted_ = false;

    WorkFrameAreaModel& frame_;
    ControlArray<GuidelineWorkModel>& guideFrames_;
    FramePicture framePicture_;
    std::unordered_map<GuidelineWorkModel*, QRect> guideFramePictures_;  // empty while hidden
    bool frameSyncPending_ = false;
    bool innerFramesChanged_ = true;
};
