#include "editor/Rulers.h"

#include "common/ToolIds.h"
#include "fakes/TestContext.h"
#include "fakes/WorkAreaSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// The fake measurer gives "0000" in the rulers' 6.75-point font a width of
// 18 pixels, so a label needs 21.
class Rulers : public ::testing::Test {
protected:
    Rulers() {
        ShowBlankPage(t);  // the rulers measure only while a page is on show
        SetTool(ToolId::Ruler, 1);
        SetTool(ToolId::Statusbar, 1);
        t.ctx.frmMain.window.ScaleWidth = 819;
        t.ctx.frmMain.window.ScaleHeight = 641;
    }

    void SetTool(const QString& id, std::int16_t state) {
        t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id).SetState(state);
    }
    // A base image of `dpi` shown at `zoom` percent (the zoom tool's scale).
    void Scale(double dpi, double zoom) {
        t.ctx.editor.baseImage.DotsPerMm = dpi * 0.03937007874015748;
        t.ctx.editor.view.DisplayScale = zoom / 100 / (dpi / 96);
    }
    // The work area placed at (19, 19) and `w` x `h`, scrolled to (left, top).
    void View(float w, float h, float left = 0, float top = 0) {
        ImagingControlModel& area = t.ctx.frmMain.ledWorkArea;
        area.Move(19, 19, w, h);
        area.ImageDisplayLeft = left;
        area.ImageDisplayTop = top;
        t.ctx.frmMain.RulerX.Move(19, 1, w, 17);
        t.ctx.frmMain.RulerY.Move(1, 19, 17, h);
    }

    // The ticks of a ruler by position: their length.
    static std::map<std::int32_t, std::int32_t> Ticks(const PictureBoxModel& ruler, bool horizontal) {
        std::map<std::int32_t, std::int32_t> ticks;
        for (const PictureBoxOp& op : ruler.Drawing()) {
            if (op.kind != PictureBoxOp::Kind::Line) continue;
            if (horizontal) {
                EXPECT_EQ(op.x1, op.x2);
                EXPECT_EQ(op.y2, 17);
                ticks[op.x1] = op.y2 - op.y1;
            } else {
                EXPECT_EQ(op.y1, op.y2);
                EXPECT_EQ(op.x2, 17);
                ticks[op.y1] = op.x2 - op.x1;
            }
        }
        return ticks;
    }
    // The labels of a ruler: text -> position along it.
    static std::map<QString, std::int32_t> Labels(const PictureBoxModel& ruler, bool horizontal) {
        std::map<QString, std::int32_t> labels;
        for (const PictureBoxOp& op : ruler.Drawing()) {
            if (op.kind != PictureBoxOp::Kind::Text) continue;
            labels[op.text] = horizontal ? op.x1 : op.y1;
            EXPECT_EQ(horizontal ? op.y1 : op.x1, 0);
        }
        return labels;
    }

    TestContext t;
};

// At 100 % (3.78 pixels a millimetre) there are no fine ticks and no middle
// ones (5 mm are 18.9 pixels, less than a label's 21): long ticks and
// labels every 10 mm, from 0 to the last millimetre the work area shows.
TEST_F(Rulers, AtFullSizeLongTicksAndLabelsEveryTenMillimetres) {
    Scale(200, 100);
    View(400, 300);
    ASSERT_TRUE(DrawRuler(t.ctx));
    const auto ticks = Ticks(t.ctx.frmMain.RulerX, true);
    // 400 px are 105.8 mm: 0, 10, ... 100.
    ASSERT_EQ(ticks.size(), 11u);
    std::int32_t mm = 0;
    for (const auto& [x, length] : ticks) {
        EXPECT_EQ(x, std::lround(mm * 96 / 25.4)) << mm;  // 37.8 pixels apart
        EXPECT_EQ(length, 17);
        mm += 10;
    }
    const auto labels = Labels(t.ctx.frmMain.RulerX, true);
    EXPECT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels.at("0"), 2);
    EXPECT_EQ(labels.at("100"), 378 + 2);
    // The vertical ruler: 300 px are 79.4 mm.
    const auto rows = Ticks(t.ctx.frmMain.RulerY, false);
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.rbegin()->first, 265);  // 70 mm
    EXPECT_EQ(Labels(t.ctx.frmMain.RulerY, false).at("70"), 265);
    EXPECT_TRUE(t.messages->calls.empty());
}

// The tick scheme by pixels a millimetre: fine ticks from 4 on; middle ones
// while five millimetres hold a label; else long ticks and labels every 10,
// 50, 100, 500 ... mm, as far apart as a label needs.
TEST_F(Rulers, TheTickDensityFollowsTheScale) {
    struct Case {
        double pixelsPerMm;
        std::int32_t labelWidth;  // the width of "0000"
        bool fine, middle;
        std::int32_t longStep, labelStep;  // millimetres
    } cases[] = {
        {4.0, 18, true, true, 10, 10},       // every millimetre
        {10.0, 18, true, true, 10, 10},
        {3.9, 10, false, true, 10, 10},      // 19.5 px hold a 13-px label
        {3.78, 18, false, false, 10, 10},    // 100 %
        {0.945, 18, false, false, 50, 50},   // 25 %
        {0.378, 18, false, false, 100, 100}, // 10 %
        {0.0378, 18, false, false, 1000, 1000},  // 1 %
        {0.1, 18, false, false, 500, 500},
    };
    for (const Case& c : cases) {
        t.measurer->metrics = [&](const MeasuringFont&, const QByteArray& text) {
            return TextExtent{text == "0000" ? c.labelWidth : 0, 9};
        };
        t.ctx.editor.baseImage.DotsPerMm = 10;
        t.ctx.editor.view.DisplayScale = c.pixelsPerMm / 10;
        View(static_cast<float>(c.pixelsPerMm * 3000 + 0.1), 100);
        ASSERT_TRUE(DrawRuler(t.ctx));
        std::map<std::int32_t, std::int32_t> lengths;  // length -> count
        std::int32_t firstLong = -1, secondLong = -1;
        for (const auto& [x, length] : Ticks(t.ctx.frmMain.RulerX, true)) {
            ++lengths[length];
            if (length == 17) {
                if (firstLong < 0) {
                    firstLong = x;
                } else if (secondLong < 0) {
                    secondLong = x;
                }
            }
        }
        EXPECT_EQ(lengths.count(9) > 0, c.fine) << c.pixelsPerMm;
        EXPECT_EQ(lengths.count(12) > 0, c.middle) << c.pixelsPerMm;
        EXPECT_EQ(firstLong, 0) << c.pixelsPerMm;
        EXPECT_EQ(secondLong, std::lround(c.longStep * c.pixelsPerMm)) << c.pixelsPerMm;
        const auto labels = Labels(t.ctx.frmMain.RulerX, true);
        EXPECT_TRUE(labels.count(QString::number(c.labelStep))) << c.pixelsPerMm;
        EXPECT_EQ(labels.size(), lengths[17]) << c.pixelsPerMm;
        // 3000 mm are shown: every millimetre has a fine tick when they are on.
        if (c.fine) {
            EXPECT_EQ(lengths[9] + lengths[12] + lengths[17], 3001) << c.pixelsPerMm;
        }
    }
}

// Scrolled, the ticks start at the first whole millimetre at or right of
// the work area's left edge and follow the image.
TEST_F(Rulers, TicksFollowTheScrollPosition) {
    Scale(200, 100);  // 3.78 px/mm
    View(400, 300, -100, -40);
    ASSERT_TRUE(DrawRuler(t.ctx));
    // 100 px are 26.5 mm: the first long tick is at 30 mm.
    const auto ticks = Ticks(t.ctx.frmMain.RulerX, true);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.begin()->first, -100 + 113);
    EXPECT_EQ(Labels(t.ctx.frmMain.RulerX, true).count("20"), 0u);
    EXPECT_EQ(Labels(t.ctx.frmMain.RulerX, true).at("30"), 13 + 2);
    // The last: (400 + 100) px are 132.3 mm, so 130.
    EXPECT_EQ(ticks.rbegin()->first, -100 + 491);
    const auto rows = Ticks(t.ctx.frmMain.RulerY, false);
    EXPECT_EQ(rows.begin()->first, -40 + 76);  // 40 px are 10.6 mm: the first tick is at 20 mm

    // With p >= 4 a scroll by a fraction of a millimetre moves the first
    // tick on to the next whole one.
    Scale(400, 100);
    t.ctx.editor.view.DisplayScale = 0.5;  // 7.87 px/mm
    View(200, 100, -4, 0);
    ASSERT_TRUE(DrawRuler(t.ctx));
    const auto fine = Ticks(t.ctx.frmMain.RulerX, true);
    EXPECT_EQ(fine.begin()->first, -4 + 8);  // 1 mm
    EXPECT_EQ(fine.begin()->second, 9);
    EXPECT_EQ(fine.at(-4 + 39), 12);  // 5 mm
}

TEST_F(Rulers, NothingIsDrawnWhileTheRulersAreOffOrThereIsNoScale) {
    Scale(200, 100);
    View(400, 300);
    ASSERT_TRUE(DrawRuler(t.ctx));
    ASSERT_FALSE(t.ctx.frmMain.RulerX.Drawing().empty());
    // Off: the rulers are left as they are.
    SetTool(ToolId::Ruler, 0);
    ASSERT_TRUE(DrawRuler(t.ctx));
    EXPECT_FALSE(t.ctx.frmMain.RulerX.Drawing().empty());
    // No base image (a scale of 0, or a nonsense one): cleared, nothing
    // drawn, no error and no endless search for a label step.
    SetTool(ToolId::Ruler, 1);
    for (const double dotsPerMm : {0.0, -3.0, std::nan("")}) {
        t.ctx.editor.baseImage.DotsPerMm = dotsPerMm;
        ASSERT_TRUE(DrawRuler(t.ctx)) << dotsPerMm;
        EXPECT_TRUE(t.ctx.frmMain.RulerX.Drawing().empty());
        EXPECT_TRUE(t.ctx.frmMain.RulerY.Drawing().empty());
    }
    Scale(200, 100);
    t.ctx.editor.view.DisplayScale = 0;
    ASSERT_TRUE(DrawRuler(t.ctx));
    EXPECT_TRUE(t.ctx.frmMain.RulerX.Drawing().empty());
    // No page on show, whatever scale the last one left (a refused open
    // keeps it): cleared as well.
    Scale(200, 100);
    t.ctx.frmMain.ledWorkArea.SetBitmap(0);
    ASSERT_TRUE(DrawRuler(t.ctx));
    EXPECT_TRUE(t.ctx.frmMain.RulerX.Drawing().empty());
    EXPECT_TRUE(t.ctx.frmMain.RulerY.Drawing().empty());
    EXPECT_TRUE(t.messages->calls.empty());
}

// The client of the window: rulers 17 pixels thick along the top and the
// left, the work area 19 pixels in with them and 1 without, above the
// status bar (22 pixels) while it is shown; never below 4 x 4.
TEST_F(Rulers, RedrawWorkAreaLaysTheClientOut) {
    struct Case {
        std::int16_t ruler, statusBar;
        float scaleWidth, scaleHeight;
        float left, width, height;
    } cases[] = {
        {1, 1, 819, 641, 19, 799, 641 - 19 - 22 - 2},
        {0, 1, 819, 641, 1, 817, 641 - 1 - 22 - 2},
        {1, 0, 819, 641, 19, 799, 641 - 19 - 1},
        {0, 0, 819, 641, 1, 817, 639},
        {1, 1, 10, 30, 19, 4, 4},
        {1, 1, 100000, 90000, 19, 100000 - 20, 90000 - 43},  // wider than 16 bits
    };
    for (const Case& c : cases) {
        SetTool(ToolId::Ruler, c.ruler);
        SetTool(ToolId::Statusbar, c.statusBar);
        t.ctx.frmMain.window.ScaleWidth = c.scaleWidth;
        t.ctx.frmMain.window.ScaleHeight = c.scaleHeight;
        int repaints = 0;
        t.ctx.frmMain.window.refreshRequested = [&] { ++repaints; };
        ASSERT_TRUE(RedrawWorkArea(t.ctx));
        const ImagingControlModel& area = t.ctx.frmMain.ledWorkArea;
        EXPECT_EQ(area.Left, c.left);
        EXPECT_EQ(area.Top, c.left);
        EXPECT_EQ(area.Width, c.width) << c.scaleWidth;
        EXPECT_EQ(area.Height, c.height) << c.scaleHeight;
        const PictureBoxModel& x = t.ctx.frmMain.RulerX;
        EXPECT_EQ(x.Left, c.left);
        EXPECT_EQ(x.Top, c.left - 18);
        EXPECT_EQ(x.Width, c.width);
        EXPECT_EQ(x.Height, 17.0f);
        const PictureBoxModel& y = t.ctx.frmMain.RulerY;
        EXPECT_EQ(y.Left, 1.0f);
        EXPECT_EQ(y.Top, c.left);
        EXPECT_EQ(y.Width, 17.0f);
        EXPECT_EQ(y.Height, c.height);
        EXPECT_EQ(repaints, 1);
    }
    t.ctx.frmMain.window.refreshRequested = nullptr;
}

TEST_F(Rulers, ShowRulerFollowsTheToolAndRecordsTheSwitch) {
    struct Case {
        std::int16_t state;
        bool skipRefresh;
        bool visible;
        std::uint8_t recorded;
        bool modified;
    } cases[] = {
        {1, false, true, 1, true},
        {0, false, false, 0, true},
        {1, true, true, 1, false},  // the layout reader restoring the view
        {0, true, false, 0, false},
    };
    for (const Case& c : cases) {
        t.ctx.editor.LayoutModified = false;
        SetTool(ToolId::Ruler, c.state);
        ASSERT_TRUE(ShowRuler(t.ctx, c.skipRefresh));
        EXPECT_EQ(t.ctx.frmMain.RulerX.Visible(), c.visible);
        EXPECT_EQ(t.ctx.frmMain.RulerY.Visible(), c.visible);
        EXPECT_EQ(t.ctx.layoutFile.LayoutConfig.Ruler, c.recorded);
        EXPECT_EQ(t.ctx.editor.LayoutModified, c.modified);
    }
}

}  // namespace
