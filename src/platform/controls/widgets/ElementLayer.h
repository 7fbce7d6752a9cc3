#pragma once

#include "platform/controls/ControlArray.h"
#include "platform/controls/LayoutFieldModel.h"
#include "platform/controls/widgets/FieldPictureCache.h"
#include "platform/system/ResolvedFonts.h"
#include "platform/controls/widgets/InputCodes.h"
#include "platform/controls/widgets/WorkAreaLayer.h"

#include <QHash>
#include <QImage>
#include <QRegion>

#include <memory>
#include <unordered_map>
#include <vector>

class ImagingControlModel;

// The layer of the work area that shows every field and vague-area element,
// between the guidelines and the drag frames. The elements stay headless
// models, one per element, with their members and events; this one widget
// draws the visible ones in z-order and turns the user's input into their
// events.
//
// Z-order: an element loaded later lies above those loaded before, and an
// element given the focus (`SetFocus`, which the field display calls on each
// field it shows as new, in ascending z-order) comes to the top. Selecting,
// hiding, showing or placing an element leaves the stacking alone.
//
// Placement: an element lies at its Left/Top/Width/Height (twips / 15) in the
// client, as placed for the work area's display offset of that moment; it
// keeps its place on the page when the page scrolls, so a scroll shifts the
// drawn elements with the page and a later re-placement for the new offset
// (ScrollField) repaints nothing.
//
// Input (what the main window's handlers receive):
// - A press goes to the topmost visible element whose rectangle holds the
//   pointer (one rule for every kind: lines and turned fields are hit in the
//   rectangle they are drawn in). That element raises MouseDownUserControl
//   with the pointer in element pixels (from the element's top-left corner),
//   gets the keyboard focus and keeps the mouse until every button is up:
//   the moves and the release raise its MouseMoveUserControl and
//   MouseUpUserControl wherever the pointer goes.
// - A move with no button down raises MouseMoveUserControl of the topmost
//   element under the pointer.
// - Where no element is hit, the input passes through to the work area (its
//   MouseDown, MouseMove, MouseUp in twips), and so do the moves and the
//   release of a press that began there.
// - After each event the cursor becomes the element's MousePointer; off the
//   elements it is the work area's.
// - Keys go to the element that has the keyboard focus (the last given it by
//   SetFocus or by a press), while the layer has the window's focus: the
//   arrow keys raise KeyDownCursor, Delete raises Delete, Shift and Ctrl
//   raise ChangeShift when pressed and released. Every other key, and every
//   key while that element is hidden or gone, goes on to the work area's
//   KeyDown.
//
// An image field's picture file is looked at (its size and change time)
// when the element is drawn anew (Redraw: opening, refreshing, zooming,
// editing), when it names another file, and when the window becomes active
// again (the file may have been changed in another program meanwhile); not
// when it is only moved or shown, as on every scroll step.
//
// Painting: only what is exposed. The look of a string or stamp is kept as
// a picture at the current zoom, drawn again only when a member it is drawn
// from changes, and shared by the elements that look alike; image fields
// share their pictures through the picture cache; lines, rectangles,
// circles and the vague area are drawn as shapes at each paint, so that
// their memory does not grow with the box they span. The selection frame
// and handles are drawn over the picture, never into it. A change repaints the element's old
// and new rectangle, once per turn of the event loop however many members
// changed; bringing elements to the front repaints them only when the
// stacking differs from the one drawn.
class ElementLayer final : public WorkAreaLayer {
    Q_OBJECT
public:
    ElementLayer(ControlArray<LayoutFieldModel>& fields, ControlArray<LayoutFieldModel>& vagueAreas,
                 const ImagingControlModel& workArea, QWidget* client);
    ~ElementLayer() override;

    // The topmost visible element whose rectangle holds the client point.
    LayoutFieldModel* ElementAt(QPoint client);
    // Where the element is drawn in the client; empty while it is hidden.
    QRect PlaceOf(const LayoutFieldModel& element);
    // The loaded elements, bottom first.
    std::vector<LayoutFieldModel*> ZOrder() const;
    // The element that receives the keys; null for none.
    LayoutFieldModel* FocusElement() const;

    void ClientScrolled(int dx, int dy) override;

    FieldPictureCache& Pictures() { return pictures_; }
    // How many element pictures were drawn (image fields not counted), and
    // the bytes the kept pictures hold (shared ones counted once each).
    int PicturesDrawn() const { return picturesDrawn_; }
    std::size_t PictureBytes() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Element;

    void Follow(ControlArray<LayoutFieldModel>& array);
    void Add(LayoutFieldModel& model);
    void Remove(LayoutFieldModel& model);
    void Noted(Element& element);
    void PostSync();
    void BroughtToFront(Element& element);
    void SyncPending();
    bool Sync(Element& element, std::vector<QRect>& repaint);
    FieldPictureCache::FileStamp PictureStamp(Element& element);
    void DropUnusedPictures();
    void RequestRepaint(const QRegion& region);
    QPoint PageOrigin() const;
    QRect ClientPlace(const Element& element) const;
    Element* TopmostAt(QPoint client);
    void Draw(QPainter& painter, Element& element, const QRect& place);
    void RouteMouse(QMouseEvent* event, Element& element, MouseKind kind);
    void ShowCursorOf(const Element* element);
    void FollowHover(const Element* hovered);
    Element* Find(const LayoutFieldModel* model) const;

    ControlArray<LayoutFieldModel>& fields_;
    ControlArray<LayoutFieldModel>& vagueAreas_;
    const ImagingControlModel& workArea_;
    std::unordered_map<const LayoutFieldModel*, std::unique_ptr<Element>> elements_;
    std::vector<Element*> stacking_;  // bottom first
    std::vector<Element*> pending_;   // changed since the last sync
    // The stacking as of the last sync, and the elements brought to the
    // front since: the program brings every element to the front in the
    // order they already lie in, which changes nothing on the screen.
    std::vector<Element*> syncedStacking_;
    std::vector<Element*> restacked_;
    bool syncPosted_ = false;
    QRegion unpainted_;  // asked for and not painted yet

    Element* focus_ = nullptr;
    Element* grab_ = nullptr;     // has the mouse until every button is up
    bool passingThrough_ = false;  // a press the work area took is held

    // The fonts the fields are drawn in, held while the layer lives.
    ResolvedFonts fonts_;
    FieldPictureCache pictures_;
    QHash<QString, QImage> sharedPictures_;  // by look and size
    int picturesDrawn_ = 0;
};
