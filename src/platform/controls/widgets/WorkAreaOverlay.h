#pragma once

#include "platform/controls/ControlArray.h"
#include "platform/controls/LineControlModel.h"
#include "platform/controls/WorkFrameAreaModel.h"

#include <QRect>
#include <QRegion>
#include <QWidget>

#include <unordered_map>
#include <vector>

class QPainter;

// The layers the work area draws over its base image and below its field
// and vague-area elements: the guidelines and their selection marks, drawn
// from the two line arrays of the main window, and above them the drag
// frames: the frame of the drag-frame control (a band, or an outline with
// the inner rectangles of the dragged items) and the guideline frames. A
// mouse-transparent child of the work area's viewport that covers it. A
// change repaints only what changed: a line where it was and where it is
// now; a drag frame where it was and where it is, once for all the changes
// of one drag step.
class WorkAreaOverlay final : public QWidget {
    Q_OBJECT
public:
    WorkAreaOverlay(ControlArray<LineControlModel>& guidelines, ControlArray<LineControlModel>& marks,
                    WorkFrameAreaModel& frame, ControlArray<GuidelineWorkModel>& guideFrames,
                    QWidget* viewport);
    ~WorkAreaOverlay() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class LineLook { Guideline, SelectionMark };
    struct Watched {
        LineLook look;
        QRect painted;  // where the line was last drawn; empty while hidden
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
    static QRect Extent(const LineControlModel& line, LineLook look);

    void WatchGuideFrame(GuidelineWorkModel& element);
    void ForgetGuideFrame(GuidelineWorkModel& element);
    void FrameChanged(FrameMember member);
    void ScheduleFrameSync();
    void SyncFrames();
    static QRect GuideFrameExtent(const GuidelineWorkModel& element);
    static QRegion RepaintRegion(const FramePicture& picture);

    void DrawGuidelineLayer(QPainter& painter, const QRect& area) const;
    void DrawDragFrameLayer(QPainter& painter, const QRect& area) const;

    ControlArray<LineControlModel>& guidelines_;
    ControlArray<LineControlModel>& marks_;
    std::unordered_map<LineControlModel*, Watched> lines_;

    WorkFrameAreaModel& frame_;
    ControlArray<GuidelineWorkModel>& guideFrames_;
    FramePicture framePicture_;
    std::unordered_map<GuidelineWorkModel*, QRect> guideFramePictures_;  // empty while hidden
    bool frameSyncPending_ = false;
    bool innerFramesChanged_ = true;
};
