#include "platform/controls/widgets/WorkAreaOverlay.h"

#include "platform/controls/ImagingControlModel.h"
#include "platform/controls/Twips.h"

#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Our look of the guidelines: a thin dashed blue line, and under it, while
// the guideline is selected, a broad orange band that stands out on white
// paper and on black print alike.
const QColor kGuidelineColor(0, 110, 230);
constexpr int kGuidelineWidth = 1;
const QColor kMarkColor(255, 125, 0, 190);
constexpr int kMarkWidth = 5;

QPen PenFor(bool mark) {
    if (mark) return QPen(kMarkColor, kMarkWidth, Qt::SolidLine, Qt::FlatCap);
    QPen pen(kGuidelineColor, kGuidelineWidth, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({4, 3});
    return pen;
}

// Our look of the drag frames: one-pixel black dashes on a white line,
// which show on any paper; the box around the dragged items in a sparser
// dash than their own outlines.
const QPen kFrameUnderPen(Qt::white, 1, Qt::SolidLine, Qt::FlatCap);

QPen FrameDashPen(qreal dash, qreal gap) {
    QPen pen(Qt::black, 1, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({dash, gap});
    return pen;
}

// A frame rectangle in client pixels, at least one pixel each way, so that
// a frame of no width still shows as a line.
QRect FrameRectPixels(int left, int top, int width, int height) {
    return QRect(left, top, std::max(width, 1), std::max(height, 1));
}

// The one-pixel strips of a rectangle's outline.
void AddOutlineStrips(const QRect& r, std::vector<QRect>& strips) {
    strips.emplace_back(r.left(), r.top(), r.width(), 1);
    strips.emplace_back(r.left(), r.bottom(), r.width(), 1);
    strips.emplace_back(r.left(), r.top(), 1, r.height());
    strips.emplace_back(r.right(), r.top(), 1, r.height());
}

// A frame with up to this many items repaints their outlines; one with
// more repaints the rectangle that holds them: a region of hundreds of thin
// strips costs far more to repaint (every layer clipped to it) than the
// area it covers.
constexpr std::size_t kOutlinedItems = 8;

// What must be repainted where the items' rectangles are drawn.
QRegion ItemsRegion(const std::vector<QRect>& items) {
    if (items.size() > kOutlinedItems) {
        QRect holder;
        for (const QRect& r : items) holder |= r;
        return QRegion(holder);
    }
    std::vector<QRect> strips;
    for (const QRect& r : items) AddOutlineStrips(r, strips);
    QRegion region;
    for (const QRect& r : strips) region += r;
    return region;
}

void DrawOutline(QPainter& painter, const QRect& r, const QPen& dashes) {
    const QLine edges[] = {QLine(r.topLeft(), r.topRight()), QLine(r.bottomLeft(), r.bottomRight()),
                           QLine(r.topLeft(), r.bottomLeft()), QLine(r.topRight(), r.bottomRight())};
    painter.setPen(kFrameUnderPen);
    painter.drawLines(edges, 4);
    painter.setPen(dashes);
    painter.drawLines(edges, 4);
}

}  // namespace

WorkAreaOverlay::WorkAreaOverlay(ControlArray<LineControlModel>& guidelines, ControlArray<LineControlModel>& marks,
                                 WorkFrameAreaModel& frame, ControlArray<GuidelineWorkModel>& guideFrames,
                                 QWidget* client)
    : QObject(client), guidelines_(guidelines), marks_(marks), frame_(frame), guideFrames_(guideFrames) {
    guidelineLayer_ = new ClientLayer(
        client, ClientLayer::Level::UnderElements,
        [this](QPainter& painter, const QRect& area) { DrawGuidelineLayer(painter, area); },
        [this] { return GuidelinesShown(); });
    dragFrameLayer_ = new ClientLayer(
        client, ClientLayer::Level::DragFrames,
        [this](QPainter& painter, const QRect& area) { DrawDragFrameLayer(painter, area); },
        [this] { return DragFramesShown(); });
    Follow(guidelines_, LineLook::Guideline);
    Follow(marks_, LineLook::SelectionMark);
    frame_.changed = [this](FrameMember member) { FrameChanged(member); };
    guideFrames_.ForEachLoaded([this](GuidelineWorkModel& e) { WatchGuideFrame(e); });
    guideFrames_.elementLoaded = [this](GuidelineWorkModel& e) { WatchGuideFrame(e); };
    guideFrames_.elementUnloading = [this](GuidelineWorkModel& e) { ForgetGuideFrame(e); };
    SyncFrames();
}

WorkAreaOverlay::~WorkAreaOverlay() {
    guidelines_.elementLoaded = nullptr;
    guidelines_.elementUnloading = nullptr;
    marks_.elementLoaded = nullptr;
    marks_.elementUnloading = nullptr;
    for (auto& [line, watched] : lines_) line->viewChanged = nullptr;
    frame_.changed = nullptr;
    guideFrames_.elementLoaded = nullptr;
    guideFrames_.elementUnloading = nullptr;
    for (auto& [element, painted] : guideFramePictures_) element->changed = nullptr;
    // The layers draw from this overlay's pictures.
    delete guidelineLayer_.data();
    delete dragFrameLayer_.data();
}

void WorkAreaOverlay::Follow(ControlArray<LineControlModel>& array, LineLook look) {
    array.ForEachLoaded([this, look](LineControlModel& line) { Watch(line, look); });
    array.elementLoaded = [this, look](LineControlModel& line) { Watch(line, look); };
    array.elementUnloading = [this](LineControlModel& line) { Forget(line); };
}

void WorkAreaOverlay::FollowPage(const ImagingControlModel& workArea) {
    SyncLines();
    const QPoint before = PageOrigin();
    page_ = &workArea;
    const QPoint shift = before - PageOrigin();
    for (auto& [line, watched] : lines_) {
        watched.placed.translate(shift);
        watched.drawn.translate(shift);
        watched.painted.translate(shift);
    }
    if (guidelineLayer_) guidelineLayer_->SetMovesWithPage(true);
}

QPoint WorkAreaOverlay::PageOrigin() const {
    if (!page_) return {};
    return QPoint(static_cast<int>(std::lround(page_->ImageDisplayLeft)),
                  static_cast<int>(std::lround(page_->ImageDisplayTop)));
}

void WorkAreaOverlay::Watch(LineControlModel& line, LineLook look) {
    lines_[&line] = Watched{look, {}, false, {}, 0, {}, false};
    line.viewChanged = [this, &line] { LineChanged(line); };
    LineChanged(line);
}

void WorkAreaOverlay::Forget(LineControlModel& line) {
    const auto it = lines_.find(&line);
    if (it == lines_.end()) return;
    RepaintGuidelines(it->second.painted.translated(PageOrigin()));
    line.viewChanged = nullptr;
    lines_.erase(it);
}

// The line's place is taken now, for the display offset it was placed for;
// what to repaint is found once the changes of this turn are done, so that
// hiding, placing and showing a line again at the same place on the page
// (as every scroll does) repaints nothing.
void WorkAreaOverlay::LineChanged(LineControlModel& line) {
    const auto it = lines_.find(&line);
    if (it == lines_.end()) return;
    const QPoint origin = PageOrigin();
    it->second.placed = LineOf(line).translated(-origin);
    it->second.pending = true;
    if (!linesSyncPosted_) {
        linesSyncPosted_ = true;
        QMetaObject::invokeMethod(this, &WorkAreaOverlay::SyncLines, Qt::QueuedConnection);
    }
}

void WorkAreaOverlay::SyncLines() {
    linesSyncPosted_ = false;
    const QPoint origin = PageOrigin();
    QRegion repaint;
    for (auto& [line, w] : lines_) {
        if (!w.pending) continue;
        w.pending = false;
        const bool shown = line->Visible();
        if (shown == w.shown && (!shown || (w.placed == w.drawn && line->StackRank() == w.rank))) continue;
        // Repainted also in place: a change of stacking changes no extent.
        repaint += w.painted.translated(origin);
        w.shown = shown;
        w.drawn = w.placed;
        w.rank = line->StackRank();
        w.painted = shown ? Extent(w.drawn, w.look) : QRect();
        repaint += w.painted.translated(origin);
    }
    RepaintGuidelines(repaint);
}

QLine WorkAreaOverlay::LineOf(const LineControlModel& line) {
    return QLine(WholePixelsX(line.X1), WholePixelsY(line.Y1),
                 WholePixelsX(line.X2), WholePixelsY(line.Y2));
}

QRect WorkAreaOverlay::Extent(const QLine& line, LineLook look) {
    const int reach = (look == LineLook::SelectionMark ? kMarkWidth : kGuidelineWidth) / 2 + 1;
    return QRect(QPoint(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                 QPoint(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2())))
        .adjusted(-reach, -reach, reach, reach);
}

void WorkAreaOverlay::RepaintGuidelines(const QRegion& region) {
    if (guidelineLayer_) guidelineLayer_->Repaint(region);
}

void WorkAreaOverlay::RepaintDragFrames(const QRegion& region) {
    if (dragFrameLayer_) dragFrameLayer_->Repaint(region);
}

QRegion WorkAreaOverlay::GuidelinesShown() const {
    QRegion shown;
    for (const auto& [line, watched] : lines_) shown += watched.painted;
    return shown.translated(PageOrigin());
}

void WorkAreaOverlay::DrawGuidelineLayer(QPainter& painter, const QRect& area) {
    // A paint asked for from outside (a grab) shows the latest state.
    SyncLines();
    const QPoint origin = PageOrigin();
    const QRect onPage = area.translated(-origin);
    // Every shown line that reaches the area, back to front.
    std::vector<const Watched*> items;
    for (const auto& [line, watched] : lines_) {
        if (watched.shown && watched.painted.intersects(onPage)) items.push_back(&watched);
    }
    std::sort(items.begin(), items.end(), [](const Watched* a, const Watched* b) { return a->rank < b->rank; });
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Watched* item : items) {
        QPen pen = PenFor(item->look == LineLook::SelectionMark);
        QLine line = item->drawn.translated(origin);
        // Only the part inside the painted area is drawn, its dashes started
        // where they stand on the whole line, so a strip painted after a
        // scroll continues the dashes the shifted pixels already show.
        const QRect within = area.adjusted(-1, -1, 1, 1);
        if (line.y1() == line.y2()) {
            const int from = std::max(std::min(line.x1(), line.x2()), within.left());
            const int to = std::min(std::max(line.x1(), line.x2()), within.right());
            if (from > to) continue;
            pen.setDashOffset(from - std::min(line.x1(), line.x2()));
            line = QLine(from, line.y1(), to, line.y1());
        } else if (line.x1() == line.x2()) {
            const int from = std::max(std::min(line.y1(), line.y2()), within.top());
            const int to = std::min(std::max(line.y1(), line.y2()), within.bottom());
            if (from > to) continue;
            pen.setDashOffset(from - std::min(line.y1(), line.y2()));
            line = QLine(line.x1(), from, line.x1(), to);
        }
        painter.setPen(pen);
        painter.drawLine(line);
    }
}

void WorkAreaOverlay::WatchGuideFrame(GuidelineWorkModel& element) {
    guideFramePictures_[&element] = QRect();
    element.changed = [this](FrameMember member) { FrameChanged(member); };
    ScheduleFrameSync();
}

void WorkAreaOverlay::ForgetGuideFrame(GuidelineWorkModel& element) {
    const auto it = guideFramePictures_.find(&element);
    if (it == guideFramePictures_.end()) return;
    RepaintDragFrames(it->second);
    element.changed = nullptr;
    guideFramePictures_.erase(it);
}

void WorkAreaOverlay::FrameChanged(FrameMember member) {
    if (member == FrameMember::InnerFrames || member == FrameMember::ClearFrame) innerFramesChanged_ = true;
    ScheduleFrameSync();
}

// A drag step puts several members one after the other; the frames are
// taken over once, when the step is done.
void WorkAreaOverlay::ScheduleFrameSync() {
    if (frameSyncPending_) return;
    frameSyncPending_ = true;
    QMetaObject::invokeMethod(this, [this] { SyncFrames(); }, Qt::QueuedConnection);
}

void WorkAreaOverlay::SyncFrames() {
    frameSyncPending_ = false;
    QRegion dirty = RepaintRegion(framePicture_);

    FramePicture next;
    next.shown = frame_.Visible();
    next.kind = frame_.FrameKind();
    next.box = FrameRectPixels(WholePixelsX(frame_.Left()), WholePixelsY(frame_.Top()),
                               WholePixelsX(frame_.Width()), WholePixelsY(frame_.Height()));
    if (innerFramesChanged_) {
        next.inner.reserve(frame_.InnerFrames().size());
        for (const FrameRect& r : frame_.InnerFrames()) {
            next.inner.push_back(FrameRectPixels(r.OffsetX, r.OffsetY, r.RectWidth, r.RectHeight));
        }
        next.innerRegion = ItemsRegion(next.inner);
        innerFramesChanged_ = false;
    } else {
        next.inner = std::move(framePicture_.inner);
        next.innerRegion = std::move(framePicture_.innerRegion);
    }
    framePicture_ = std::move(next);
    dirty += RepaintRegion(framePicture_);

    for (auto& [element, painted] : guideFramePictures_) {
        const QRect now = element->Visible() ? GuideFrameExtent(*element) : QRect();
        if (now == painted) continue;
        dirty += painted;
        dirty += now;
        painted = now;
    }
    RepaintDragFrames(dirty);
}

QRect WorkAreaOverlay::GuideFrameExtent(const GuidelineWorkModel& element) {
    const int left = WholePixelsX(element.Left());
    const int top = WholePixelsY(element.Top());
    if (element.Direction() == GuideLineDirection::Vertical) {
        return FrameRectPixels(left, top, 1, WholePixelsY(element.Height()));
    }
    return FrameRectPixels(left, top, WholePixelsX(element.Width()), 1);
}

QRegion WorkAreaOverlay::RepaintRegion(const FramePicture& picture) {
    if (!picture.shown) return QRegion();
    QRegion region = ItemsRegion({picture.box});
    if (picture.kind == FrameKindCode::Outline) region += picture.innerRegion.translated(picture.box.topLeft());
    return region;
}

QRegion WorkAreaOverlay::DragFramesShown() const {
    QRegion shown = RepaintRegion(framePicture_);
    for (const auto& [element, painted] : guideFramePictures_) shown += painted;
    return shown;
}

void WorkAreaOverlay::DrawDragFrameLayer(QPainter& painter, const QRect& area) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPen lineDashes = FrameDashPen(3, 3);
    for (const auto& [element, painted] : guideFramePictures_) {
        if (painted.isEmpty() || !painted.intersects(area)) continue;
        const QLine line(painted.topLeft(), painted.bottomRight());
        painter.setPen(kFrameUnderPen);
        painter.drawLine(line);
        painter.setPen(lineDashes);
        painter.drawLine(line);
    }
    const FramePicture& f = framePicture_;
    if (!f.shown) return;
    if (f.kind == FrameKindCode::Outline) {
        const QPen itemDashes = FrameDashPen(3, 2);
        for (const QRect& r : f.inner) {
            const QRect placed = r.translated(f.box.topLeft());
            if (placed.intersects(area)) DrawOutline(painter, placed, itemDashes);
        }
        DrawOutline(painter, f.box, FrameDashPen(1, 3));
    } else {
        DrawOutline(painter, f.box, FrameDashPen(3, 3));
    }
}
