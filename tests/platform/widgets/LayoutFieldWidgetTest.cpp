#include "platform/controls/LayoutFieldModel.h"
#include "platform/controls/Twips.h"
#include "platform/controls/widgets/LayoutFieldWidget.h"

#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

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

TEST_F(FieldRendering, BoxesFillTheirShowRectangle) {
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int16_t stampType;
    };
    const Case cases[] = {
        {"rectangle", FieldKindCode::Rectangle, 0},
        {"circle", FieldKindCode::Circle, 0},
        {"round stamp", FieldKindCode::Stamp, 0},
        {"square stamp", FieldKindCode::Stamp, 1},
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
        const QColor edge = lastImage.pixelColor(show.left() + 1, show.center().y());
        EXPECT_GT(edge.red(), 200) << c.what;
        EXPECT_LT(edge.blue(), 100) << c.what;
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

TEST_F(FieldRendering, LinesRunBetweenTheirEndPointsWithArrows) {
    LayoutFieldModel e(1, FieldControlType::LayoutField);
    e.FieldKind = FieldKindCode::Line;
    e.LineColor = 0xFF0000;  // blue
    e.LineWidth = 3;
    const FieldRect out = Place(e, FieldRect{20, 60, 100, 20});
    const QRect show = ShowRect(out);
    const QRect plain = Drawn(e);
    const int plainInk = inked;
    EXPECT_TRUE(Within(plain, show, 2));
    EXPECT_TRUE(Within(show, plain, 2));
    // The start point is bottom-left, the end point top-right.
    EXPECT_GT(lastImage.pixelColor(show.left() + 2, show.bottom() - 1).blue(), 150);
    EXPECT_GT(lastImage.pixelColor(show.right() - 2, show.top() + 1).blue(), 150);
    EXPECT_EQ(lastImage.pixel(show.left() + 2, show.top() + 2), qRgb(255, 255, 255));

    e.ArrowType = 3;
    Place(e, FieldRect{20, 60, 100, 20});
    const QRect arrowed = Drawn(e);
    const int reach = static_cast<int>(e.ArrowLength() / 2) + 2;
    EXPECT_TRUE(Within(arrowed, show, reach));
    EXPECT_GT(inked, plainInk + 2 * 20);  // two filled heads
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
    // A handle is black, centred on the bottom-right corner.
    EXPECT_EQ(lastImage.pixel(show.left() + show.width(), show.top() + show.height()), qRgb(0, 0, 0));

    e.SetSelectMode(false);
    EXPECT_TRUE(Within(Drawn(e), show, 1));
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
