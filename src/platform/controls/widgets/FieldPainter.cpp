#include "platform/controls/widgets/FieldPainter.h"

#include "platform/controls/LayoutFieldModel.h"
#include "platform/controls/widgets/ColorValue.h"
#include "platform/system/FontSubstitution.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

QRectF ShowRect(const FieldElementLayout& layout) {
    return QRectF(layout.margin.Left, layout.margin.Top, layout.show.Width, layout.show.Height);
}

QFont FontOf(const QString& face, double pixelSize, bool bold, bool italic) {
    QFont font(SubstituteFontFamily(face));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QPen OutlinePen(const LayoutFieldModel& e) {
    QPen pen(ColorFromValue(e.LineColor), e.LinePenWidth());
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The rectangle inset by half the pen, so that the stroke stays inside.
QRectF Inset(const QRectF& r, double penWidth) {
    const double h = penWidth / 2.0;
    return r.adjusted(h, h, -h, -h);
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

void PaintString(QPainter& p, const LayoutFieldModel& e, const QRectF& show) {
    if (e.BackStyle == 1) p.fillRect(show, ColorFromValue(e.BackColor));
    p.save();
    p.setClipRect(show);
    const QRectF box = TurnFor(p, show, e.RotationAngle);
    p.setFont(FontOf(e.FontName, e.FontSize * e.Zoom / 100.0, e.FontBold, e.FontItalic));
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

void PaintArrowHead(QPainter& p, const QPointF& tip, const QPointF& from, double length, const QColor& color) {
    const QLineF axis(tip, from);
    if (axis.length() <= 0) return;
    const double angle = std::atan2(from.y() - tip.y(), from.x() - tip.x());
    const double spread = qDegreesToRadians(22.0);
    const QPointF a = tip + QPointF(std::cos(angle + spread), std::sin(angle + spread)) * length;
    const QPointF b = tip + QPointF(std::cos(angle - spread), std::sin(angle - spread)) * length;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({tip, a, b}));
}

void PaintLine(QPainter& p, const LayoutFieldModel& e) {
    const FieldElementLayout& l = e.Layout();
    const QPointF start(l.startX, l.startY), end(l.endX, l.endY);
    const QColor color = ColorFromValue(e.LineColor);
    QPen pen(color, e.LinePenWidth());
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(start, end);
    if (e.ArrowType == 1 || e.ArrowType == 3) PaintArrowHead(p, start, end, e.ArrowLength(), color);
    if (e.ArrowType == 2 || e.ArrowType == 3) PaintArrowHead(p, end, start, e.ArrowLength(), color);
}

void PaintFigure(QPainter& p, const LayoutFieldModel& e, const QRectF& show) {
    const QPen pen = OutlinePen(e);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF r = Inset(show, pen.widthF());
    if (e.FieldKind == FieldKindCode::Circle) {
        p.drawEllipse(r);
    } else {
        p.drawRect(r);
    }
}

void PaintStamp(QPainter& p, const LayoutFieldModel& e, const QRectF& show) {
    const QColor color = ColorFromValue(e.ForeColor);
    const double side = std::min(show.width(), show.height());
    const double penWidth = std::max(1.0, side / 40.0);
    const QRectF r = Inset(show, penWidth);
    QPainterPath outline;
    switch (e.StampType) {
        case 1: outline.addRect(r); break;
        case 2: outline.addRoundedRect(r, side / 6.0, side / 6.0); break;
        default: outline.addEllipse(r); break;
    }
    p.setPen(QPen(color, penWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);

    // Three rows: the middle band between two rules, clipped to the shape.
    p.save();
    p.setClipPath(outline);
    const double band = r.height() / 3.0;
    p.drawLine(QPointF(r.left(), r.top() + band), QPointF(r.right(), r.top() + band));
    p.drawLine(QPointF(r.left(), r.top() + 2 * band), QPointF(r.right(), r.top() + 2 * band));
    p.setFont(FontOf(e.FontName, band * 0.55, false, false));
    const QString rows[3] = {e.TopString, e.CenterString, e.BottomString};
    for (int i = 0; i < 3; ++i) {
        const QRectF row(r.left(), r.top() + i * band, r.width(), band);
        p.drawText(row, Qt::AlignCenter | Qt::TextSingleLine, rows[i]);
    }
    p.restore();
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
    // Each handle fills its zone, bounds included.
    for (const HandleZone& z : zones.zones) {
        if (!z.Present()) continue;
        p.fillRect(QRect(*z.Left, *z.Top, *z.Right - *z.Left + 1, *z.Bottom - *z.Top + 1), Qt::black);
    }
}

}  // namespace

void PaintFieldElement(QPainter& painter, const LayoutFieldModel& element, const QImage* picture) {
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
            case FieldKindCode::String: PaintString(painter, element, show); break;
            case FieldKindCode::Image: PaintImage(painter, element, show, picture); break;
            case FieldKindCode::Line: PaintLine(painter, element); break;
            case FieldKindCode::Rectangle:
            case FieldKindCode::Circle: PaintFigure(painter, element, show); break;
            case FieldKindCode::Stamp: PaintStamp(painter, element, show); break;
            default: break;
        }
    }
    painter.restore();
    if (element.SelectMode()) {
        painter.save();
        PaintSelection(painter, element, show);
        painter.restore();
    }
}
