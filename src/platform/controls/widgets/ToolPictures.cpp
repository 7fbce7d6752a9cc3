/*
 * Turns picture names into icons, from the icon theme where it has a standard name and otherwise
 * from drawing functions kept in one table. ToolPictureIcon makes that choice; OwnToolPictureIcon
 * looks the name up, wraps its function in a DrawnIconEngine and keeps the icon by name. The
 * engine runs the function only when a size is asked for, on a painter scaled to the grid, and
 * keeps each pixmap by size and mode. The small helpers at the top are shared by the table's
 * entries and leave their last pen and brush set unless they save and restore the painter, so an
 * entry sets its own before drawing more.
 */
#include "platform/controls/widgets/ToolPictures.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <array>
#include <cmath>
#include <functional>

// Each picture is drawn on a 16 x 16 grid and rendered at the size it is
// shown at, so it stays sharp on toolbars, in menus and on high-density
// screens.

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kInk(0x40, 0x40, 0x40);
const QColor kPaper(Qt::white);
const QColor kBlue(0x30, 0x70, 0xc0);
const QColor kRed(0xd0, 0x30, 0x30);
const QColor kGreen(0x30, 0xa0, 0x40);
const QColor kYellow(0xf0, 0xc0, 0x30);
const QColor kGrey(0xb0, 0xb0, 0xb0);
const QColor kStamp(0xd0, 0x20, 0x20);

QPen Pen(const QColor& color, double width = 1.0, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color, width, style, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// The outline straddles the edge of `r`, so the shape reaches half a unit beyond it on every side:
// a rectangle from 0.5 with width 15 fills the grid from 0 to 16.
void Outlined(QPainter& p, const QRectF& r, const QColor& fill, const QColor& ink = kInk) {
    p.setPen(Pen(ink));
    p.setBrush(fill);
    p.drawRect(r);
}

void Glyph(QPainter& p, const QRectF& box, const QString& text, const QColor& color, double size,
           bool bold = true, bool italic = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // The pixel size is a whole number of grid units, with any fraction cut off; the painter's
    // scale then enlarges the letter with the rest of the picture.
    font.setPixelSize(static_cast<int>(size));
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

// An arrow head pointing from `from` to `tip`.
void ArrowHead(QPainter& p, QPointF from, QPointF tip, const QColor& color, double size = 3.5) {
    // The two back corners lie `size` away from the tip, each turned 0.5 radians (about 29
    // degrees) off the direction. For an arrow going straight up to (8, 1.5) with size 5 they land
    // near (10.4, 5.9) and (5.6, 5.9). `from` gives the direction only, so its distance from the
    // tip does not matter.
    const double angle = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    const QPointF a = tip - QPointF(std::cos(angle - 0.5) * size, std::sin(angle - 0.5) * size);
    const QPointF b = tip - QPointF(std::cos(angle + 0.5) * size, std::sin(angle + 0.5) * size);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({tip, a, b}));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, double width = 2.0) {
    p.setPen(Pen(color, width));
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    // The shaft ends 2 units before the tip, because its round cap adds half the pen width: at
    // width 2.5 the cap ends 0.75 short of the tip and the point stays sharp.
    p.drawLine(from, to - QPointF(std::cos(angle) * 2, std::sin(angle) * 2));
    ArrowHead(p, from, to, color, 5.0);
}

// A sheet with its top right corner folded over by 3 units, so `r` has to be larger than that both
// ways. The paper fill is opaque, which lets one page hide part of another drawn before it.
void Page(QPainter& p, const QRectF& r, bool lines) {
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 3, r.top());
    page.lineTo(r.right(), r.top() + 3);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({{r.right() - 3, r.top()}, {r.right() - 3, r.top() + 3}, {r.right(), r.top() + 3}}));
    if (!lines) return;
    p.setPen(Pen(kGrey));
    // Text lines start 5 units down, below the fold, and stop more than 1 unit above the bottom
    // edge. A page from y 0.5 to 11.5 gets three, at 5.5, 7.5 and 9.5.
    for (double y = r.top() + 5; y < r.bottom() - 1; y += 2) p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void Magnifier(QPainter& p, QPointF centre, double radius) {
    // 0.707 is the cosine of 45 degrees, so the handle starts just outside the rim on the
    // diagonal. With centre 6.5 and radius 5 it runs from about 10 to 14.5 in both x and y, and
    // its cap still fits the grid.
    const double handle = radius * 0.707;
    p.setPen(Pen(kInk, 2.5));
    p.drawLine(centre + QPointF(handle + 0.5, handle + 0.5), centre + QPointF(handle + 4.5, handle + 4.5));
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(QColor(0xe8, 0xf2, 0xff));
    p.drawEllipse(centre, radius, radius);
}

// The parts are fractions of `r`, so the same drawing serves the full-size disk of "document-save"
// and the smaller one of "document-save-as", which leaves room for a pencil.
void Floppy(QPainter& p, const QRectF& r) {
    p.setPen(Pen(kInk));
    p.setBrush(kBlue);
    p.drawRoundedRect(r, 1, 1);
    const double w = r.width();
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawRect(QRectF(r.left() + w * 0.25, r.top(), w * 0.5, r.height() * 0.33));
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + w * 0.15, r.top() + r.height() * 0.55, w * 0.7, r.height() * 0.45));
}

void Picture(QPainter& p, const QRectF& r) {
    p.setPen(Pen(kInk));
    p.setBrush(QColor(0xcf, 0xe6, 0xff));
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({{r.left() + 0.5, r.bottom()}, {r.left() + r.width() * 0.4, r.top() + r.height() * 0.35},
                             {r.left() + r.width() * 0.75, r.bottom()}}));
    p.setBrush(kYellow);
    // The sun keeps its radius of 1.6 whatever the size of `r`; only its place, 22% in from the
    // right and 28% down, follows the rectangle.
    p.drawEllipse(QPointF(r.right() - r.width() * 0.22, r.top() + r.height() * 0.28), 1.6, 1.6);
}

// The rows lie at fixed heights, evenly about the middle of the grid at y = 8; the caller picks
// ends that stay inside its outline.
void StampRows(QPainter& p, double left, double right) {
    p.setPen(Pen(kStamp, 1.0));
    p.drawLine(QPointF(left, 5.5), QPointF(right, 5.5));
    p.drawLine(QPointF(left, 8), QPointF(right, 8));
    p.drawLine(QPointF(left, 10.5), QPointF(right, 10.5));
}

void StampRound(QPainter& p) {
    p.setPen(Pen(kStamp, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    // The outer rows are 2.5 units off the centre, where a circle of radius 6.5 spans x 2 to 14,
    // so ends at 3.5 and 12.5 stay clear of the ring.
    StampRows(p, 3.5, 12.5);
}

void StampSquare(QPainter& p) {
    p.setPen(Pen(kStamp, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2, 2, 12, 12));
    StampRows(p, 2.5, 13.5);
}

void StampRounded(QPainter& p) {
    p.setPen(Pen(kStamp, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 2, 12, 12), 4, 4);
    StampRows(p, 2.5, 13.5);
}

void DashedArea(QPainter& p, const QColor& color) {
    p.setPen(Pen(color, 1.2, Qt::DashLine));
    // An alpha of 40 out of 255 gives a faint tint that lets the background through and leaves the
    // mark a caller draws on top easy to read.
    p.setBrush(QColor(color.red(), color.green(), color.blue(), 40));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
}

// `half` is the reach from the centre along each axis, not the length of a stroke: 5.5 around (8,
// 8) spans 2.5 to 13.5, plus the pen's caps.
void Cross(QPainter& p, QPointF centre, double half, double width) {
    p.setPen(Pen(kRed, width));
    p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    p.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

void Justify(QPainter& p, Qt::Alignment align) {
    p.setPen(Pen(kInk, 1.5, Qt::SolidLine));
    const std::array<double, 4> lengths{12, 8, 12, 6};
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const double y = 3 + 3.3 * static_cast<double>(i);
        double left = 2;
        // The margins are 2 and 14, so the second row, 8 long, starts at 6 when aligned right and
        // at 4 when centred. Any other alignment keeps the left margin.
        if (align == Qt::AlignRight) left = 14 - lengths[i];
        if (align == Qt::AlignHCenter) left = 8 - lengths[i] / 2;
        p.drawLine(QPointF(left, y), QPointF(left + lengths[i], y));
    }
}

void Guideline(QPainter& p, bool horizontal) {
    p.setPen(Pen(QColor(0, 0x80, 0), 1.5, Qt::DotLine));
    if (horizontal) {
        p.drawLine(QPointF(1, 9), QPointF(15, 9));
    } else {
        p.drawLine(QPointF(7, 1), QPointF(7, 15));
    }
    // The plus sign fills x 9.5 to 14.5 and y 1.5 to 6.5, a corner that both the horizontal line
    // at y 9 and the vertical one at x 7 leave free.
    p.setPen(Pen(kGreen, 1.5));
    p.drawLine(QPointF(12, 1.5), QPointF(12, 6.5));
    p.drawLine(QPointF(9.5, 4), QPointF(14.5, 4));
}

// Only the left-aligned picture is drawn; the others are turns and mirrors of it. Qt applies the
// transform set last to the points first, so with both flags the mirror comes before the quarter
// turn. The rule at x = 2 thus ends up at x = 14 for right, y = 2 for top and y = 14 for bottom.
void AlignBars(QPainter& p, bool vertical, bool far) {
    p.save();
    if (vertical) {
        // A positive angle turns clockwise on screen, taking (x, y) to (-y, x); the shift by 16
        // brings that back onto the grid as (16 - y, x).
        p.translate(16, 0);
        p.rotate(90);
    }
    if (far) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(Pen(kInk, 1.5));
    p.drawLine(QPointF(2, 1), QPointF(2, 15));
    Outlined(p, QRectF(3, 3, 10, 3.5), kBlue);
    Outlined(p, QRectF(3, 9.5, 6, 3.5), kBlue);
    p.restore();
}

// Three bars of width 3 placed 5 apart leave equal gaps of 2. The vertical form is the same
// drawing turned a quarter clockwise as in AlignBars, so the base line at y = 14 becomes an
// upright one at x = 2.
void Distribute(QPainter& p, bool vertical) {
    p.save();
    if (vertical) {
        p.translate(16, 0);
        p.rotate(90);
    }
    for (double x : {1.5, 6.5, 11.5}) Outlined(p, QRectF(x, 4, 3, 8), kBlue);
    p.setPen(Pen(kInk, 1.0));
    p.drawLine(QPointF(1, 14), QPointF(15, 14));
    p.restore();
}

// Two overlapping squares combined as the composition pattern does.
enum class Combine { Copy, And, Or, Xor };

// The squares overlap from 5.5 to 10.5 on both axes. `alpha` affects Copy alone; the other modes
// fill their result with one opaque colour.
void Pattern(QPainter& p, Combine combine, int alpha = 255) {
    const QRectF a(1.5, 1.5, 9, 9);
    const QRectF b(5.5, 5.5, 9, 9);
    QPainterPath pa;
    pa.addRect(a);
    QPainterPath pb;
    pb.addRect(b);
    const QColor mixed(0x90, 0x40, 0xb0);
    p.setPen(Qt::NoPen);
    switch (combine) {
        case Combine::Copy:
            p.setBrush(kBlue);
            p.drawPath(pa);
            // The second square lies over the first with the given opacity, so below 255 the blue
            // shows through where they overlap: 190 is about three quarters opaque, 128 half and
            // 64 a quarter.
            p.setBrush(QColor(kRed.red(), kRed.green(), kRed.blue(), alpha));
            p.drawPath(pb);
            break;
        case Combine::And:
            p.setBrush(mixed);
            p.drawPath(pa.intersected(pb));
            break;
        case Combine::Or:
            p.setBrush(mixed);
            p.drawPath(pa.united(pb));
            break;
        case Combine::Xor:
            p.setBrush(mixed);
            // The union less the overlap: both squares stay filled except for the 5 x 5 area they
            // share.
            p.drawPath(pa.united(pb).subtracted(pa.intersected(pb)));
            break;
    }
    // Both outlines are drawn after the fill, so the operands stay visible where the result is
    // empty, as for And, which fills only the overlap.
    p.setPen(Pen(kInk, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(a);
    p.drawRect(b);
}

// Turns the letter about the grid's centre, clockwise for positive degrees. The underline turns
// with it and shows where the letter's foot went: at 90 degrees it moves from y = 14.5 at the
// bottom to x = 1.5 at the left.
void Angle(QPainter& p, int degrees) {
    p.save();
    p.translate(8, 8);
    p.rotate(degrees);
    p.translate(-8, -8);
    Glyph(p, QRectF(0, -1, 16, 16), QStringLiteral("A"), kInk, 12);
    p.setPen(Pen(kBlue, 1.5));
    p.drawLine(QPointF(3, 14.5), QPointF(13, 14.5));
    p.restore();
}

void Swatch(QPainter& p, const QColor& color) {
    Outlined(p, QRectF(2, 2, 12, 12), color);
}

void NoSwatch(QPainter& p) {
    Outlined(p, QRectF(2, 2, 12, 12), kPaper);
    p.setPen(Pen(kRed, 1.5));
    p.drawLine(QPointF(3, 13), QPointF(13, 3));
}

// Fills the strip from y 12.5 to 15.5 at the foot of the grid, so the pictures that use it keep
// their own drawing above about y 12.
void ColourBar(QPainter& p, const QColor& color) {
    p.setPen(Pen(kInk, 0.8));
    p.setBrush(color);
    p.drawRect(QRectF(1.5, 12.5, 13, 3));
}

// The pictures by name. `standard` names are asked of the icon theme first.
struct PictureEntry {
    bool standard;
    Draw draw;
};

// Built once, at the first call, and not changed afterwards, so iterators and references into it
// stay valid while the program runs. A name entered twice would keep the later drawing, as
// QHash::insert replaces the value.
const QHash<QString, PictureEntry>& Pictures() {
    static const QHash<QString, PictureEntry> pictures = [] {
        QHash<QString, PictureEntry> m;
        // The two helpers differ only in the flag they store. Both copy the name into a QString,
        // so the caller's characters need to last no longer than the call.
        const auto standard = [&](const char* name, Draw draw) { m.insert(QLatin1String(name), {true, std::move(draw)}); };
        const auto ours = [&](const char* name, Draw draw) { m.insert(QLatin1String(name), {false, std::move(draw)}); };

        // Standard names, with our fallback.
        standard("document-new", [](QPainter& p) {
            Page(p, QRectF(2.5, 0.5, 10, 15), false);
            p.setPen(Pen(kGreen, 2));
            p.drawLine(QPointF(11.5, 9), QPointF(11.5, 15));
            p.drawLine(QPointF(8.5, 12), QPointF(14.5, 12));
        });
        standard("document-open", [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(0xd8, 0xa8, 0x40));
            p.drawPolygon(QPolygonF({{0.5, 2.5}, {5.5, 2.5}, {7, 4.5}, {14.5, 4.5}, {14.5, 13.5}, {0.5, 13.5}}));
            p.setBrush(QColor(0xf5, 0xd0, 0x70));
            p.drawPolygon(QPolygonF({{3, 7}, {15.5, 7}, {13.5, 13.5}, {0.5, 13.5}}));
        });
        standard("document-save", [](QPainter& p) { Floppy(p, QRectF(1.5, 1.5, 13, 13)); });
        standard("document-save-as", [](QPainter& p) {
            Floppy(p, QRectF(0.5, 0.5, 11, 11));
            // A dark stroke of width 3 under an orange one of width 2 leaves half a unit of dark
            // edge on each side, which makes the pencil.
            p.setPen(Pen(kInk, 3));
            p.drawLine(QPointF(9, 15), QPointF(15, 9));
            p.setPen(Pen(QColor(0xf0, 0x90, 0x30), 2));
            p.drawLine(QPointF(9.5, 14.5), QPointF(14.5, 9.5));
        });
        standard("insert-image", [](QPainter& p) { Picture(p, QRectF(0.5, 2.5, 15, 11)); });
        standard("document-print-preview", [](QPainter& p) {
            Page(p, QRectF(1.5, 0.5, 10, 14), true);
            Magnifier(p, QPointF(9.5, 9.5), 3.5);
        });
        standard("document-print", [](QPainter& p) {
            Outlined(p, QRectF(4.5, 0.5, 7, 6), kPaper);
            p.setPen(Pen(kInk));
            p.setBrush(kGrey);
            p.drawRoundedRect(QRectF(0.5, 5.5, 15, 6.5), 1.5, 1.5);
            Outlined(p, QRectF(3.5, 9.5, 9, 6), kPaper);
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawEllipse(QPointF(13, 7.5), 0.9, 0.9);
        });
        standard("application-exit", [](QPainter& p) {
            Outlined(p, QRectF(1.5, 1.5, 7, 13), QColor(0xa0, 0x70, 0x40));
            Arrow(p, QPointF(6, 8), QPointF(15.5, 8), kRed);
        });
        standard("edit-undo", [](QPainter& p) {
            QPainterPath path;
            path.moveTo(13.5, 13);
            path.cubicTo(14.5, 5, 8, 3.5, 4, 6.5);
            p.setPen(Pen(kBlue, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            // The head is placed apart from the curve: its first point only sets the direction,
            // down and to the left, and the second is the tip, beyond the curve's end at (4, 6.5).
            ArrowHead(p, QPointF(6, 5), QPointF(1.5, 8.5), kBlue, 5.5);
        });
        standard("edit-cut", [](QPainter& p) {
            p.setPen(Pen(kInk, 1.2));
            p.drawLine(QPointF(5.5, 10.5), QPointF(11.5, 0.5));
            p.drawLine(QPointF(10.5, 10.5), QPointF(4.5, 0.5));
            p.setPen(Pen(kRed, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
            p.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
        });
        standard("edit-copy", [](QPainter& p) {
            Page(p, QRectF(0.5, 0.5, 9, 11), true);
            // Drawn second, so its opaque paper covers the corner of the page behind it.
            Page(p, QRectF(6.5, 4.5, 9, 11), true);
        });
        standard("edit-paste", [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(0xb8, 0x88, 0x50));
            p.drawRoundedRect(QRectF(1.5, 1.5, 11, 13.5), 1, 1);
            Outlined(p, QRectF(4.5, 0.5, 5, 3), kGrey);
            Page(p, QRectF(6.5, 5.5, 9, 10), true);
        });
        standard("zoom-in", [](QPainter& p) {
            Magnifier(p, QPointF(6.5, 6.5), 5);
            p.setPen(Pen(kInk, 1.5));
            p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
            p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
        });
        standard("zoom-out", [](QPainter& p) {
            Magnifier(p, QPointF(6.5, 6.5), 5);
            p.setPen(Pen(kInk, 1.5));
            p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        });
        standard("edit-find", [](QPainter& p) { Magnifier(p, QPointF(6.5, 6.5), 5); });
        standard("view-refresh", [](QPainter& p) {
            p.setPen(Pen(kGreen, 2));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // This arc runs from 100 degrees round to 390, that is 30, and leaves a gap of 70
            // degrees at the upper right, into which the arrow head at its start points.
            p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 290 * 16);
            ArrowHead(p, QPointF(5, 2), QPointF(10, 3.2), kGreen, 5);
        });
        standard("help-contents", [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawEllipse(QPointF(8, 8), 7.5, 7.5);
            Glyph(p, QRectF(0, 0, 16, 16), QStringLiteral("?"), kPaper, 12);
        });
        standard("help-about", [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawEllipse(QPointF(8, 8), 7.5, 7.5);
            Glyph(p, QRectF(0, 0, 16, 16), QStringLiteral("i"), kPaper, 12);
        });
        standard("preferences-system", [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x70, 0x70, 0x70));
            p.save();
            p.translate(8, 8);
            // Eight teeth, one every 45 degrees, each reaching from 3.5 to 7.5 units from the
            // centre. The disc of radius 5 drawn next covers their inner ends, so it has to follow
            // them, and the paper-coloured hole comes last.
            for (int i = 0; i < 8; ++i) {
                p.drawRect(QRectF(-1.5, -7.5, 3, 4));
                p.rotate(45);
            }
            // Brings the origin back to the corner of the grid for the discs. Pen and brush were
            // set before the save, so they remain in force.
            p.restore();
            p.drawEllipse(QPointF(8, 8), 5, 5);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(8, 8), 2, 2);
        });
        standard("edit-delete", [](QPainter& p) { Cross(p, QPointF(8, 8), 5.5, 2.5); });
        standard("format-text-bold", [](QPainter& p) { Glyph(p, QRectF(0, 0, 16, 16), QStringLiteral("B"), kInk, 14); });
        standard("format-text-italic", [](QPainter& p) {
            Glyph(p, QRectF(0, 0, 16, 16), QStringLiteral("I"), kInk, 14, true, true);
        });
        standard("format-justify-left", [](QPainter& p) { Justify(p, Qt::AlignLeft); });
        standard("format-justify-center", [](QPainter& p) { Justify(p, Qt::AlignHCenter); });
        standard("format-justify-right", [](QPainter& p) { Justify(p, Qt::AlignRight); });
        standard("go-top", [](QPainter& p) {
            p.setPen(Pen(kInk, 2));
            p.drawLine(QPointF(2, 1.5), QPointF(14, 1.5));
            // The tip stops at 3.5, a unit below the lower edge of the bar, which is 2 thick
            // around y = 1.5; "go-bottom" mirrors this.
            Arrow(p, QPointF(8, 15), QPointF(8, 3.5), kGreen, 2.5);
        });
        standard("go-bottom", [](QPainter& p) {
            p.setPen(Pen(kInk, 2));
            p.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
            Arrow(p, QPointF(8, 1), QPointF(8, 12.5), kGreen, 2.5);
        });
        standard("go-up", [](QPainter& p) { Arrow(p, QPointF(8, 15), QPointF(8, 1.5), kGreen, 2.5); });
        standard("go-down", [](QPainter& p) { Arrow(p, QPointF(8, 1), QPointF(8, 14.5), kGreen, 2.5); });

        // Our own pictures.
        ours("velmora-field-string", [](QPainter& p) {
            Outlined(p, QRectF(0.5, 1.5, 15, 13), kPaper);
            Glyph(p, QRectF(0, 1, 16, 14), QStringLiteral("A"), kBlue, 12);
        });
        ours("velmora-field-image", [](QPainter& p) { Picture(p, QRectF(0.5, 1.5, 15, 13)); });
        ours("velmora-field-line", [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.drawLine(QPointF(2, 14), QPointF(14, 2));
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawRect(QRectF(0.5, 12.5, 3, 3));
            p.drawRect(QRectF(12.5, 0.5, 3, 3));
        });
        ours("velmora-field-rectangle", [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(1.5, 3, 13, 10));
        });
        ours("velmora-field-circle", [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        });
        ours("velmora-field-stamp", StampRound);
        ours("velmora-stamp-round", StampRound);
        ours("velmora-stamp-square", StampSquare);
        ours("velmora-stamp-rounded", StampRounded);
        ours("velmora-stamp-color", [](QPainter& p) {
            p.save();
            // The shift is set after the scale and so is scaled too: x becomes 0.75 * (x + 2.7).
            // The stamp's centre moves from (8, 8) to about (8, 6), and its ring ends near y 11.4,
            // above the colour bar.
            p.scale(0.75, 0.75);
            p.translate(2.7, 0);
            StampRound(p);
            p.restore();
            ColourBar(p, kStamp);
        });
        ours("velmora-vague-area", [](QPainter& p) {
            DashedArea(p, kBlue);
            Glyph(p, QRectF(0, 1, 16, 14), QStringLiteral("?"), kBlue, 10);
        });
        ours("velmora-vague-area-delete", [](QPainter& p) {
            DashedArea(p, kBlue);
            Cross(p, QPointF(8, 8), 3.5, 2);
        });
        ours("velmora-vague", [](QPainter& p) {
            DashedArea(p, kBlue);
            p.setPen(Pen(kStamp, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
        });
        ours("velmora-guideline-h", [](QPainter& p) { Guideline(p, true); });
        ours("velmora-guideline-v", [](QPainter& p) { Guideline(p, false); });
        ours("velmora-colormode-mono", [](QPainter& p) {
            // The three bands meet at x 5.8 and 10.2 and are filled without a pen, so no lines
            // show between them. The common frame follows with an empty brush, which keeps the
            // bands visible.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRect(QRectF(1.5, 1.5, 4.3, 13));
            p.setBrush(QColor(0x90, 0x90, 0x90));
            p.drawRect(QRectF(5.8, 1.5, 4.4, 13));
            p.setBrush(kPaper);
            p.drawRect(QRectF(10.2, 1.5, 4.3, 13));
            p.setPen(Pen(kInk));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
        });
        ours("velmora-colormode-color", [](QPainter& p) {
            p.setPen(Qt::NoPen);
            // Each disc has an alpha of 170, so the colours blend where the discs overlap.
            p.setBrush(QColor(255, 0, 0, 170));
            p.drawEllipse(QPointF(8, 5.5), 4.3, 4.3);
            p.setBrush(QColor(0, 200, 0, 170));
            p.drawEllipse(QPointF(5.3, 10.3), 4.3, 4.3);
            p.setBrush(QColor(0, 0, 255, 170));
            p.drawEllipse(QPointF(10.7, 10.3), 4.3, 4.3);
        });
        ours("velmora-scaling-normal", [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            // Steps of 3.5 across and 3.3 up with squares of 3.5: the corners overlap by 0.2 in
            // height, so the staircase has no breaks. "velmora-scaling-high" shows a smooth line
            // along much the same diagonal.
            for (int i = 0; i < 4; ++i) p.drawRect(QRectF(1 + 3.5 * i, 11 - 3.3 * i, 3.5, 3.5));
        });
        ours("velmora-scaling-high", [](QPainter& p) {
            p.setPen(Pen(kInk, 3));
            p.drawLine(QPointF(2.5, 13), QPointF(13.5, 3));
        });
        ours("velmora-ruler", [](QPainter& p) {
            Outlined(p, QRectF(0.5, 4.5, 15, 7), QColor(0xf5, 0xe0, 0x90));
            p.setPen(Pen(kInk, 0.8));
            for (int i = 0; i < 7; ++i) {
                const double x = 2.5 + 2 * i;
                // Seven ticks from x 2.5 to 14.5; those with an even index reach down to 9 and the
                // ones between to 7.
                p.drawLine(QPointF(x, 4.5), QPointF(x, i % 2 == 0 ? 9 : 7));
            }
        });
        ours("velmora-statusbar", [](QPainter& p) {
            Outlined(p, QRectF(0.5, 1.5, 15, 13), kPaper);
            Outlined(p, QRectF(0.5, 10.5, 15, 4), kGrey);
            p.setPen(Pen(kInk, 1));
            p.drawLine(QPointF(2.5, 12.5), QPointF(7.5, 12.5));
        });
        ours("velmora-thumbnail", [](QPainter& p) {
            Picture(p, QRectF(0.5, 1.5, 15, 13));
            p.setPen(Pen(kRed, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3.5, 4.5, 6, 5));
        });
        ours("velmora-group", [](QPainter& p) {
            p.setPen(Pen(kInk, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(0.5, 0.5, 15, 15));
            Outlined(p, QRectF(2.5, 2.5, 6, 5), kBlue);
            Outlined(p, QRectF(7.5, 8.5, 6, 5), kGreen);
        });
        ours("velmora-ungroup", [](QPainter& p) {
            Outlined(p, QRectF(0.5, 1.5, 6, 5), kBlue);
            Outlined(p, QRectF(9.5, 9.5, 6, 5), kGreen);
            p.setPen(Pen(kInk, 1, Qt::DotLine));
            p.drawLine(QPointF(7, 8), QPointF(9, 8));
        });
        ours("velmora-align-left", [](QPainter& p) { AlignBars(p, false, false); });
        ours("velmora-align-right", [](QPainter& p) { AlignBars(p, false, true); });
        ours("velmora-align-top", [](QPainter& p) { AlignBars(p, true, false); });
        ours("velmora-align-bottom", [](QPainter& p) { AlignBars(p, true, true); });
        ours("velmora-distribute-h", [](QPainter& p) { Distribute(p, false); });
        ours("velmora-distribute-v", [](QPainter& p) { Distribute(p, true); });
        ours("velmora-pattern-copy", [](QPainter& p) { Pattern(p, Combine::Copy); });
        ours("velmora-pattern-and", [](QPainter& p) { Pattern(p, Combine::And); });
        ours("velmora-pattern-or", [](QPainter& p) { Pattern(p, Combine::Or); });
        ours("velmora-pattern-xor", [](QPainter& p) { Pattern(p, Combine::Xor); });
        ours("velmora-pattern-alpha-dark", [](QPainter& p) { Pattern(p, Combine::Copy, 190); });
        ours("velmora-pattern-alpha-middle", [](QPainter& p) { Pattern(p, Combine::Copy, 128); });
        ours("velmora-pattern-alpha-light", [](QPainter& p) { Pattern(p, Combine::Copy, 64); });
        ours("velmora-angle-0", [](QPainter& p) { Angle(p, 0); });
        ours("velmora-angle-90", [](QPainter& p) { Angle(p, 90); });
        ours("velmora-angle-180", [](QPainter& p) { Angle(p, 180); });
        ours("velmora-angle-270", [](QPainter& p) { Angle(p, 270); });
        ours("velmora-swatch-none", NoSwatch);
        // Adds one entry for each colour, its name ending in the six hex digits: "ff0000" gives
        // "velmora-swatch-ff0000", filled with #ff0000.
        for (const char* rgb : {"ffffff", "000000", "ff0000", "00ff00", "0000ff", "00ffff", "ff00ff", "ffff00"}) {
            const QColor color(QLatin1Char('#') + QLatin1String(rgb));
            // The joined name lives until the end of this statement, long enough for the helper to
            // copy it. The colour is captured by value because the drawing runs long after the
            // loop variable is gone.
            ours(QByteArray("velmora-swatch-").append(rgb).constData(), [color](QPainter& p) { Swatch(p, color); });
        }
        ours("velmora-text-color", [](QPainter& p) {
            Glyph(p, QRectF(0, -1.5, 16, 14), QStringLiteral("A"), kInk, 12);
            ColourBar(p, Qt::black);
        });
        ours("velmora-back-color", [](QPainter& p) {
            Outlined(p, QRectF(1.5, 0.5, 13, 10.5), QColor(0xff, 0xf0, 0x80));
            Glyph(p, QRectF(1.5, 0.5, 13, 10.5), QStringLiteral("A"), kInk, 9);
            ColourBar(p, kPaper);
        });
        ours("velmora-line-color", [](QPainter& p) {
            p.setPen(Pen(kInk, 2));
            p.drawLine(QPointF(2, 10), QPointF(14, 2));
            ColourBar(p, Qt::black);
        });
        ours("velmora-arrow-start", [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.drawLine(QPointF(4, 8), QPointF(15, 8));
            // The head reaches back about 4.8 units, to x 5.3, and so hides the round end of the
            // shaft, which starts at 4. "velmora-arrow-end" is the mirror image.
            ArrowHead(p, QPointF(8, 8), QPointF(0.5, 8), kInk, 5.5);
        });
        ours("velmora-arrow-end", [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.drawLine(QPointF(1, 8), QPointF(12, 8));
            ArrowHead(p, QPointF(8, 8), QPointF(15.5, 8), kInk, 5.5);
        });
        ours("velmora-mixed", [](QPainter& p) {
            p.setPen(Pen(kGrey, 1, Qt::DashLine));
            p.setBrush(QColor(0xf0, 0xf0, 0xf0));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            Glyph(p, QRectF(0, 0, 16, 16), QStringLiteral("?"), QColor(0x80, 0x80, 0x80), 11);
        });
        return m;
    }();
    return pictures;
}

// An icon drawn at the size it is asked for, when it is first asked for:
// the program builds some hundred tools at start, and most pictures are
// never shown at most sizes.
class DrawnIconEngine final : public QIconEngine {
public:
    // Holds its own copy of the drawing function; nothing is drawn here.
    explicit DrawnIconEngine(Draw draw) : draw_(std::move(draw)) {}

    // Returns a square pixmap with the shorter side of `size`, in pixels and at least 1, even when
    // a wider area is asked for. On and Off look the same, so the state is left out of the key.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = std::max(1, std::min(size.width(), size.height()));
        // The mode takes the low 8 bits and the side the bits above, so no two pairs share a key:
        // 24 pixels in mode Disabled (1) gives 24 * 256 + 1 = 6145.
        const quint64 key = (static_cast<quint64>(side) << 8) | static_cast<quint64>(mode);
        if (const auto it = cache_.constFind(key); it != cache_.cend()) return *it;
        QPixmap drawn = Drawn(side);
        if (mode != QIcon::Normal) {
            // Disabled and selected looks as the style makes them for any icon.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
            // A style may return a null pixmap for a mode; the normal picture is then used, and
            // kept under that mode.
            if (!styled.isNull()) drawn = styled;
        }
        Q_UNUSED(state);
        cache_.insert(key, drawn);
        return drawn;
    }

    // Draws the icon as a centred square at the full resolution of the device. A rectangle of 40 x
    // 24 at ratio 2 asks for a 48 pixel picture and shows it 24 wide, 8 in from the left.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const int side = std::min(rect.width(), rect.height());
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = pixmap(QSize(side, side) * ratio, mode, state);
        // Tells Qt that the pixels are denser than the logical units, so the picture is not
        // enlarged again. `shown` is a copy that detaches here, so the kept pixmap retains its
        // ratio of 1.
        shown.setDevicePixelRatio(ratio);
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawPixmap(square, shown);
    }

    // Reports the square that pixmap really delivers: 16 x 16 for a request of 24 x 16.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    // Sizes to offer to code that asks what there is; pixmap draws others just as well.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }

    // The copy gets the drawing function but starts with an empty cache, so it draws its pictures
    // anew. The caller owns it.
    QIconEngine* clone() const override { return new DrawnIconEngine(draw_); }
    QString key() const override { return QStringLiteral("velmora-drawn"); }

private:
    // Runs the drawing function on a clear square of `side` pixels. The scale maps the 16 units of
    // the grid onto it: at 24 pixels one unit is 1.5 pixels, pens and letters included.
    QPixmap Drawn(int side) const {
        QPixmap pixmap(side, side);
        // A new pixmap has undefined contents, and most drawings leave part of the grid bare, so
        // it has to be cleared first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(side / 16.0, side / 16.0);
        draw_(painter);
        // Ends the painting before the pixmap is returned, so that no painter is still active on
        // it.
        painter.end();
        return pixmap;
    }

    Draw draw_;
    // Finished pictures under the key that pixmap builds from side and mode. Entries stay as long
    // as the engine does, one for each combination asked for.
    QHash<quint64, QPixmap> cache_;
};

// The icon takes ownership of the engine and deletes it with its last copy.
QIcon Render(const Draw& draw) { return QIcon(new DrawnIconEngine(draw)); }

}  // namespace

// False for a name that is not in the table as well as for one of our own pictures.
bool IsStandardToolPicture(const QString& name) {
    const auto it = Pictures().constFind(name);
    return it != Pictures().cend() && it->standard;
}

// Gives the drawn picture even for a standard name, without asking the theme. Copies of a QIcon
// share their engine, so everyone who asks for a name also shares its finished pixmaps. The static
// hash has no lock of its own; call this from the GUI thread, where pixmaps belong.
QIcon OwnToolPictureIcon(const QString& name) {
    static QHash<QString, QIcon> rendered;
    const auto cached = rendered.constFind(name);
    if (cached != rendered.cend()) return *cached;
    const auto it = Pictures().constFind(name);
    // An unknown name gives a null icon and is not remembered, so the hash holds only names from
    // the table.
    if (it == Pictures().cend()) return {};
    const QIcon icon = Render(it->draw);
    rendered.insert(name, icon);
    return icon;
}

// An empty name gives a null icon. The theme is asked only for names marked standard, so a theme
// cannot replace our own pictures, and a standard name it lacks falls back to our drawing. The
// theme's answer is not kept here, so the choice is made afresh at each call.
QIcon ToolPictureIcon(const QString& name) {
    if (name.isEmpty()) return {};
    if (IsStandardToolPicture(name) && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return OwnToolPictureIcon(name);
}
