#include "editor/InitEveryFile.h"

#include "fakes/FakeImageCodec.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/CopyPaste.h"
#include "fields/Undo.h"
#include "fields/FieldTable.h"

#include <gtest/gtest.h>

namespace {

class InitEveryFileTest : public ::testing::Test {
protected:
    InitEveryFileTest() {
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        SetUpWorkArea(t, 50);
        const QString page = t.WriteBytes("page.tif", "picture");
        ImageFileInfo info;
        info.Width = 1654;
        info.Height = 2339;
        info.XRes = 200;
        info.YRes = 200;
        info.Bits = 1;
        codec.files.insert(page, info);
        t.ctx.frmMain.ledWorkArea.Load(page, 0, 0, -1);
        t.ctx.editor.baseImage.BaseImagePath = page;
    }

    // A layout in use: two fields, one selected and grouped and copied,
    // a guideline, an undo level, handle zones, a drag in progress, a
    // modified file with a name, tool values shown.
    void FillLayout() {
        EditorContext& ctx = t.ctx;
        const std::int16_t a = AddField(t, FieldKindCode::String, 10, 10, 40, 10);
        grouped = a;
        AddField(t, FieldKindCode::Rectangle, 60, 10, 20, 20);
        ctx.fields.FieldTable[a].Selected = true;
        ctx.fields.FieldTable[a].GroupNo = 3;
        ctx.fields.FieldTable[a].HGuideNo = 0;
        ASSERT_TRUE(CopyField(ctx, {a}));
        AddGuideline(t, 0, 30);
        ASSERT_TRUE(StockUndo(ctx));
        ctx.overlays.SelGuideList = {0};
        ctx.overlays.SelGuideCount = 1;
        ctx.overlays.VagueAreaTable[0].Order = 0;
        ctx.overlays.VagueAreaTable[0].Selected = true;
        ctx.editor.mouse.FieldHandleZones[a][HandleCode::TopLeft].Left = 5;
        ctx.editor.mouse.VagueHandleZones[0][HandleCode::BottomRight].Left = 5;
        ctx.editor.mouse.MouseDownX = 12;
        ctx.editor.mouse.MouseDownY = 13;
        ctx.editor.mouse.EditMode = EditMode::Move;
        ctx.editor.mouse.VagueEditMode = VagueEditMode::Move;
        ctx.editor.LayoutModified = true;
        ctx.layoutFile.CurrentLayoutPath = t.Path("a.lay");
        ctx.layoutFile.LayoutConfig = {1, 75, 4, 5, 1, 0, 1, 1};
        ctx.properties.PropToolCache[0] = PropToolValue{12.0};
        ctx.properties.ToolUpdateState = ToolUpdateCode::ProgramWrites;
        ctx.editor.reentry.MenuUpdateBusy = true;
        ctx.frmMain.workAreaEvents.ShiftHeld = true;
        ctx.frmMain.workAreaEvents.WorkAreaReady = false;
        ctx.overlays.absorbWork.AbsorbFlags = AbsorbEdge::Left;
        for (std::int16_t panel = 1; panel <= ctx.frmMain.sbStatusBar.PanelCount(); ++panel) {
            ctx.frmMain.sbStatusBar.SetPanelText(panel, QStringLiteral("A4"));
        }
    }

    TestContext t;
    FakeImageCodec codec;
    std::int16_t grouped = -1;
};

TEST_F(InitEveryFileTest, LeavesTheStateOfAnEmptyLayout) {
    FillLayout();
    EditorContext& ctx = t.ctx;
    const double dotsPerMm = ctx.editor.baseImage.DotsPerMm;
    ASSERT_TRUE(InitEveryFile(ctx));

    // No base image, zoom 100 % at the origin.
    EXPECT_TRUE(ctx.editor.baseImage.BaseImagePath.isEmpty());
    EXPECT_EQ(ctx.editor.baseImage.BaseImageDpi, 0);
    EXPECT_EQ(ctx.editor.baseImage.BaseImageBpp, 0);
    EXPECT_EQ(ctx.editor.baseImage.BaseImageWidthPx, 0);
    EXPECT_EQ(ctx.editor.baseImage.BaseImageHeightMm, 0);
    EXPECT_EQ(ctx.overlays.ViewImageWidth, 0);
    EXPECT_EQ(ctx.overlays.ViewImageHeight, 0);
    EXPECT_EQ(ctx.frmMain.ledWorkArea.Bitmap(), 0);
    EXPECT_EQ(ctx.layoutFile.LayoutConfig.ZoomPercent, 100);
    EXPECT_EQ(ctx.layoutFile.LayoutConfig.DisplayX, 0);
    EXPECT_EQ(ctx.layoutFile.LayoutConfig.DisplayY, 0);
    // The view switches, colour mode and quality are the layout's own.
    EXPECT_EQ(ctx.layoutFile.LayoutConfig.ColorMode, 1);
    EXPECT_EQ(ctx.layoutFile.LayoutConfig.Ruler, 1);
    EXPECT_EQ(ctx.layoutFile.LayoutConfig.ImageQuality, 1);
    // Dots per millimetre lives until the next base image.
    EXPECT_EQ(ctx.editor.baseImage.DotsPerMm, dotsPerMm);

    // Every slot free and unselected; a group number stays for the slot.
    for (std::int16_t n = 0; n < kFieldSlotCount; ++n) {
        const FieldSlot& slot = ctx.fields.FieldTable[n];
        ASSERT_EQ(slot.Order, SlotOrder::Free) << n;
        ASSERT_FALSE(slot.Selected) << n;
        ASSERT_EQ(slot.HGuideNo, -1) << n;
        ASSERT_EQ(slot.VGuideNo, -1) << n;
        ASSERT_EQ(slot.ShowWidth, 0) << n;
        ASSERT_EQ(slot.CtlX, 0) << n;
        ASSERT_FALSE(ctx.overlays.VagueAreaTable[n].Used()) << n;
        for (int h = 0; h < HandleCode::Count; ++h) {
            ASSERT_FALSE(ctx.editor.mouse.FieldHandleZones[n][h].Present()) << n;
            ASSERT_FALSE(ctx.editor.mouse.VagueHandleZones[n][h].Present()) << n;
        }
    }
    EXPECT_EQ(ctx.fields.FieldTable[grouped].GroupNo, 3);
    EXPECT_EQ(ctx.fields.FieldCount, 0);

    // Nothing to paste, nothing to undo, no guideline in use or carried.
    EXPECT_EQ(ctx.fields.CopyCount, 0);
    EXPECT_TRUE(ctx.fields.CopyBuffer.empty());
    EXPECT_EQ(ctx.fields.undo.UndoLevel, -1);
    EXPECT_EQ(ctx.overlays.SelGuideCount, 0);
    EXPECT_TRUE(ctx.overlays.SelGuideList.empty());
    ASSERT_EQ(ctx.overlays.GuidelineTable.size(), 10u);
    for (const GuidelineInfo& guide : ctx.overlays.GuidelineTable) {
        EXPECT_EQ(guide, GuidelineInfo{});
    }
    EXPECT_EQ(ctx.overlays.absorbWork.AbsorbFlags, 0);

    // Idle, unmodified, without a name; tools applied again.
    EXPECT_EQ(ctx.editor.mouse.MouseDownX, -1);
    EXPECT_EQ(ctx.editor.mouse.MouseDownY, -1);
    EXPECT_EQ(ctx.editor.mouse.EditMode, EditMode::Idle);
    // The vague area's own deletion resets its mode.
    EXPECT_EQ(ctx.editor.mouse.VagueEditMode, VagueEditMode::Move);
    EXPECT_FALSE(ctx.editor.LayoutModified);
    EXPECT_TRUE(ctx.layoutFile.CurrentLayoutPath.isEmpty());
    for (const auto& entry : ctx.properties.PropToolCache) EXPECT_FALSE(entry.has_value());
    EXPECT_EQ(ctx.properties.ToolUpdateState, ToolUpdateCode::Idle);
    EXPECT_FALSE(ctx.editor.reentry.MenuUpdateBusy);
    EXPECT_FALSE(ctx.frmMain.workAreaEvents.ShiftHeld);
    EXPECT_TRUE(ctx.frmMain.workAreaEvents.WorkAreaReady);
    // The status bar's panels are empty, whatever the last layout showed.
    ASSERT_GT(ctx.frmMain.sbStatusBar.PanelCount(), 0);
    for (std::int16_t panel = 1; panel <= ctx.frmMain.sbStatusBar.PanelCount(); ++panel) {
        EXPECT_TRUE(ctx.frmMain.sbStatusBar.Panel(panel).Text.isEmpty()) << panel;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// A converted PDF page of the direct rendering route stays in the work area
// until the next base image replaces it; any other picture is released.
// Either way the next layout does not start as a PDF.
TEST_F(InitEveryFileTest, KeepsOnlyAConvertedPageOfTheDirectRoute) {
    struct Case {
        const char* name;
        bool isPdf;
        std::int32_t route;
        bool kept;
    };
    const Case cases[] = {
        {"a TIFF page", false, 0, false},
        {"a PDF page of the direct route", true, 0, true},
        {"a PDF page of the driver route", true, 1, false},
    };
    for (const Case& c : cases) {
        const QString page = t.ctx.editor.baseImage.BaseImagePath;
        t.ctx.frmMain.ledWorkArea.Load(page, 0, 0, -1);
        t.ctx.editor.pdf.BaseImageIsPdf = c.isPdf;
        t.ctx.editor.pdf.ConvertedImagePath = t.Path("TEMP/dummy.tif");
        t.ctx.editor.pdf.PdfToTiffConvert = c.route;
        ASSERT_TRUE(InitEveryFile(t.ctx)) << c.name;
        EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Bitmap() != 0, c.kept) << c.name;
        EXPECT_FALSE(t.ctx.editor.pdf.BaseImageIsPdf) << c.name;
        t.ctx.editor.baseImage.BaseImagePath = page;
    }
}

}  // namespace
