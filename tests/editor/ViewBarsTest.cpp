#include "editor/ViewBars.h"

#include "common/ToolIds.h"
#include "editor/BaseImage.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/TestContext.h"

#include <gtest/gtest.h>

namespace {

class ViewBars : public ::testing::Test {
protected:
    ViewBars() { t.ctx.frmMain.ledWorkArea.SetCodec(&codec); }

    void SetTool(const QString& id, std::int16_t state) {
        t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id).SetState(state);
    }
    // Shows a picture of that size and resolution as the base image.
    void ShowImage(const QString& name, std::int32_t w, std::int32_t h, std::int32_t xDpi, std::int32_t yDpi) {
        const QString path = t.WriteBytes(name, "picture");
        ImageFileInfo info;
        info.Width = w;
        info.Height = h;
        info.XRes = xDpi;
        info.YRes = yDpi;
        info.Bits = 1;
        codec.files.insert(path, info);
        ASSERT_TRUE(ShowBaseImage(t.ctx, path, true));
    }
    QString Panel(std::int16_t i) const { return t.ctx.frmMain.sbStatusBar.Panel(i).Text; }

    TestContext t;
    FakeImageCodec codec;
};

// The panels of the base image after it is shown: paper size, resolution,
// size in millimetres rounded up to a tenth, file name. Panel 1, the
// pointer's, is left alone.
TEST_F(ViewBars, TheStatusBarShowsTheBaseImagesFacts) {
    struct Case {
        const char* name;
        std::int32_t w, h, xDpi, yDpi;
        const char *paper, *dpi, *size;
    } cases[] = {
        {"a4-100.tif", 827, 1169, 100, 100, "A4", "100x100(dpi)", "210.1x297.0(mm)"},
        {"a4-200.tif", 1654, 2339, 200, 200, "A4", "200x200(dpi)", "210.1x297.1(mm)"},
        {"a4-254.tif", 2100, 2970, 254, 254, "A4", "254x254(dpi)", "210.0x297.0(mm)"},
        {"letter-300.tif", 2550, 3300, 300, 300, "Letter", "300x300(dpi)", "215.9x279.4(mm)"},
        {"a4-400.tif", 3307, 4677, 400, 400, "A4", "400x400(dpi)", "210.0x297.0(mm)"},
        // 700 px at 300 dpi are 59.27 mm: 59.3 shown, 59 for the layout.
        {"narrow.tif", 700, 100, 300, 150, "", "300x150(dpi)", "59.3x8.5(mm)"},
        // Below a millimetre there is no leading zero.
        {"tiny.tif", 2, 3, 100, 100, "", "100x100(dpi)", ".6x.8(mm)"},
    };
    t.ctx.frmMain.sbStatusBar.SetPanelText(1, QStringLiteral("(1,2)"));
    for (const Case& c : cases) {
        ShowImage(QString::fromLatin1(c.name), c.w, c.h, c.xDpi, c.yDpi);
        EXPECT_EQ(Panel(2), c.paper) << c.name;
        EXPECT_EQ(Panel(3), c.dpi) << c.name;
        EXPECT_EQ(Panel(4), c.size) << c.name;
        EXPECT_EQ(Panel(5), c.name);
    }
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImageWidthMm, 1);  // the tiny one: 0.508 mm, half up
    EXPECT_EQ(Panel(1), "(1,2)");
    EXPECT_TRUE(t.messages->calls.empty());
}

// A paper size that cannot be told leaves panel 2 empty and never fails the
// image: a failed refresh would leave the new picture shown under the old
// path.
TEST_F(ViewBars, AFailedPaperSizeLeavesPanelTwoEmptyAndTheImageLoads) {
    ShowImage("first.tif", 1654, 2339, 200, 200);
    ASSERT_EQ(Panel(2), "A4");
    t.compImage->failPaperSize = true;
    ShowImage("second.tif", 1654, 2339, 200, 200);
    EXPECT_EQ(Panel(2), "");
    EXPECT_EQ(Panel(5), "second.tif");
    EXPECT_TRUE(t.ctx.editor.baseImage.BaseImagePath.endsWith("second.tif"));
    // Without the library at all.
    t.ctx.services.compImage.reset();
    t.compImage = nullptr;
    ShowImage("third.tif", 1654, 2339, 200, 200);
    EXPECT_EQ(Panel(2), "");
    EXPECT_EQ(Panel(4), "210.1x297.1(mm)");
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(ViewBars, PanelFiveIsTheFileNameOfEitherSeparator) {
    t.ctx.editor.baseImage.BaseImageDpi = 200;
    t.ctx.editor.baseImage.BaseImageWidthPx = 1654;
    t.ctx.editor.baseImage.BaseImageHeightPx = 2339;
    const std::pair<const char*, const char*> cases[] = {
        {"/work/TIFF/請求書.tif", "請求書.tif"}, {"TIFF\\b.tif", "b.tif"}, {"c.tif", "c.tif"}, {"", ""}};
    for (const auto& [path, name] : cases) {
        ASSERT_TRUE(RefleshStatusBar(t.ctx, QString::fromUtf8(path)));
        EXPECT_EQ(Panel(5), QString::fromUtf8(name));
    }
    // Without a resolution there is nothing to measure.
    t.ctx.editor.baseImage.BaseImageDpi = 0;
    ASSERT_TRUE(RefleshStatusBar(t.ctx, QStringLiteral("/x/d.tif")));
    EXPECT_EQ(Panel(2), "");
    EXPECT_EQ(Panel(3), "");
    EXPECT_EQ(Panel(4), "");
    EXPECT_EQ(Panel(5), "d.tif");
}

// Each switch follows its tool and records it in the layout's view; the
// user's command marks the layout modified, the layout reader's does not.
TEST_F(ViewBars, TheStatusBarAndThumbnailSwitches) {
    ImagingControlModel& area = t.ctx.frmMain.ledWorkArea;
    for (const bool skipRefresh : {false, true}) {
        for (const std::int16_t state : {0, 1}) {
            t.ctx.editor.LayoutModified = false;
            SetTool(ToolId::Statusbar, state);
            ASSERT_TRUE(ShowStatusBar(t.ctx, skipRefresh));
            EXPECT_EQ(t.ctx.frmMain.sbStatusBar.Visible(), state == 1);
            EXPECT_EQ(t.ctx.layoutFile.LayoutConfig.StatusBar, state);
            EXPECT_EQ(t.ctx.editor.LayoutModified, !skipRefresh);

            t.ctx.editor.LayoutModified = false;
            SetTool(ToolId::Thumbnail, state);
            ASSERT_TRUE(ShowThumbnail(t.ctx, state == 1, skipRefresh));
            EXPECT_EQ(area.PanWinShown(), state == 1);
            EXPECT_EQ(t.ctx.layoutFile.LayoutConfig.Thumbnail, state);
            EXPECT_EQ(t.ctx.editor.LayoutModified, !skipRefresh);
        }
    }
    SetTool(ToolId::Thumbnail, 1);
    ASSERT_TRUE(ShowThumbnail(t.ctx, true, true));
    EXPECT_EQ(area.PanWinWidth, 250.0f);
    EXPECT_EQ(area.PanWinHeight, 250.0f);
    EXPECT_EQ(area.PanWinTitle, "サムネイル画像");
    EXPECT_TRUE(area.PanWinSysMenu);
    EXPECT_TRUE(area.PanWinIcon);
    // A layout that asks for the window with its tool up keeps the byte 0.
    SetTool(ToolId::Thumbnail, 0);
    ASSERT_TRUE(ShowThumbnail(t.ctx, true, true));
    EXPECT_TRUE(area.PanWinShown());
    EXPECT_EQ(t.ctx.layoutFile.LayoutConfig.Thumbnail, 0);
}

TEST_F(ViewBars, ToolbarsFollowTheirToolsAndOnlyAnImageMakesItAChange) {
    const std::pair<const QString*, const QString*> bars[] = {
        {&ToolBarName::Standard, &ToolId::Standard},     {&ToolBarName::CommonProp, &ToolId::CommonProp},
        {&ToolBarName::StringProp, &ToolId::StringProp}, {&ToolBarName::ImageProp, &ToolId::ImageProp},
        {&ToolBarName::FigureProp, &ToolId::FigureProp}, {&ToolBarName::StampProp, &ToolId::StampProp},
    };
    ToolbarModel& toolbar = t.ctx.frmMain.SSActiveToolBars1;
    t.ctx.frmMain.window.ScaleWidth = 800;
    t.ctx.frmMain.window.ScaleHeight = 600;
    for (std::size_t hidden = 0; hidden < std::size(bars); ++hidden) {
        for (std::size_t i = 0; i < std::size(bars); ++i) SetTool(*bars[i].second, i == hidden ? 0 : 1);
        t.ctx.editor.LayoutModified = false;
        ASSERT_TRUE(ShowToolBar(t.ctx, false));
        for (std::size_t i = 0; i < std::size(bars); ++i) {
            EXPECT_EQ(toolbar.ToolBars().Item(*bars[i].first).Visible(), i != hidden) << i;
        }
        EXPECT_FALSE(t.ctx.editor.LayoutModified);
        // The window was laid out again.
        EXPECT_GT(t.ctx.frmMain.ledWorkArea.Width, 0.0f);
    }
    ASSERT_TRUE(ShowToolBar(t.ctx, true));
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
}

}  // namespace
