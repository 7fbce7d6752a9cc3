#pragma once

#include "platform/controls/ControlArray.h"
#include "platform/controls/LineControlModel.h"

#include <QRect>
#include <QWidget>

#include <unordered_map>

class QPainter;

// The layers the work area draws over its base image and below its field
// and vague-area elements: the guidelines and their selection marks, drawn
// from the two line arrays of the main window. A mouse-transparent child of
// the work area's viewport that covers it; a change of a line repaints only
// where the line was and where it is now. Further layers (the drag frames)
// join as further draw methods of this class.
class WorkAreaOverlay final : public QWidget {
    Q_OBJECT
public:
    WorkAreaOverlay(ControlArray<LineControlModel>& guidelines, ControlArray<LineControlModel>& marks,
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

    void Follow(ControlArray<LineControlModel>& array, LineLook look);
    void Watch(LineControlModel& line, LineLook look);
    void Forget(LineControlModel& line);
    void LineChanged(LineControlModel& line);
    static QRect Extent(const LineControlModel& line, LineLook look);

    void DrawGuidelineLayer(QPainter& painter, const QRect& area) const;

    ControlArray<LineControlModel>& guidelines_;
    ControlArray<LineControlModel>& marks_;
    std::unordered_map<LineControlModel*, Watched> lines_;
};
