#include "platform/controls/widgets/FieldPainter.h"

#include "platform/controls/LayoutFieldModel.h"
#include "platform/controls/widgets/ColorValue.h"
#include "platform/system/ResolvedFonts.h"

#include <QByteArray>
#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPaintDevice>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <utility>
#include <cmath>

namespace {

const QColor kHandleRim(0x20, 0x20, 0x20);

QRectF ShowRect(const FieldElementLayout& layout) {
    return QRectF(layout.margin.Left, layout.margin.Top, layout.show.Width, layout.show.Height);
}

QPen OutlinePen(const LayoutFieldModel& e) {
    QPen pen(ColorFromValue(e.LineColor), e.LinePenWidth());
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The rectangle inset by half the pen, so that the stroke stays inside.
// With a whole-pixel pen on a whole-pixel rectangle the stroke covers whole
// pixels: thin outlines stay crisp at any zoom.
QRectF Inset(const QRectF& r, double penWidth) {
    const double h = penWidth / 2.0;
    return r.adjusted(h, h, -h, -h);
}

// A stroke width in whole pixels, at least one.
double WholePen(double width) {
    return std::max(1.0, std::nearbyint(width));
}

// Where the centre of a stroke of a whole-pixel width along the pixel edge
// `at` lies so that it covers whole pixels: an odd width is centred on a
// pixel, an even one on a pixel edge.
double SnapStroke(double at, double penWidth) {
    const bool odd = static_cast<long long>(penWidth) % 2 == 1;
    return std::floor(at) + (odd ? 0.5 : 0.0);
}

// A point moved onto the rasterizer's grid of 1/64 pixel. Lines and circles
// are drawn at each paint wherever the element lies on the screen; drawn
// from points on that grid they come out the same at every whole-pixel
// place and under every clip, so that a strip painted after a scroll
// matches the pixels the scroll moved.
QPointF OnGrid(const QPointF& point) {
    return QPointF(std::round(point.x() * 64.0) / 64.0, std::round(point.y() * 64.0) / 64.0);
}

// Whether the painter draws the element's pixels as they are, on a widget
// or a picture (the work area and the pictures it keeps, moved by whole
// pixels at most), where the lines and circles are filled as shapes on the
// grid. A printer, or a scaled painter (the engines' printed and previewed
// pages), strokes them as Qt strokes them: a printer or a PDF viewer draws a
// thin stroke at least a dot wide, where a thin filled shape comes out pale.
bool OnScreen(const QPainter& p) {
    const QPaintDevice* device = p.device();
    const int type = device != nullptr ? device->devType() : 0;
    const bool raster = type == QInternal::Widget || type == QInternal::Image || type == QInternal::Pixmap;
    return raster && p.transform().type() <= QTransform::TxTranslate;
}

// A filled polygon (no pen) with its corners on the grid.
void FillPolygonOnGrid(QPainter& p, QPolygonF polygon, const QColor& color) {
    for (QPointF& point : polygon) point = OnGrid(point);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(polygon);
}

// The part of the convex polygon `polygon` between `low` and `high` on the
// x axis (`alongX`) or the y axis, its new corners on the grid.
QPolygonF Slab(const QPolygonF& polygon, double low, double high, bool alongX) {
    const auto at = [alongX](const QPointF& q) { return alongX ? q.x() : q.y(); };
    QPolygonF part = polygon;
    for (const auto& [edge, keepAbove] : {std::pair{low, true}, std::pair{high, false}}) {
        const QPolygonF in = part;
        part.clear();
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QPointF& a = in[i];
            const QPointF& b = in[(i + 1) % in.size()];
            const bool aIn = keepAbove ? at(a) >= edge : at(a) <= edge;
            const bool bIn = keepAbove ? at(b) >= edge : at(b) <= edge;
            if (aIn) part << a;
            if (aIn != bIn) {
                const double t = (edge - at(a)) / (at(b) - at(a));
                const QPointF cut = OnGrid(a + (b - a) * t);
                part << (alongX ? QPointF(edge, cut.y()) : QPointF(cut.x(), edge));
            }
        }
    }
    return part;
}

// Fills the convex polygon `polygon` with its corners on the grid, in pieces
// cut every 128 pixels across its longer axis, only those the painter's
// clip reaches: a page-long line painted in a scroll strip costs the
// strip's share of it, not the rasterizing of its whole length. The cuts
// lie on pixel edges, so every pixel is inked by one piece alone.
void FillInPieces(QPainter& p, QPolygonF polygon, const QColor& color) {
    constexpr int kPiece = 128;
    for (QPointF& point : polygon) point = OnGrid(point);
    const QRectF box = polygon.boundingRect();
    const bool alongX = box.width() >= box.height();
    const QRectF clip = p.hasClipping() ? p.clipBoundingRect() : box;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double from = alongX ? box.left() : box.top(), to = alongX ? box.right() : box.bottom();
    if (to - from <= kPiece) {
        if (clip.intersects(box)) p.drawPolygon(polygon);
        return;
    }
    for (double low = std::floor(from / kPiece) * kPiece; low < to; low += kPiece) {
        const QRectF slab = alongX ? QRectF(low, box.top(), kPiece, box.height())
                                   : QRectF(box.left(), low, box.width(), kPiece);
        if (!clip.intersects(slab)) continue;
        const QPolygonF part = Slab(polygon, low, low + kPiece, alongX);
        if (part.size() >= 3) p.drawPolygon(part);
    }
}

// Turns the painter so that an unturned box of the field's own width and
// height can be drawn; returns that box. 90 degrees turn the text to run
// upwards.
QRectF TurnFor(QPainter& p, const QRectF& show, std::int16_t angle) {
    switch (angle) {
        case 90:
            p.translate(show.left(), show.bottom());
            p.rotate(-90);
            return QRectF(0, 0, show.height(), show.width());
        case 180:
            p.translate(show.right(), show.bottom());
            p.rotate(180);
            return QRectF(0, 0, show.width(), show.height());
        case 270:
            p.translate(show.right(), show.top());
            p.rotate(90);
            return QRectF(0, 0, show.height(), show.width());
        default: return show;
    }
}

void PaintString(QPainter& p, const LayoutFieldModel& e, const QRectF& show, ResolvedFonts& fonts) {
    if (e.BackStyle == 1) p.fillRect(show, ColorFromValue(e.BackColor));
    p.save();
    p.setClipRect(show);
    const QRectF box = TurnFor(p, show, e.RotationAngle);
    p.setFont(DrawingFont(fonts, e.FontName, e.FontSize * e.Zoom / 100.0, e.FontBold, e.FontItalic));
    p.setPen(ColorFromValue(e.ForeColor));
    const Qt::Alignment horizontal = e.TextAlign == 1 ? Qt::AlignHCenter
                                     : e.TextAlign == 2 ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    p.drawText(box, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, e.DispString);
    p.restore();
    if (e.FieldFrame) {
        const QPen pen = OutlinePen(e);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(Inset(show, pen.widthF()));
    }
}

void PaintImage(QPainter& p, const LayoutFieldModel& e, const QRectF& show, const QImage* picture) {
    p.save();
    p.setClipRect(show);
    if (!picture || picture->isNull()) {
        // The picture file cannot be read: a grey box with a cross.
        p.fillRect(show, QColor(0xE0, 0xE0, 0xE0));
        p.setPen(QPen(Qt::darkGray, 1));
        p.drawLine(show.topLeft(), show.bottomRight());
        p.drawLine(show.bottomLeft(), show.topRight());
        p.restore();
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = TurnFor(p, show, e.RotationAngle);
    QRectF target = box;
    const QSizeF natural(picture->width(), picture->height());
    if (e.FitMode == 0) {
        // Fixed ratio: as large as fits, centred.
        const QSizeF scaled = natural.scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    } else if (e.FitMode == 1) {
        // Same size: the picture at its own resolution and the zoom.
        const double dpmX = picture->dotsPerMeterX() > 0 ? picture->dotsPerMeterX() : 3780.0;
        const double dpmY = picture->dotsPerMeterY() > 0 ? picture->dotsPerMeterY() : 3780.0;
        const double k = 96.0 / 0.0254 * e.Zoom / 100.0;
        target = QRectF(box.topLeft(), QSizeF(natural.width() * k / dpmX, natural.height() * k / dpmY));
    }
    p.drawImage(target, *picture);
    p.restore();
}

// A filled arrow head from the middle of its base to its tip.
void PaintArrowHead(QPainter& p, const QPointF& tip, const QPointF& base, double halfWidth, const QColor& color) {
    const QLineF axis(base, tip);
    if (axis.length() <= 0) return;
    const QPointF across = QPointF(-axis.dy(), axis.dx()) / axis.length() * halfWidth;
    FillPolygonOnGrid(p, QPolygonF({tip, base + across, base - across}), color);
}

void PaintLine(QPainter& p, const LayoutFieldModel& e) {
    const FieldElementLayout& l = e.Layout();
    const QColor color = ColorFromValue(e.LineColor);
    const double width = e.LinePenWidth();
    QPointF start(l.startX, l.startY), end(l.endX, l.endY);
    // A horizontal or vertical line covers whole pixel rows or columns.
    if (l.startY == l.endY) start.ry() = end.ry() = SnapStroke(l.startY, width);
    if (l.startX == l.endX) start.rx() = end.rx() = SnapStroke(l.startX, width);

    const bool atStart = e.ArrowType == 1 || e.ArrowType == 3;
    const bool atEnd = e.ArrowType == 2 || e.ArrowType == 3;
    const QLineF whole(start, end);
    const double length = whole.length();
    // The heads share a line too short for them.
    const int heads = (atStart ? 1 : 0) + (atEnd ? 1 : 0);
    const double fit = heads > 0 && length > 0 ? std::min(1.0, length / (heads * e.ArrowLength())) : 1.0;
    const double headLength = e.ArrowLength() * fit;
    const double halfWidth = e.ArrowHalfWidth() * fit;
    const QPointF along = length > 0 ? (end - start) / length : QPointF();
    // The line ends at each head's base (reaching half a pixel into it, so
    // that no seam shows), not in its tip.
    const double tuck = std::min(0.5, headLength);
    const QPointF lineStart = atStart ? start + along * (headLength - tuck) : start;
    const QPointF lineEnd = atEnd ? end - along * (headLength - tuck) : end;
    if (QPointF::dotProduct(lineEnd - lineStart, along) > 0) {
        if (!OnScreen(p)) {
            QPen pen(color, width);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(lineStart, lineEnd);
        } else if (width > 1) {
            // A wide stroke filled as its outline: Qt's stroke of a wide
            // line varies with the clip by a few levels along its edges.
            const QPointF half = QPointF(-along.y(), along.x()) * (width / 2);
            FillInPieces(p, QPolygonF({lineStart + half, lineEnd + half, lineEnd - half, lineStart - half}), color);
        } else {
            // A one-pixel line as Qt's one-pixel stroke inks it, a pixel
            // across its steeper axis, but filled: that stroke varies with
            // the clip where a clip cuts it.
            const QPointF half = std::abs(along.x()) >= std::abs(along.y()) ? QPointF(0, 0.5) : QPointF(0.5, 0);
            FillInPieces(p, QPolygonF({lineStart + half, lineEnd + half, lineEnd - half, lineStart - half}), color);
        }
    }
    if (atStart) PaintArrowHead(p, start, start + along * headLength, halfWidth, color);
    if (atEnd) PaintArrowHead(p, end, end - along * headLength, halfWidth, color);
}

// Appends the cubic curve from `a` to `d` as straight sides on the grid,
// divided as Qt's one-pixel stroke divides a curve (until both control
// points lie within a quarter of the chord's length of it), but here,
// where the element lies, instead of where it lies on the screen.
void AddCubicOnGrid(QPolygonF& out, QPointF a, QPointF b, QPointF c, QPointF d, int depth) {
    const QPointF chord = d - a;
    const double room = 0.25 * (std::abs(chord.x()) + std::abs(chord.y()));
    const auto off = [&](const QPointF& q) {
        return std::abs(chord.x() * (a.y() - q.y()) - chord.y() * (a.x() - q.x())) >= room;
    };
    if (depth > 0 && (off(c) || off(b))) {
        const QPointF ab = (a + b) / 2, bc = (b + c) / 2, cd = (c + d) / 2;
        const QPointF abc = (ab + bc) / 2, bcd = (bc + cd) / 2, middle = (abc + bcd) / 2;
        AddCubicOnGrid(out, a, ab, abc, middle, depth - 1);
        AddCubicOnGrid(out, middle, bcd, cd, d, depth - 1);
        return;
    }
    out << OnGrid(d);
}

// The first figure of `path` (lines and cubic curves) as a polyline on the
// grid.
QPolygonF PolylineOnGrid(const QPainterPath& path) {
    QPolygonF out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (!out.isEmpty()) break;
            out << OnGrid(e);
        } else if (e.isLineTo()) {
            out << OnGrid(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            AddCubicOnGrid(out, out.last(), path.elementAt(i), path.elementAt(i + 1), path.elementAt(i + 2), 16);
            i += 2;
        }
    }
    return out;
}

// The ink of a one-pixel stroke along the closed polyline `line`, as a
// ring to fill: a pixel across the steeper axis at each corner, as Qt's
// one-pixel stroke inks a line, its corners on the grid.
QPainterPath HairlineRing(const QPolygonF& line) {
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    const qsizetype corners = line.size() > 1 && line.first() == line.last() ? line.size() - 1 : line.size();
    if (corners < 3) return ring;
    QPolygonF outer, inner;
    for (qsizetype i = 0; i < corners; ++i) {
        const QPointF along = line[(i + 1) % corners] - line[(i + corners - 1) % corners];
        const double length = std::hypot(along.x(), along.y());
        if (length <= 0) continue;
        const QPointF normal(-along.y() / length, along.x() / length);
        const QPointF half = normal * (std::max(std::abs(normal.x()), std::abs(normal.y())) / 2);
        outer << OnGrid(line[i] + half);
        inner << OnGrid(line[i] - half);
    }
    ring.addPolygon(outer);
    ring.closeSubpath();
    ring.addPolygon(inner);
    ring.closeSubpath();
    return ring;
}

// A filled outline as polygons on the grid, its curves divided as Qt
// divides a filled curve (to a quarter of a pixel).
QPainterPath FillOnGrid(const QPainterPath& outline) {
    QPainterPath polygons;
    polygons.setFillRule(outline.fillRule());
    // Divided at twice the size to half Qt's default tolerance of 0.5.
    for (QPolygonF polygon : outline.toSubpathPolygons(QTransform::fromScale(2, 2))) {
        for (QPointF& point : polygon) point = OnGrid(point / 2);
        polygons.addPolygon(polygon);
    }
    return polygons;
}

// What identifies a circle's ring: the bytes of its rectangle and of its
// pen's width.
QByteArray RingKey(const QRectF& r, double pen) {
    const double values[] = {r.left(), r.top(), r.width(), r.height(), pen};
    return QByteArray(reinterpret_cast<const char*>(values), sizeof values);
}

// The ink of a circle's stroke in `r` as a shape to fill, on the grid: a
// one-pixel stroke as Qt's one-pixel stroke inks it, a wider one as Qt
// fills it. Making a ring (a stroker's outline divided into a few hundred
// corners) costs far more than filling it, and a circle is filled again at
// every paint that reaches it: the rings of the circles drawn last are kept,
// by size, on each thread that draws.
const QPainterPath& CircleRing(const QRectF& r, const QPen& pen) {
    thread_local QCache<QByteArray, QPainterPath> rings(256);
    const QByteArray key = RingKey(r, pen.widthF());
    if (const QPainterPath* kept = rings.object(key)) return *kept;
    QPainterPath ellipse;
    ellipse.addEllipse(r);
    auto* ring = new QPainterPath(pen.widthF() <= 1 ? HairlineRing(PolylineOnGrid(ellipse))
                                                    : FillOnGrid(QPainterPathStroker(pen).createStroke(ellipse)));
    rings.insert(key, ring);
    return *ring;
}

void PaintFigure(QPainter& p, const LayoutFieldModel& e, const QRectF& show) {
    const QPen pen = OutlinePen(e);
    const QRectF r = Inset(show, pen.widthF());
    if (e.FieldKind != FieldKindCode::Circle) {
        // Whole pixels: the same wherever and however clipped.
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (!OnScreen(p)) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
        return;
    }
    p.fillPath(CircleRing(r, pen), pen.color());
}

// The stamp's outline of its shape (0 round, 1 square, 2 rounded square)
// for the rectangle `r`.
QPainterPath StampShape(std::int16_t type, const QRectF& r, double side) {
    QPainterPath shape;
    switch (type) {
        case 1: shape.addRect(r); break;
        case 2: shape.addRoundedRect(r, side / 6.0, side / 6.0); break;
        default: shape.addEllipse(r); break;
    }
    return shape;
}

// The ink box of `text` in `font`, with its origin on the baseline.
QRectF InkBox(const QFont& font, const QString& text) {
    return QFontMetricsF(font).boundingRect(text);
}

// Where a row's ink box lies in its band: centred, or against the band's
// edge nearer the stamp's middle, where a round shape is wider.
enum class RowPlace { Centred, Low, High };

QRectF PlaceInk(const QSizeF& size, const QRectF& band, RowPlace place) {
    const double left = band.center().x() - size.width() / 2;
    switch (place) {
        case RowPlace::Low: return QRectF(QPointF(left, band.bottom() - size.height()), size);
        case RowPlace::High: return QRectF(QPointF(left, band.top()), size);
        case RowPlace::Centred: break;
    }
    return QRectF(QPointF(left, band.center().y() - size.height() / 2), size);
}

// The largest share (up to 1) of an ink box that fits the band and `room`
// where `place` puts it, found by halving.
double LargestFit(const QRectF& ink, const QRectF& band, const QPainterPath& room, RowPlace place) {
    const auto fits = [&](double scale) {
        const QRectF placed = PlaceInk(ink.size() * scale, band, place);
        return band.contains(placed) && room.contains(placed);
    };
    if (fits(1.0)) return 1.0;
    double low = 0.0, high = 1.0;
    for (int i = 0; i < 12; ++i) {
        const double mid = (low + high) / 2;
        (fits(mid) ? low : high) = mid;
    }
    return low;
}

// Draws one row of the stamp as large as its preferred size allows but
// never beyond its band or the shape: the text is shrunk until its ink box
// lies inside `room`. The outer rows move towards the middle when that lets
// their text be larger.
void PaintStampRow(QPainter& p, ResolvedFonts& fonts, const QString& face, const QString& text,
                   const QRectF& band, const QPainterPath& room, RowPlace inward) {
    if (text.isEmpty() || band.height() <= 0) return;
    const double preferred = band.height() * 0.6;
    const QRectF preferredInk = InkBox(DrawingFont(fonts, face, preferred, false, false), text);
    if (preferredInk.isEmpty()) return;
    RowPlace place = RowPlace::Centred;
    double share = LargestFit(preferredInk, band, room, place);
    if (inward != RowPlace::Centred) {
        const double moved = LargestFit(preferredInk, band, room, inward);
        if (moved > share * 1.05) {
            place = inward;
            share = moved;
        }
    }
    // Whole-pixel font sizes do not scale exactly: step down until it fits.
    for (int pixels = static_cast<int>(std::floor(preferred * share)); pixels >= 1; --pixels) {
        const QFont font = DrawingFont(fonts, face, pixels, false, false);
        const QRectF ink = InkBox(font, text);
        const QRectF placed = PlaceInk(ink.size(), band, place);
        if (!band.contains(placed) || !room.contains(placed)) continue;
        p.setFont(font);
        p.drawText(placed.topLeft() - ink.topLeft(), text);
        return;
    }
}

void PaintStamp(QPainter& p, const LayoutFieldModel& e, const QRectF& show, ResolvedFonts& fonts) {
    const QColor color = ColorFromValue(e.ForeColor);
    const double side = std::min(show.width(), show.height());
    const double penWidth = WholePen(side / 40.0);
    const QRectF r = Inset(show, penWidth);
    const QPainterPath outline = StampShape(e.StampType, r, side);
    p.setPen(QPen(color, penWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);

    // Three rows: the middle band between two rules, clipped to the shape.
    const double band = r.height() / 3.0;
    const double rule1 = SnapStroke(r.top() + band, penWidth), rule2 = SnapStroke(r.top() + 2 * band, penWidth);
    p.save();
    p.setClipPath(outline);
    p.drawLine(QPointF(r.left(), rule1), QPointF(r.right(), rule1));
    p.drawLine(QPointF(r.left(), rule2), QPointF(r.right(), rule2));
    p.restore();

    // Each row's text keeps clear of the outline and the rules by a pen's
    // width and a pixel.
    const double clear = penWidth + 1.0;
    const QPainterPath room = StampShape(e.StampType, r.adjusted(clear, clear, -clear, -clear), side - 2 * clear);
    const double ruleClear = penWidth / 2.0 + 1.0;
    const QRectF bands[3] = {
        QRectF(QPointF(r.left(), r.top()), QPointF(r.right(), rule1 - ruleClear)),
        QRectF(QPointF(r.left(), rule1 + ruleClear), QPointF(r.right(), rule2 - ruleClear)),
        QRectF(QPointF(r.left(), rule2 + ruleClear), QPointF(r.right(), r.bottom())),
    };
    const QString rows[3] = {e.TopString, e.CenterString, e.BottomString};
    p.setPen(color);
    const RowPlace inward[3] = {RowPlace::Low, RowPlace::Centred, RowPlace::High};
    for (int i = 0; i < 3; ++i) PaintStampRow(p, fonts, e.FontName, rows[i], bands[i], room, inward[i]);
}

void PaintVagueArea(QPainter& p, const QRectF& show) {
    const QColor blue(0x20, 0x50, 0xC0);
    p.fillRect(show, QColor(blue.red(), blue.green(), blue.blue(), 40));
    QPen pen(blue, 1, Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(Inset(show, 1));
}

void PaintSelection(QPainter& p, const LayoutFieldModel& e, const QRectF& show) {
    if (e.Type() == FieldControlType::VagueArea || e.FieldKind != FieldKindCode::Line) {
        QPen frame(QColor(0x30, 0x30, 0x30), 1, Qt::DotLine);
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(Inset(show, 1));
    }
    HandleZoneSet zones;
    if (!e.ShowSelection(zones)) return;
    // Each handle fills its zone, bounds included, a fixed size on the
    // screen whatever the zoom: white with a dark rim, so that it shows on
    // dark form lines and on paper alike.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const HandleZone& z : zones.zones) {
        if (!z.Present()) continue;
        const QRect handle(*z.Left, *z.Top, *z.Right - *z.Left + 1, *z.Bottom - *z.Top + 1);
        p.fillRect(handle, kHandleRim);
        p.fillRect(handle.adjusted(1, 1, -1, -1), Qt::white);
    }
}

}  // namespace

void PaintFieldBody(QPainter& painter, const LayoutFieldModel& element, const QImage* picture,
                    ResolvedFonts& fonts) {
    const FieldElementLayout& layout = element.Layout();
    if (!layout.valid) return;
    const QRectF show = ShowRect(layout);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (element.Type() == FieldControlType::VagueArea) {
        PaintVagueArea(painter, show);
    } else {
        switch (element.FieldKind) {
            case FieldKindCode::String: PaintString(painter, element, show, fonts); break;
            case FieldKindCode::Image: PaintImage(painter, element, show, picture); break;
            case FieldKindCode::Line: PaintLine(painter, element); break;
            case FieldKindCode::Rectangle:
            case FieldKindCode::Circle: PaintFigure(painter, element, show); break;
            case FieldKindCode::Stamp: PaintStamp(painter, element, show, fonts); break;
            default: break;
        }
    }
    painter.restore();
}

void PaintFieldSelection(QPainter& painter, const LayoutFieldModel& element) {
    const FieldElementLayout& layout = element.Layout();
    if (!layout.valid || !element.SelectMode()) return;
    painter.save();
    PaintSelection(painter, element, ShowRect(layout));
    painter.restore();
}

void PaintFieldElement(QPainter& painter, const LayoutFieldModel& element, const QImage* picture,
                       ResolvedFonts& fonts) {
    PaintFieldBody(painter, element, picture, fonts);
    PaintFieldSelection(painter, element);
}

// The font at the nearest whole pixel size, resolved once and held while it
// is in use (a layout's fields draw in the same few fonts at every paint).
QFont DrawingFont(ResolvedFonts& fonts, const QString& face, double pixelSize, bool bold, bool italic) {
    return fonts.ForDrawing(face, static_cast<int>(std::lround(pixelSize)), bold, italic);
}
