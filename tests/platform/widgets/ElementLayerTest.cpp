#include "platform/controls/LayoutFieldModel.h"
#include "platform/controls/Twips.h"
#include "platform/controls/ImagingControlModel.h"
#include "platform/controls/widgets/ElementLayer.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QFile>
#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

namespace {

const BaseImageInfo kA4{1, 210, 297, 200};

ControlArray<LayoutFieldModel>::Factory Elements(FieldControlType type) {
    return [type](std::int16_t index) { return std::make_unique<LayoutFieldModel>(index, type); };
}

// A white client of the work area with the element layer of a field and a
// vague-area control array on it, the page's corner at the client's.
class LayerFixture {
protected:
    LayerFixture() {
        client.resize(700, 500);
        client.setAutoFillBackground(true);
        QPalette palette = client.palette();
        palette.setColor(QPalette::Window, Qt::white);
        client.setPalette(palette);
        layer = new ElementLayer(fields, areas, workArea, &client);
    }

    // A field element of `kind` loaded in slot `index`, shown over `rect`
    // millimetres (a line: its end points) as the field display shows it.
    LayoutFieldModel& Field(int index, std::int32_t kind, FieldRect mm) {
        LayoutFieldModel& e = fields.Load(index);
        e.FieldKind = kind;
        Place(e, mm);
        e.SetFocus();
        return e;
    }

    // Lays the element out for a rectangle in mm and places it the way the
    // field display does (element corner = show corner less the margins,
    // in twips, from the page's corner).
    FieldRect Place(LayoutFieldModel& e, FieldRect mm) {
        FieldMargin m;
        FieldRect out;
        const bool figure = e.Type() == FieldControlType::VagueArea || e.FieldKind == FieldKindCode::Line ||
                            e.FieldKind == FieldKindCode::Rectangle || e.FieldKind == FieldKindCode::Circle;
        const bool ok = figure ? e.CalcShowRectFigure(m, mm, out, kA4)
                               : e.CalcShowRect(m, mm, out, kA4, StringLimitPx{9000, 9000});
        EXPECT_TRUE(ok);
        e.Left = (workArea.ImageDisplayLeft + static_cast<float>(out.Left - m.Left)) * kTwipsPerPixelX;
        e.Top = (workArea.ImageDisplayTop + static_cast<float>(out.Top - m.Top)) * kTwipsPerPixelX;
        e.Width = static_cast<float>(out.Width + m.Left + m.Right) * kTwipsPerPixelX;
        e.Height = static_cast<float>(out.Height + m.Top + m.Bottom) * kTwipsPerPixelX;
        e.Redraw();
        e.SetVisible(true);
        return out;
    }

    QImage Render() {
        QImage image(client.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        client.render(&image);
        return image;
    }

    ImagingControlModel workArea;
    ControlArray<LayoutFieldModel> fields{300, Elements(FieldControlType::LayoutField)};
    ControlArray<LayoutFieldModel> areas{300, Elements(FieldControlType::VagueArea)};
    QWidget client;
    ElementLayer* layer = nullptr;  // a child of the client
};

// Renders the client with one element on it.
class FieldRendering : public ::testing::Test, public LayerFixture {
protected:
    // A fresh element in slot 1 of the array of its type, the only one
    // loaded besides the hidden elements 0.
    LayoutFieldModel& Fresh(FieldControlType type) {
        for (auto* array : {&fields, &areas}) {
            if (array->Exists(1)) array->Unload(1);
        }
        return (type == FieldControlType::LayoutField ? fields : areas).Load(1);
    }

    // The box of all pixels that are not white.
    QRect Drawn(LayoutFieldModel&) {
        const QImage image = Render();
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
        LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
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
            LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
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
        LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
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
    LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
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

    LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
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
    LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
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

    LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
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
    LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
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
        LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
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
    LayoutFieldModel& e = Fresh(FieldControlType::VagueArea);
    e.FieldKind = FieldKindCode::Rectangle;
    const QRect show = ShowRect(Place(e, FieldRect{10, 10, 60, 40}));
    const QRect box = Drawn(e);
    EXPECT_TRUE(Within(box, show, 0));
    EXPECT_TRUE(Within(show, box, 1));
}

TEST_F(FieldRendering, AHiddenElementDrawsNothing) {
    LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
    e.FieldKind = FieldKindCode::Rectangle;
    Place(e, FieldRect{10, 10, 60, 40});
    e.SetVisible(false);
    EXPECT_TRUE(Drawn(e).isEmpty());
}

// Lines, rectangles and circles as the editor drew them when each line and
// circle kept a picture of its whole box: a page-long diagonal line, a short
// one with arrow heads, a rectangle and two circles, at three zooms. Drawn
// now they look the same (tests/data/shapes/<zoom>.png; with
// VELMORA_WRITE_SHAPE_REFERENCES set to a folder the test writes its
// drawings there instead), a scroll strip painted alone matches a whole
// paint pixel for pixel, and no picture is kept for them, whatever their box.
class ShapeRendering : public FieldRendering {
protected:
    static constexpr int kShapeTolerance = 16;

    // Each pixel the average of the 3 x 3 pixels around it.
    static QImage Softened(const QImage& image) {
        QImage out(image.size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                int r = 0, g = 0, b = 0, n = 0;
                for (int v = std::max(0, y - 1); v <= std::min(image.height() - 1, y + 1); ++v) {
                    for (int u = std::max(0, x - 1); u <= std::min(image.width() - 1, x + 1); ++u) {
                        const QRgb p = image.pixel(u, v);
                        r += qRed(p);
                        g += qGreen(p);
                        b += qBlue(p);
                        ++n;
                    }
                }
                out.setPixel(x, y, qRgb(r / n, g / n, b / n));
            }
        }
        return out;
    }

    // The shapes at `zoom`; the client holds the whole page.
    void LayOut(std::int16_t zoom) {
        client.resize(1200, 1700);
        struct Shape {
            std::int32_t kind;
            FieldRect mm;
            std::int16_t lineWidth, arrows;
            std::int32_t color;
        };
        const Shape shapes[] = {
            {FieldKindCode::Line, FieldRect{8, 8, 194, 281}, 1, 0, 0x000000},
            {FieldKindCode::Line, FieldRect{20, 40, 70, 150}, 3, 3, 0xFF0000},
            {FieldKindCode::Line, FieldRect{30, 220, 160, 20}, 2, 2, 0x2080C0},
            {FieldKindCode::Rectangle, FieldRect{110, 30, 80, 50}, 2, 0, 0x000000},
            {FieldKindCode::Circle, FieldRect{110, 100, 60, 60}, 1, 0, 0x000000},
            {FieldKindCode::Circle, FieldRect{100, 170, 90, 40}, 3, 0, 0x0000FF},
        };
        for (std::size_t i = 0; i < std::size(shapes); ++i) {
            const Shape& s = shapes[i];
            const auto index = static_cast<std::int16_t>(i + 1);
            if (fields.Exists(index)) fields.Unload(index);
            LayoutFieldModel& e = fields.Load(index);
            e.FieldKind = s.kind;
            e.Zoom = zoom;
            e.LineWidth = s.lineWidth;
            e.ArrowType = s.arrows;
            e.LineColor = s.color;
            Place(e, s.mm);
        }
    }

    static QString ReferencePath(int zoom) {
        return QStringLiteral(VELMORA_TEST_DATA "/shapes/%1.png").arg(zoom);
    }
};

TEST_F(ShapeRendering, LinesRectanglesAndCirclesLookAsTheyDidAtEveryZoom) {
    const QString writeTo = qEnvironmentVariable("VELMORA_WRITE_SHAPE_REFERENCES");
    for (const std::int16_t zoom : {50, 100, 150}) {
        LayOut(zoom);
        const QImage drawn = Render();
        if (!writeTo.isEmpty()) {
            ASSERT_TRUE(drawn.save(QStringLiteral("%1/%2.png").arg(writeTo).arg(zoom)));
            continue;
        }
        QImage reference(ReferencePath(zoom));
        ASSERT_FALSE(reference.isNull()) << ReferencePath(zoom).toStdString();
        reference = reference.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(reference.size(), drawn.size());
        // Seen as the eye sees it, each pixel with its neighbours (a 3 x 3
        // average), within a few levels of what was drawn before: an edge
        // may lie a fraction of a pixel apart (the curves are divided
        // anew, the wide strokes filled as outlines), while a shape moved
        // by a pixel or drawn thicker or thinner differs by far more. The
        // ink as a whole within a hundredth.
        const QImage before = Softened(reference), now = Softened(drawn);
        int worst = 0;
        double inkBefore = 0, inkNow = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = before.pixel(x, y), b = now.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                const QRgb c = reference.pixel(x, y), d = drawn.pixel(x, y);
                inkBefore += 765 - qRed(c) - qGreen(c) - qBlue(c);
                inkNow += 765 - qRed(d) - qGreen(d) - qBlue(d);
            }
        }
        EXPECT_LE(worst, kShapeTolerance) << "at " << zoom << " %";
        EXPECT_NEAR(inkNow / inkBefore, 1.0, 0.01) << "at " << zoom << " %";
    }
}

TEST_F(ShapeRendering, AStripPaintedAloneMatchesAWholePaint) {
    LayOut(150);
    const QImage whole = Render();
    // Strips of a scroll step, across and down, each painted on its own
    // over the whole paint's pixels blanked.
    for (const QRect& strip : {QRect(0, 300, 1200, 37), QRect(411, 0, 23, 1700), QRect(600, 900, 17, 19)}) {
        QImage image = whole.copy();
        QPainter blank(&image);
        blank.fillRect(strip, Qt::white);
        blank.end();
        client.render(&image, strip.topLeft(), QRegion(strip));
        EXPECT_TRUE(image == whole) << strip.x() << "," << strip.y() << " " << strip.width() << "x" << strip.height();
    }
}

TEST_F(ShapeRendering, AShapeKeepsNoPictureOfItsBox) {
    // A page-long diagonal line, a large rectangle and circle cost what
    // short ones do: nothing kept beside the texts' and stamps' pictures.
    for (const FieldRect mm : {FieldRect{20, 20, 10, 10}, FieldRect{8, 8, 194, 281}}) {
        for (const std::int32_t kind : {FieldKindCode::Line, FieldKindCode::Rectangle, FieldKindCode::Circle}) {
            LayoutFieldModel& e = Fresh(FieldControlType::LayoutField);
            e.FieldKind = kind;
            e.Zoom = 150;
            Place(e, mm);
            client.resize(1200, 1700);
            Drawn(e);
            EXPECT_GT(inked, 0);
            EXPECT_EQ(layer->PictureBytes(), 0u) << kind << " over " << mm.Width << "x" << mm.Height << " mm";
        }
    }
}

// Input reaches the elements through the layer; records what they raise.
class ElementInput : public ::testing::Test, public LayerFixture {
protected:
    ElementInput() { client.show(); }

    void Record(LayoutFieldModel& e) {
        e.events.MouseDownUserControl = [this](std::int16_t i, std::int16_t b, std::int16_t s, float x, float y) {
            seen.push_back(QString("down %1 %2 %3 %4 %5").arg(i).arg(b).arg(s).arg(x).arg(y));
        };
        e.events.MouseMoveUserControl = [this](std::int16_t i, std::int16_t b, float x, float y, std::int16_t s) {
            seen.push_back(QString("move %1 %2 %3 %4 %5").arg(i).arg(b).arg(x).arg(y).arg(s));
        };
        e.events.MouseUpUserControl = [this](std::int16_t i, std::int16_t b, std::int16_t s, float x, float y) {
            seen.push_back(QString("up %1 %2 %3 %4 %5").arg(i).arg(b).arg(s).arg(x).arg(y));
        };
        e.events.KeyDownCursor = [this](std::int16_t i, std::int16_t k) { seen.push_back(QString("key %1 %2").arg(i).arg(k)); };
        e.events.Delete = [this](std::int16_t i) { seen.push_back(QString("delete %1").arg(i)); };
        e.events.ChangeShift = [this](std::int16_t i, std::int16_t s) { seen.push_back(QString("shift %1 %2").arg(i).arg(s)); };
    }

    // Sends a mouse event to the widget under the client point, as the
    // window does, and lets it travel up as Qt does when it is ignored.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = client.childAt(at);
        if (!target) target = &client;
        if (type == QEvent::MouseButtonPress) pressedOn = target;
        if (type != QEvent::MouseMove || buttons != Qt::NoButton) target = pressedOn ? pressedOn.data() : target;
        const QPointF local = target->mapFrom(&client, QPointF(at));
        QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, modifiers);
        QCoreApplication::sendEvent(target, &event);
        if (type == QEvent::MouseButtonRelease && buttons == Qt::NoButton) pressedOn = nullptr;
    }
    void Press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers);
        QCoreApplication::sendEvent(layer, &event);
    }

    std::vector<QString> seen;
    QPointer<QWidget> pressedOn;
};

TEST_F(ElementInput, ThePressGoesToTheTopmostElementWhereElementsOverlap) {
    // A string over a stamp; a line across a rectangle, the line on top.
    LayoutFieldModel& stamp = Field(1, FieldKindCode::Stamp, FieldRect{10, 10, 30, 30});
    LayoutFieldModel& text = Field(2, FieldKindCode::String, FieldRect{20, 20, 40, 10});
    LayoutFieldModel& box = Field(3, FieldKindCode::Rectangle, FieldRect{80, 10, 40, 40});
    LayoutFieldModel& line = Field(4, FieldKindCode::Line, FieldRect{70, 30, 130, 30});
    for (LayoutFieldModel* e : {&stamp, &text, &box, &line}) Record(*e);

    const QRect stampAt = layer->PlaceOf(stamp), textAt = layer->PlaceOf(text);
    const QRect boxAt = layer->PlaceOf(box), lineAt = layer->PlaceOf(line);
    ASSERT_TRUE(stampAt.intersects(textAt));
    ASSERT_TRUE(boxAt.intersects(lineAt));
    struct Case {
        QPoint at;
        LayoutFieldModel* expected;
    };
    const Case cases[] = {
        {(stampAt & textAt).center(), &text},
        {stampAt.topLeft() + QPoint(3, 3), &stamp},
        {(boxAt & lineAt).center(), &line},
        {boxAt.bottomRight() - QPoint(3, 3), &box},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer->ElementAt(c.at), c.expected) << c.at.x() << "," << c.at.y();
        seen.clear();
        Press(c.at);
        Release(c.at);
        const QPoint inside = c.at - layer->PlaceOf(*c.expected).topLeft();
        const std::int16_t n = c.expected->Index();
        EXPECT_EQ(seen, (std::vector<QString>{QString("down %1 1 0 %2 %3").arg(n).arg(inside.x()).arg(inside.y()),
                                              QString("up %1 1 0 %2 %3").arg(n).arg(inside.x()).arg(inside.y())}));
    }

    // Brought to the front by the focus, the stamp now takes the press.
    stamp.SetFocus();
    EXPECT_EQ(layer->ElementAt((stampAt & textAt).center()), &stamp);
    // Selecting, hiding and showing, or placing again leaves the stacking.
    text.SetSelectMode(true);
    text.SetVisible(false);
    text.SetVisible(true);
    text.Redraw();
    EXPECT_EQ(layer->ElementAt((stampAt & textAt).center()), &stamp);
    // A hidden element is passed over.
    stamp.SetVisible(false);
    EXPECT_EQ(layer->ElementAt((stampAt & textAt).center()), &text);
}

TEST_F(ElementInput, ATurnedFieldIsHitWhereItIsDrawn) {
    LayoutFieldModel& e = fields.Load(1);
    e.FieldKind = FieldKindCode::String;
    e.DispString = "縦書き";
    e.FontSize = 24;
    e.RotationAngle = 90;
    Place(e, FieldRect{20, 20, 60, 10});  // 10 mm wide and 60 mm high on the page
    e.SetFocus();
    const QRect at = layer->PlaceOf(e);
    EXPECT_GT(at.height(), at.width() * 4);
    // Ink is drawn where it is hit, and not beyond its rectangle.
    const QImage image = Render();
    int inkInside = 0, inkOutside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
            (at.contains(x, y) ? inkInside : inkOutside) += 1;
        }
    }
    EXPECT_GT(inkInside, 20);
    EXPECT_EQ(inkOutside, 0);
    EXPECT_EQ(layer->ElementAt(QPoint(at.center().x(), at.bottom() - 2)), &e);
    // Beside it, where the unturned field would lie, nothing is hit.
    EXPECT_EQ(layer->ElementAt(QPoint(at.right() + 20, at.top() + 5)), nullptr);
}

TEST_F(ElementInput, ThePressedElementKeepsTheMouseUntilTheButtonIsUp) {
    LayoutFieldModel& e = Field(1, FieldKindCode::Rectangle, FieldRect{10, 10, 20, 20});
    Record(e);
    const QRect at = layer->PlaceOf(e);
    Press(at.topLeft() + QPoint(5, 6), Qt::ShiftModifier);
    Mouse(QEvent::MouseMove, at.bottomRight() + QPoint(40, 50), Qt::NoButton, Qt::LeftButton);
    Release(at.bottomRight() + QPoint(40, 50));
    const int farX = at.width() - 1 + 40, farY = at.height() - 1 + 50;
    EXPECT_EQ(seen, (std::vector<QString>{"down 1 1 1 5 6", QString("move 1 1 %1 %2 0").arg(farX).arg(farY),
                                          QString("up 1 1 0 %1 %2").arg(farX).arg(farY)}));
    // A move with no button goes to the element under the pointer, if any.
    seen.clear();
    Mouse(QEvent::MouseMove, at.topLeft() + QPoint(2, 3), Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, at.bottomRight() + QPoint(40, 50), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(seen, (std::vector<QString>{"move 1 0 2 3 0"}));
}

// A press beside every element is the work area's: the layer lets it and
// its moves and release through to the client under it.
TEST_F(ElementInput, InputBesideTheElementsGoesOnToTheWorkArea) {
    class Under : public QObject {
    public:
        std::vector<QEvent::Type> got;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress) {
                got.push_back(event->type());
            }
            return false;
        }
    } under;
    client.installEventFilter(&under);
    LayoutFieldModel& e = Field(1, FieldKindCode::Rectangle, FieldRect{10, 10, 20, 20});
    Record(e);
    const QRect at = layer->PlaceOf(e);
    const QPoint beside = at.bottomRight() + QPoint(30, 30);
    Press(beside);
    Mouse(QEvent::MouseMove, at.center(), Qt::NoButton, Qt::LeftButton);  // dragged over the element
    Release(at.center());
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(under.got, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseMove,
                                                    QEvent::MouseButtonRelease}));
    // Keys the element does not take go on as well.
    layer->setFocus();
    Key(QEvent::KeyPress, Qt::Key_A);
    EXPECT_EQ(under.got.back(), QEvent::KeyPress);
}

TEST_F(ElementInput, TheFocusedElementGetsTheKeys) {
    LayoutFieldModel& a = Field(1, FieldKindCode::Rectangle, FieldRect{10, 10, 20, 20});
    LayoutFieldModel& b = Field(2, FieldKindCode::Rectangle, FieldRect{50, 10, 20, 20});
    LayoutFieldModel& area = areas.Load(1);
    Place(area, FieldRect{10, 50, 40, 30});
    for (LayoutFieldModel* e : {&a, &b, &area}) Record(*e);
    EXPECT_EQ(layer->FocusElement(), &b);  // shown last
    Key(QEvent::KeyPress, Qt::Key_Left);
    Key(QEvent::KeyPress, Qt::Key_Delete);
    // (A Shift key event reports the modifiers as they are after it.)
    Key(QEvent::KeyPress, Qt::Key_Shift);
    Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(seen, (std::vector<QString>{"key 2 37", "delete 2", "shift 2 1", "shift 2 0"}));

    // A press gives the pressed element the focus.
    seen.clear();
    Press(layer->PlaceOf(a).center());
    Release(layer->PlaceOf(a).center());
    seen.clear();
    Key(QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(seen, (std::vector<QString>{"key 1 40"}));

    // SetFocus gives it to the vague area, which raises only Delete.
    seen.clear();
    area.SetFocus();
    EXPECT_EQ(area.focusRequests, 1);
    Key(QEvent::KeyPress, Qt::Key_Up);
    Key(QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_EQ(seen, (std::vector<QString>{"delete 1"}));

    // An unloaded element gets nothing.
    seen.clear();
    b.SetFocus();
    fields.Unload(2);
    EXPECT_EQ(layer->FocusElement(), nullptr);
    Key(QEvent::KeyPress, Qt::Key_Left);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ElementInput, TheCursorIsTheElementsMousePointer) {
    LayoutFieldModel& e = Field(1, FieldKindCode::Rectangle, FieldRect{10, 10, 20, 20});
    e.MousePointer = 15;
    const QRect at = layer->PlaceOf(e);
    Mouse(QEvent::MouseMove, at.center(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(layer->cursor().shape(), Qt::SizeAllCursor);
    // The handler changes it while the pointer moves over the element.
    e.events.MouseMoveUserControl = [&e](std::int16_t, std::int16_t, float, float, std::int16_t) { e.MousePointer = 8; };
    Mouse(QEvent::MouseMove, at.center() + QPoint(1, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(layer->cursor().shape(), Qt::SizeFDiagCursor);
    // Off the elements the work area's cursor shows.
    Mouse(QEvent::MouseMove, at.bottomRight() + QPoint(30, 30), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(layer->testAttribute(Qt::WA_SetCursor));
}

// The layer's paints, recorded.
class ElementRepaints : public ElementInput, public QObject {
protected:
    ElementRepaints() { layer->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) repainted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    void Settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QRegion repainted;
};

// The elements lie on the page: a scroll moves them with it before the
// program places them again, and placing them again for the new display
// offset (as ScrollField does, hiding and showing each) repaints nothing.
TEST_F(ElementRepaints, ElementsMoveWithThePageAndAScrollFieldRepaintsNothing) {
    LayoutFieldModel& e = Field(1, FieldKindCode::String, FieldRect{30, 30, 40, 10});
    e.DispString = "請求書";
    e.Redraw();
    Settle();
    const QRect before = layer->PlaceOf(e);
    workArea.ImageDisplayLeft = -25;
    workArea.ImageDisplayTop = -40;
    layer->ClientScrolled(-25, -40);
    EXPECT_EQ(layer->PlaceOf(e), before.translated(-25, -40));
    EXPECT_EQ(layer->ElementAt(before.center() - QPoint(25, 40)), &e);
    Settle();
    repainted = QRegion();
    e.SetVisible(false);
    e.Left -= 25 * kTwipsPerPixelX;
    e.Top -= 40 * kTwipsPerPixelY;
    e.SetVisible(true);
    Settle();
    EXPECT_TRUE(repainted.isEmpty());
    EXPECT_EQ(layer->PlaceOf(e), before.translated(-25, -40));
}

TEST_F(ElementRepaints, AChangedMemberRedrawsThatElementAndOnlyItsRectangle) {
    std::vector<LayoutFieldModel*> all;
    for (int i = 0; i < 12; ++i) {
        const std::int32_t kind = i % 3 == 0 ? FieldKindCode::String : i % 3 == 1 ? FieldKindCode::Stamp : FieldKindCode::Rectangle;
        LayoutFieldModel& e = Field(i + 1, kind, FieldRect{5 + (i % 4) * 40, 5 + (i / 4) * 35, 30, 25});
        e.DispString = QString("項目 %1").arg(i);
        e.TopString = QString("上%1").arg(i);
        e.CenterString = "2024/5/1";
        e.Redraw();
        all.push_back(&e);
    }
    Settle();
    const int drawn = layer->PicturesDrawn();
    EXPECT_EQ(drawn, 8);  // the strings and stamps
    repainted = QRegion();

    LayoutFieldModel& text = *all[3];
    text.DispString = "変更";
    text.Redraw();
    Settle();
    EXPECT_EQ(repainted, QRegion(layer->PlaceOf(text)));
    EXPECT_EQ(layer->PicturesDrawn(), drawn + 1);

    // Selected: the handles come over the same picture, drawn again there only.
    repainted = QRegion();
    text.SetSelectMode(true);
    Settle();
    EXPECT_EQ(repainted, QRegion(layer->PlaceOf(text)));
    EXPECT_EQ(layer->PicturesDrawn(), drawn + 1);

    // Notified without a change (as a scroll's re-placement does): nothing.
    repainted = QRegion();
    for (LayoutFieldModel* e : all) {
        e->SetVisible(false);
        e->SetVisible(true);
    }
    Settle();
    EXPECT_TRUE(repainted.isEmpty());
}

// Bringing elements to the front in the order they already lie in (as the
// program does when it shows every field again) repaints nothing; a change
// of the order repaints the element brought up.
TEST_F(ElementRepaints, BringingAnElementToTheFrontRepaintsItOnlyWhenTheOrderChanges) {
    LayoutFieldModel& green = Field(1, FieldKindCode::String, FieldRect{10, 10, 40, 20});
    LayoutFieldModel& red = Field(2, FieldKindCode::String, FieldRect{30, 20, 40, 20});
    for (auto [e, colour] : {std::pair{&green, 0x00FF00}, std::pair{&red, 0x0000FF}}) {
        e->BackStyle = 1;
        e->BackColor = colour;
        e->Redraw();
    }
    Settle();
    const QPoint overlap = (layer->PlaceOf(green) & layer->PlaceOf(red)).center();
    ASSERT_FALSE(overlap.isNull());
    struct Step {
        const char* name;
        std::vector<LayoutFieldModel*> focused;
        QRegion repaint;
        QRgb onTop;
    };
    const Step steps[] = {
        {"the same order", {&green, &red}, QRegion(), qRgb(255, 0, 0)},
        {"green up", {&green}, QRegion(layer->PlaceOf(green)), qRgb(0, 255, 0)},
        {"green up again", {&red, &green}, QRegion(), qRgb(0, 255, 0)},
        {"red up", {&green, &red}, QRegion(layer->PlaceOf(red)), qRgb(255, 0, 0)},
    };
    for (const Step& step : steps) {
        repainted = QRegion();
        for (LayoutFieldModel* e : step.focused) e->SetFocus();
        Settle();
        EXPECT_EQ(repainted, step.repaint) << step.name;
        EXPECT_EQ(Render().pixel(overlap), step.onTop) << step.name;
    }
}

TEST_F(ElementRepaints, FieldsThatLookAlikeShareOnePicture) {
    std::vector<LayoutFieldModel*> stamps;
    for (int i = 0; i < 6; ++i) {
        LayoutFieldModel& e = Field(i + 1, FieldKindCode::Stamp, FieldRect{5 + i * 28, 20, 24, 24});
        e.TopString = "経理部";
        e.CenterString = "2024/5/1";
        e.BottomString = "山田";
        e.Redraw();
        stamps.push_back(&e);
    }
    const QImage shown = Render();
    EXPECT_EQ(layer->PicturesDrawn(), 1);
    const QRect first = layer->PlaceOf(*stamps[0]), last = layer->PlaceOf(*stamps[5]);
    EXPECT_EQ(shown.copy(first), shown.copy(last));
    // One of them changed draws its own.
    stamps[5]->BottomString = "佐藤";
    stamps[5]->Redraw();
    const QImage changed = Render();
    EXPECT_EQ(layer->PicturesDrawn(), 2);
    EXPECT_NE(changed.copy(first), changed.copy(last));
    EXPECT_EQ(changed.copy(first), shown.copy(first));
}

TEST_F(ElementRepaints, OnePictureFileNamedByFiftyFieldsIsDecodedOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.png");
    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path));
    std::vector<LayoutFieldModel*> images;
    for (int i = 0; i < 50; ++i) {
        LayoutFieldModel& e = fields.Load(i + 1);
        e.FieldKind = FieldKindCode::Image;
        e.DispImage = path;
        Place(e, FieldRect{2 + (i % 10) * 17, 2 + (i / 10) * 17, 15, 10});
        e.SetFocus();
        images.push_back(&e);
    }
    Settle();
    const QImage shown = Render();
    EXPECT_EQ(layer->Pictures().Decodes(), 1);
    EXPECT_EQ(layer->Pictures().BodiesDrawn(), 1);  // one size, one scaling
    for (LayoutFieldModel* e : images) {
        EXPECT_EQ(QColor(shown.pixel(layer->PlaceOf(*e).center())), QColor(Qt::blue));
    }

    // A new zoom scales once more, without decoding again.
    for (LayoutFieldModel* e : images) {
        e->Zoom = 50;
        Place(*e, FieldRect{2, 2, 15, 10});
    }
    Render();
    EXPECT_EQ(layer->Pictures().Decodes(), 1);
    EXPECT_EQ(layer->Pictures().BodiesDrawn(), 2);

    // The file changed on disk: decoded again, once. Gone: the placeholder.
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    }
    for (LayoutFieldModel* e : images) e->Redraw();
    const QImage changed = Render();
    EXPECT_EQ(layer->Pictures().Decodes(), 2);
    EXPECT_EQ(QColor(changed.pixel(layer->PlaceOf(*images[0]).center())), QColor(Qt::red));
    ASSERT_TRUE(QFile::remove(path));
    for (LayoutFieldModel* e : images) e->Redraw();
    const QImage missing = Render();
    EXPECT_EQ(layer->Pictures().Decodes(), 2);
    const QRect first = layer->PlaceOf(*images[0]);
    EXPECT_EQ(QColor(missing.pixel(first.center() + QPoint(0, first.height() / 4))), QColor(0xE0, 0xE0, 0xE0));
}


// An image field looks at its picture file when it is drawn anew (opening,
// refreshing, zooming, editing) and when the window becomes active again;
// moving and showing it, as every scroll step does, leaves the file alone:
// a file changed meanwhile shows from the next of those on.
TEST_F(ElementRepaints, APictureFileIsLookedAtWhenTheFieldIsDrawnAnewOrTheWindowIsActiveAgainNotOnAScroll) {
    QTemporaryDir dir;
    const QString path = dir.filePath("seal.png");
    const auto write = [&](Qt::GlobalColor colour, int secondsAhead) {
        QImage picture(120, 60, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(secondsAhead),
                                     QFileDevice::FileModificationTime));
    };
    write(Qt::blue, 0);
    LayoutFieldModel& e = fields.Load(1);
    e.FieldKind = FieldKindCode::Image;
    e.DispImage = path;
    Place(e, FieldRect{20, 20, 40, 20});
    Settle();
    const auto shownColour = [&] { return QColor(Render().pixel(layer->PlaceOf(e).center())); };
    EXPECT_EQ(shownColour(), QColor(Qt::blue));

    // A scroll step: ScrollField hides, moves and shows the element.
    write(Qt::red, 60);
    for (int step = 0; step < 3; ++step) {
        e.SetVisible(false);
        e.Top -= 20 * kTwipsPerPixelY;
        e.SetVisible(true);
        Settle();
    }
    EXPECT_EQ(layer->Pictures().Decodes(), 1);
    EXPECT_EQ(shownColour(), QColor(Qt::blue));

    // Drawn anew (the refresh): the changed file shows.
    e.Redraw();
    Settle();
    EXPECT_EQ(shownColour(), QColor(Qt::red));
    EXPECT_EQ(layer->Pictures().Decodes(), 2);

    // Changed while the user worked in another window: back in this one.
    write(Qt::green, 120);
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    Settle();
    EXPECT_EQ(shownColour(), QColor(Qt::red));
    QApplication::setActiveWindow(&client);
    Settle();
    EXPECT_EQ(shownColour(), QColor(Qt::green));
    EXPECT_EQ(layer->Pictures().Decodes(), 3);
}

}  // namespace
