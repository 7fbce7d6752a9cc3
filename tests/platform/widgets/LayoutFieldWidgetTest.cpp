#include "platform/controls/LayoutFieldModel.h"
#include "platform/controls/Twips.h"
#include "platform/controls/widgets/LayoutFieldWidget.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const BaseImageInfo kA4{1, 210, 297, 200};

// Lays an element out for a rectangle in mm, places it the way the field
// display does (element corner = show corner less the margins, in twips)
// and renders the work area's client with it on white.
class FieldRendering : public ::testing::Test {
protected:
    FieldRendering() {
        client.resize(700, 500);
        client.setAutoFillBackground(true);
        QPalette palette = client.palette();
        palette.setColor(QPalette::Window, Qt::white);
        client.setPalette(palette);
    }

    FieldRect Place(LayoutFieldModel& e, FieldRect mm) {
        FieldMargin m;
        FieldRect out;
        const bool figure = e.Type() == FieldControlType::VagueArea || e.FieldKind == FieldKindCode::Line ||
                            e.FieldKind == FieldKindCode::Rectangle || e.FieldKind == FieldKindCode::Circle;
        const bool ok = figure ? e.CalcShowRectFigure(m, mm, out, kA4)
                               : e.CalcShowRect(m, mm, out, kA4, StringLimitPx{9000, 9000});
        EXPECT_TRUE(ok);
        e.Left = (out.Left - m.Left) * kTwipsPerPixelX;
        e.Top = (out.Top - m.Top) * kTwipsPerPixelX;
        e.Width = (out.Width + m.Left + m.Right) * kTwipsPerPixelX;
        e.Height = (out.Height + m.Top + m.Bottom) * kTwipsPerPixelX;
        e.Redraw();
        e.SetVisible(true);
        return out;
    }

    // The box of all pixels that are not white.
    QRect Drawn(LayoutFieldModel& e) {
        LayoutFieldWidget view(e, &client);
        view.Sync();
        QImage image(client.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        client.render(&image);
        lastImage = image;
        QRect box;
        inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
                box |= QRect(x, y, 1, 1);
                ++inked;
            }
        }
        return box;
    }

    static QRect ShowRect(const FieldRect& r) { return QRect(r.Left, r.Top, r.Width, r.Height); }

    // True when `inner` lies within `outer` grown by `slack` pixels.
    static bool Within(const QRect& inner, const QRect& outer, int slack) {
        return outer.adjusted(-slack, -slack, slack, slack).contains(inner);
    }

    QWidget client;
    QImage lastImage;
    int inked = 0;  // pixels drawn by the last Drawn()
};

TEST_F(FieldRendering, BoxesFillTheirShowRectangleInTheirOwnShape) {
    // A pixel just inside the corner of the show rectangle is ink only for
    // the square shapes; every shape has ink in the middle of its left side.
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int16_t stampType;
        bool cornerInked;
    };
    const Case cases[] = {
        {"rectangle", FieldKindCode::Rectangle, 0, true},
        {"circle", FieldKindCode::Circle, 0, false},
        {"round stamp", FieldKindCode::Stamp, 0, false},
        {"square stamp", FieldKindCode::Stamp, 1, true},
        {"rounded stamp", FieldKindCode::Stamp, 2, false},
    };
    for (const Case& c : cases) {
        LayoutFieldModel e(1, FieldControlType::LayoutField);
        e.FieldKind = c.kind;
        e.StampType = c.stampType;
        e.LineColor = 0x0000FF;
        e.ForeColor = 0x0000FF;
        e.LineWidth = 2;
        e.TopString = "上段";
        e.CenterString = "2024/5/1";
        e.BottomString = "下段";
        const QRect show = ShowRect(Place(e, FieldRect{20, 15, 40, 30}));
        const QRect box = Drawn(e);
        ASSERT_FALSE(box.isEmpty()) << c.what;
        EXPECT_TRUE(Within(box, show, 1)) << c.what;
        EXPECT_TRUE(Within(show, box, 1)) << c.what;
        // The outline is in the line (or stamp) colour: red.
        const QColor edge = lastImage.pixelColor(show.left(), show.center().y());
        EXPECT_GT(edge.red(), 200) << c.what;
        EXPECT_LT(edge.blue(), 100) << c.what;
        const bool corner = lastImage.pixel(show.left() + 1, show.top() + 1) != qRgb(255, 255, 255);
        EXPECT_EQ(corner, c.cornerInked) << c.what;
    }
}

// Each row's text, drawn alone: the pixels it adds to the empty stamp lie
// in its own third of the stamp and inside the shape, at 100 and 50 %.
TEST_F(FieldRendering, EachStampRowIsDrawnInsideItsBandOfTheShape) {
    const QString texts[3] = {"経理部", "2024/12/25", "山田太郎"};  // the date is the widest
    for (std::int16_t zoom : {100, 50}) {
        for (std::int16_t type : {0, 1, 2}) {
            LayoutFieldModel e(1, FieldControlType::LayoutField);
            e.FieldKind = FieldKindCode::Stamp;
            e.StampType = type;
            e.Zoom = zoom;
            e.ForeColor = 0x000000;
            e.FontName = "ＭＳ 明朝";
            const QRect show = ShowRect(Place(e, FieldRect{20, 20, 24, 24}));
            Drawn(e);
            const QImage empty = lastImage;

            // The shape's inside: the outline is at most a few pixels wide.
            QPainterPath inside;
            const QRectF inner = QRectF(show).adjusted(1, 1, -1, -1);
            if (type == 0) {
                inside.addEllipse(inner);
            } else if (type == 1) {
                inside.addRect(inner);
            } else {
                inside.addRoundedRect(inner, show.width() / 6.0 - 1, show.width() / 6.0 - 1);
            }
            for (int row = 0; row < 3; ++row) {
                const std::string what = "shape " + std::to_string(type) + " at " + std::to_string(zoom) +
                                         " %, row " + std::to_string(row);
                e.TopString = row == 0 ? texts[0] : QString();
                e.CenterString = row == 1 ? texts[1] : QString();
                e.BottomString = row == 2 ? texts[2] : QString();
                e.Redraw();
                Drawn(e);
                const int bandTop = show.top() + row * show.height() / 3;
                const int bandBottom = show.top() + (row + 1) * show.height() / 3;
                int ink = 0, outsideShape = 0, outsideBand = 0;
                for (int y = show.top(); y <= show.bottom(); ++y) {
                    for (int x = show.left(); x <= show.right(); ++x) {
                        if (lastImage.pixel(x, y) == empty.pixel(x, y)) continue;
                        ++ink;
                        if (!inside.contains(QPointF(x + 0.5, y + 0.5))) ++outsideShape;
                        if (y < bandTop || y > bandBottom) ++outsideBand;
                    }
                }
                EXPECT_GT(ink, 10) << what;
                EXPECT_EQ(outsideShape, 0) << what;
                EXPECT_EQ(outsideBand, 0) << what;
            }
        }
    }
}

TEST_F(FieldRendering, ThinOutlinesCoverWholePixelsAtAnyZoom) {
    // Across a rectangle's left edge, or across a horizontal line, every
    // pixel is either paper or the full line colour, and as many of them
    // are ink as the line is wide at that zoom.
    struct Case {
        std::int32_t kind;
        std::int16_t lineWidth, zoom;
        int pixels;
    };
    const Case cases[] = {
        {FieldKindCode::Rectangle, 1, 50, 1}, {FieldKindCode::Rectangle, 2, 50, 1},
        {FieldKindCode::Rectangle, 3, 50, 2}, {FieldKindCode::Rectangle, 1, 100, 1},
        {FieldKindCode::Rectangle, 3, 100, 3}, {FieldKindCode::Rectangle, 1, 25, 1},
        {FieldKindCode::Line, 2, 50, 1},      {FieldKindCode::Line, 3, 50, 2},
        {FieldKindCode::Line, 3, 100, 3},
    };
    for (const Case& c : cases) {
        const bool line = c.kind == FieldKindCode::Line;
        const std::string what = std::string(line ? "line " : "rectangle ") + std::to_string(c.lineWidth) +
                                 " px at " + std::to_string(c.zoom) + " %";
        LayoutFieldModel e(1, FieldControlType::LayoutField);
        e.FieldKind = c.kind;
        e.LineWidth = c.lineWidth;
        e.Zoom = c.zoom;
        e.LineColor = 0x000000;
        const QRect show = ShowRect(Place(e, line ? FieldRect{20, 30, 80, 30} : FieldRect{20, 20, 60, 40}));
        Drawn(e);
        int full = 0, partial = 0;
        for (int across = -4; across < 6; ++across) {
            const QRgb pixel = line ? lastImage.pixel(show.center().x(), show.top() + across)
                                    : lastImage.pixel(show.left() + across, show.center().y());
            full += pixel == qRgb(0, 0, 0) ? 1 : 0;
            partial += pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255) ? 1 : 0;
        }
        EXPECT_EQ(full, c.pixels) << what;
        EXPECT_EQ(partial, 0) << what;
    }
}

TEST_F(FieldRendering, StringsDrawTheirTextInsideAndTheirBackgroundOverIt) {
    LayoutFieldModel e(1, FieldControlType::LayoutField);
    e.FieldKind = FieldKindCode::String;
    e.DispString = "ABCD 文字列";
    e.FontSize = 32;
    e.ForeColor = 0x000000;
    const QRect show = ShowRect(Place(e, FieldRect{20, 20, 60, 12}));
    const QRect text = Drawn(e);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(Within(text, show, 0));
    EXPECT_GT(text.width(), text.height());

    // Turned by 90 degrees the text runs upwards inside the turned box.
    e.RotationAngle = 90;
    const QRect turnedShow = ShowRect(Place(e, FieldRect{20, 20, 60, 12}));
    EXPECT_EQ(turnedShow.width(), show.height());
    const QRect turned = Drawn(e);
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_TRUE(Within(turned, turnedShow, 0));
    EXPECT_GT(turned.height(), turned.width());

    // Opaque with a frame: the whole show rectangle.
    e.RotationAngle = 0;
    e.BackStyle = 1;
    e.BackColor = 0xFFFF00;  // cyan
    e.FieldFrame = true;
    Place(e, FieldRect{20, 20, 60, 12});
    EXPECT_TRUE(Within(Drawn(e), show, 0));
    EXPECT_TRUE(Within(show, Drawn(e), 0));
}

TEST_F(FieldRendering, ImagesStretchOrKeepTheirRatio) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pic.png");
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));

    LayoutFieldModel e(1, FieldControlType::LayoutField);
    e.FieldKind = FieldKindCode::Image;
    e.DispImage = path;
    e.FitMode = 2;
    const QRect show = ShowRect(Place(e, FieldRect{10, 10, 40, 40}));
    QRect box = Drawn(e);
    EXPECT_TRUE(Within(box, show, 0));
    EXPECT_TRUE(Within(show, box, 1));

    // Fixed ratio: a 2:1 picture in a square box fills its width, half its height.
    e.FitMode = 0;
    Place(e, FieldRect{10, 10, 40, 40});
    box = Drawn(e);
    EXPECT_TRUE(Within(box, show, 0));
    EXPECT_NEAR(box.width(), show.width(), 1);
    EXPECT_NEAR(box.height(), show.height() / 2, 2);  // smoothed edges

    // A picture that cannot be read still shows where the field is.
    e.DispImage = dir.filePath("missing.png");
    Place(e, FieldRect{10, 10, 40, 40});
    box = Drawn(e);
    EXPECT_TRUE(Within(box, show, 0));
    EXPECT_TRUE(Within(show, box, 1));
}

TEST_F(FieldRendering, LinesRunBetweenTheirEndPoints) {
    LayoutFieldModel e(1, FieldControlType::LayoutField);
    e.FieldKind = FieldKindCode::Line;
    e.LineColor = 0xFF0000;  // blue
    e.LineWidth = 3;
    const FieldRect out = Place(e, FieldRect{20, 60, 100, 20});
    const QRect show = ShowRect(out);
    const QRect plain = Drawn(e);
    EXPECT_TRUE(Within(plain, show, 2));
    EXPECT_TRUE(Within(show, plain, 2));
    // The start point is bottom-left, the end point top-right.
    EXPECT_GT(lastImage.pixelColor(show.left() + 2, show.bottom() - 1).blue(), 150);
    EXPECT_GT(lastImage.pixelColor(show.right() - 2, show.top() + 1).blue(), 150);
    EXPECT_EQ(lastImage.pixel(show.left() + 2, show.top() + 2), qRgb(255, 255, 255));
}

// A horizontal line ending in an arrow head at its right end, drawn at
// `lineWidth`: how many pixels of the line's colour each column near the end
// holds.
class ArrowHeads : public FieldRendering {
protected:
    void DrawArrow(std::int16_t lineWidth, bool selected) {
        e.FieldKind = FieldKindCode::Line;
        e.LineWidth = lineWidth;
        e.ArrowType = 2;
        e.LineColor = 0x0000FF;  // red
        show = ShowRect(Place(e, FieldRect{20, 40, 90, 40}));
        e.SetSelectMode(selected);
        Drawn(e);
        tip = show.right() + 1;
    }
    int InkInColumn(int x) const {
        int ink = 0;
        for (int y = show.top() - 30; y < show.top() + 30; ++y) ink += lastImage.pixelColor(x, y).red() > 200 && lastImage.pixelColor(x, y).green() < 100 ? 1 : 0;
        return ink;
    }
    int InkOutsideTheHandle() const {
        int ink = 0;
        for (int x = tip - static_cast<int>(e.ArrowLength()); x < tip - LayoutFieldModel::kHandleHalf - 1; ++x) ink += InkInColumn(x);
        return ink;
    }

    LayoutFieldModel e{1, FieldControlType::LayoutField};
    QRect show;
    int tip = 0;
};

TEST_F(ArrowHeads, GrowWithTheLineWidthAndEndTheLineAtTheirBase) {
    int lastWidth = 0;
    for (std::int16_t width : {1, 3, 6, 10}) {
        DrawArrow(width, false);
        // Widest just inside the base, well wider than the line.
        const int headWidth = InkInColumn(tip - static_cast<int>(e.ArrowLength()) + 1);
        EXPECT_GT(headWidth, lastWidth) << width;
        EXPECT_GE(headWidth, width + 6) << width;
        lastWidth = headWidth;
        // Near its tip the head is narrower than the line: the line stops at the base.
        EXPECT_LT(InkInColumn(tip - 2), std::max(3, static_cast<int>(width))) << width;
    }
}

TEST_F(ArrowHeads, StayVisibleBesideTheHandleOfASelectedLine) {
    for (std::int16_t width : {1, 4}) {
        DrawArrow(width, false);
        const int plain = InkOutsideTheHandle();
        DrawArrow(width, true);
        EXPECT_GT(plain, 40) << width;
        EXPECT_EQ(InkOutsideTheHandle(), plain) << width;
    }
}

TEST_F(FieldRendering, ASelectedFieldShowsItsHandlesAroundTheShowRectangle) {
    LayoutFieldModel e(1, FieldControlType::LayoutField);
    e.FieldKind = FieldKindCode::Rectangle;
    const QRect show = ShowRect(Place(e, FieldRect{30, 30, 50, 20}));
    e.SetSelectMode(true);
    const QRect box = Drawn(e);
    const int h = LayoutFieldModel::kHandleHalf;
    // The right and bottom handles sit on the pixel just past the rectangle.
    EXPECT_EQ(box, show.adjusted(-h, -h, h + 1, h + 1));
    // A handle centred on the bottom-right corner: white inside a dark rim.
    const QPoint corner(show.left() + show.width(), show.top() + show.height());
    EXPECT_EQ(lastImage.pixel(corner), qRgb(255, 255, 255));
    EXPECT_LT(qGray(lastImage.pixel(corner + QPoint(h, h))), 64);
    EXPECT_LT(qGray(lastImage.pixel(corner + QPoint(-h, 0))), 64);

    e.SetSelectMode(false);
    EXPECT_TRUE(Within(Drawn(e), show, 1));
}

TEST_F(FieldRendering, HandlesShowOnABlackLineAndKeepTheirSizeAtAnyZoom) {
    for (std::int16_t zoom : {100, 50, 25}) {
        LayoutFieldModel e(1, FieldControlType::LayoutField);
        e.FieldKind = FieldKindCode::Line;
        e.LineWidth = 8;
        e.Zoom = zoom;
        e.LineColor = 0x000000;
        const QRect show = ShowRect(Place(e, FieldRect{20, 30, 100, 30}));
        e.SetSelectMode(true);
        Drawn(e);
        // The start handle lies on the black line: its middle differs from
        // black, its rim from the paper, and it is 7 pixels wide whatever the zoom.
        const QPoint start(show.left(), show.top());
        EXPECT_EQ(lastImage.pixel(start), qRgb(255, 255, 255)) << zoom;
        const int h = LayoutFieldModel::kHandleHalf;
        EXPECT_NE(lastImage.pixel(start + QPoint(-h, -h)), qRgb(255, 255, 255)) << zoom;
        EXPECT_EQ(lastImage.pixel(start + QPoint(-h - 1, -h - 1)), qRgb(255, 255, 255)) << zoom;
    }
}

TEST_F(FieldRendering, TheVagueAreaShowsAsAShadedArea) {
    LayoutFieldModel e(0, FieldControlType::VagueArea);
    e.FieldKind = FieldKindCode::Rectangle;
    const QRect show = ShowRect(Place(e, FieldRect{10, 10, 60, 40}));
    const QRect box = Drawn(e);
    EXPECT_TRUE(Within(box, show, 0));
    EXPECT_TRUE(Within(show, box, 1));
}

TEST_F(FieldRendering, AHiddenElementDrawsNothing) {
    LayoutFieldModel e(1, FieldControlType::LayoutField);
    e.FieldKind = FieldKindCode::Rectangle;
    Place(e, FieldRect{10, 10, 60, 40});
    e.SetVisible(false);
    EXPECT_TRUE(Drawn(e).isEmpty());
}

TEST(LayoutFieldWidget, StackingFollowsTheFocusOrderNotSelectionOrShowing) {
    QWidget client;
    client.resize(300, 300);
    LayoutFieldModel a(1, FieldControlType::LayoutField), b(2, FieldControlType::LayoutField);
    for (LayoutFieldModel* e : {&a, &b}) {
        e->FieldKind = FieldKindCode::Rectangle;
        e->Width = e->Height = 100 * kTwipsPerPixelX;
        e->SetVisible(true);
    }
    LayoutFieldWidget viewA(a, &client), viewB(b, &client);
    client.show();
    const QPoint overlap(50, 50);
    // Shown as new fields, bottom-most first.
    a.SetFocus();
    b.SetFocus();
    EXPECT_EQ(client.childAt(overlap), &viewB);

    // Selecting or re-placing the lower field keeps it below.
    a.SetSelectMode(true);
    a.SetVisible(false);
    a.SetVisible(true);
    a.Redraw();
    EXPECT_EQ(client.childAt(overlap), &viewB);

    // Shown again in a new z-order.
    b.SetFocus();
    a.SetFocus();
    EXPECT_EQ(client.childAt(overlap), &viewA);
}

TEST(LayoutFieldWidget, InputBecomesTheElementsEvents) {
    QWidget client;
    client.resize(300, 300);
    LayoutFieldModel e(7, FieldControlType::LayoutField);
    e.FieldKind = FieldKindCode::Rectangle;
    e.Width = e.Height = 100 * kTwipsPerPixelX;
    e.SetVisible(true);
    std::vector<QString> seen;
    e.events.KeyDownCursor = [&](std::int16_t i, std::int16_t k) { seen.push_back(QString("key %1 %2").arg(i).arg(k)); };
    e.events.Delete = [&](std::int16_t i) { seen.push_back(QString("delete %1").arg(i)); };
    e.events.MouseDownUserControl = [&](std::int16_t i, std::int16_t b, std::int16_t s, float x, float y) {
        seen.push_back(QString("down %1 %2 %3 %4 %5").arg(i).arg(b).arg(s).arg(x).arg(y));
    };
    LayoutFieldWidget view(e, &client);
    client.show();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &left);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &del);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), view.mapToGlobal(QPointF(12, 34)),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&view, &press);
    EXPECT_EQ(seen, (std::vector<QString>{"key 7 37", "delete 7", "down 7 1 1 12 34"}));

    // SetFocus reaches the widget.
    e.SetFocus();
    EXPECT_EQ(e.focusRequests, 1);
}

}  // namespace
