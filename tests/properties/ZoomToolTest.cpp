#include "properties/ZoomTool.h"

#include "common/VbNumeric.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"
#include "properties/ToolTesting.h"

#include <cmath>

namespace {

const QString kZoom = QStringLiteral("ID_Zoom");
const QString kColorMode = QStringLiteral("ID_ColorMode");

// The zoom tool on an A4 page at 200 dpi shown at 100 %, with the toolbar
// idle as after a layout's set-up.
class ZoomTool : public PropertyToolFixture {
protected:
    ZoomTool() { t.ctx.properties.ToolUpdateState = ToolUpdateCode::Idle; }

    ImagingControlModel& Area() { return t.ctx.frmMain.ledWorkArea; }
    double Scale() { return t.ctx.editor.view.DisplayScale; }

    // Types a zoom and leaves the combo, as the focus-loss handler applies it.
    bool Zoom(const QString& typed, bool markModified = true) {
        Type(kZoom, typed);
        return CtlCboZoom(t.ctx, markModified);
    }
};

TEST_F(ZoomTool, ATypedZoomLaysTheWholeLayoutOutAtIt) {
    const std::int16_t a = Add(FieldKindCode::String, 20, 30, 40, 10);
    const std::int16_t b = Add(FieldKindCode::Rectangle, 100, 100, 20, 20);
    ASSERT_TRUE(ChangeSelectMode(t.ctx, b, true));
    const std::int16_t g = AddGuideline(t, 0, 50);
    ASSERT_TRUE(MakeVagueArea(t.ctx, 38, 76, 113, 188, 0));
    Area().ImageDisplayLeft = -40;
    Area().ImageDisplayTop = -30;
    t.ctx.editor.LayoutModified = false;

    ASSERT_TRUE(Zoom("75"));
    EXPECT_EQ(Text(kZoom), "75%");
    EXPECT_EQ(T(kZoom).ComboBox().ListIndex(), 1);
    EXPECT_DOUBLE_EQ(Scale(), 0.75 / (200.0 / 96));
    EXPECT_DOUBLE_EQ(Area().PaintZoom, 75 / (200.0 / 96));
    EXPECT_EQ(Area().ImageDisplayLeft, 0);
    EXPECT_EQ(Area().ImageDisplayTop, 0);
    EXPECT_EQ(Entry(PropCacheEntry::Zoom), Number(75));
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    // Every field, the vague area and the guideline at the new scale, the
    // selection kept.
    const double pxPerMm = t.ctx.editor.baseImage.DotsPerMm * Scale();
    for (const std::int16_t n : {a, b}) EXPECT_EQ(E(n).Zoom, 75);
    EXPECT_EQ(t.ctx.frmMain.VagueArea[0].Zoom, 75);
    EXPECT_EQ(FieldSlotAt(t.ctx, a).ShowLeft, static_cast<std::int32_t>(std::floor(20 * pxPerMm + 0.5)));
    EXPECT_EQ(FieldSlotAt(t.ctx, b).ShowTop, static_cast<std::int32_t>(std::floor(100 * pxPerMm + 0.5)));
    EXPECT_EQ(Selected(), List{b});
    EXPECT_EQ(GuidelineAt(t.ctx, g).ScreenPos, static_cast<std::int32_t>(std::floor(50 * pxPerMm + 0.5)));
    EXPECT_EQ(t.ctx.overlays.ViewImageWidth, static_cast<std::int32_t>(std::floor(1654 * Scale() + 0.5)));
    EXPECT_EQ(t.ctx.overlays.ViewImageHeight, static_cast<std::int32_t>(std::floor(2339 * Scale() + 0.5)));
    // The base image's facts are worked out again from the shown picture.
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImageWidthMm, 210);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImageDpi, 200);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ZoomTool, TypedZoomsAreWholePercentagesFrom1To100) {
    struct Case {
        const char* typed;
        double applied;  // 0: refused, the zoom before stays
        const char* shown;
        std::int32_t message;
    };
    const Case cases[] = {
        {"33.9%", 33, "33%", 0}, {"50", 50, "50%", 0},   {"5%", 5, "5%", 0},     {"1", 1, "1%", 0},
        {"100%", 100, "100%", 0}, {"0", 0, "", 1203},    {"150", 0, "", 1203},   {"0.5", 0, "", 1203},
        {"abc", 0, "", 0},       {"1,5", 0, "", 0},      {"&H20", 0, "", 0},     {"", 0, "", 0},
        {"75%%", 0, "", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Zoom("20"));
        t.messages->calls.clear();
        ASSERT_TRUE(Zoom(c.typed)) << c.typed;
        if (c.applied == 0) {
            EXPECT_EQ(Text(kZoom), "20%") << c.typed;
            EXPECT_EQ(Entry(PropCacheEntry::Zoom), Number(20)) << c.typed;
        } else {
            EXPECT_EQ(Text(kZoom), c.shown) << c.typed;
            EXPECT_EQ(Entry(PropCacheEntry::Zoom), Number(c.applied)) << c.typed;
            EXPECT_DOUBLE_EQ(Scale(), c.applied / 100 / (200.0 / 96)) << c.typed;
        }
        if (c.message == 0) {
            EXPECT_TRUE(Messages().empty()) << c.typed;
        } else {
            EXPECT_EQ(Messages(), std::vector<std::int32_t>{c.message}) << c.typed;
            EXPECT_EQ(t.messages->Texts()[0],
                      Vb::TextToDouble(QString(c.typed)) < 1 ? "下限値を満たしていません。" : "上限値を越えています。");
        }
    }
    // Before any zoom was applied a refusal leaves the combo empty.
    Entry(PropCacheEntry::Zoom).reset();
    ASSERT_TRUE(Zoom("abc"));
    EXPECT_EQ(Text(kZoom), "");
}

TEST_F(ZoomTool, TheZoomInForceIsNotAppliedAgain) {
    const std::int16_t n = Add(FieldKindCode::String);
    ASSERT_TRUE(Zoom("50"));
    t.ctx.editor.LayoutModified = false;
    E(n).Left = -1;  // a field laid out again is placed anew
    Area().ImageDisplayLeft = -40;
    ASSERT_TRUE(Zoom("50%"));
    EXPECT_EQ(E(n).Left, -1);
    EXPECT_EQ(Area().ImageDisplayLeft, -40);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(Text(kZoom), "50%");
}

// Opening a layout applies its zoom without marking it modified; the first
// zoom after a reset is always applied.
TEST_F(ZoomTool, TheOpeningsZoomIsAppliedWithoutMarkingTheLayout) {
    ASSERT_TRUE(Zoom("100"));
    Entry(PropCacheEntry::Zoom).reset();
    t.ctx.editor.LayoutModified = false;
    ASSERT_TRUE(Zoom("100", false));
    EXPECT_EQ(Entry(PropCacheEntry::Zoom), Number(100));
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

TEST_F(ZoomTool, NothingIsAppliedUnlessTheToolbarIsIdle) {
    for (const std::int32_t state : {ToolUpdateCode::ProgramWrites, ToolUpdateCode::BeforeFirstLayout}) {
        t.ctx.properties.ToolUpdateState = state;
        Type(kZoom, "50");
        ASSERT_TRUE(CtlCboZoom(t.ctx, true));
        EXPECT_FALSE(Entry(PropCacheEntry::Zoom));
        EXPECT_EQ(Text(kZoom), "50");
        EXPECT_EQ(t.ctx.properties.ToolUpdateState, state);
    }
}

// With the magnifier on, the lens is suspended while the layout is laid
// out again and runs again afterwards, also when the value is refused.
TEST_F(ZoomTool, TheMagnifierStaysOn) {
    t.ctx.editor.mouse.EditMode = EditMode::Magnifier;
    Area().StartMagnifier(10, 10, 100, 0, 0, false, 0, false, 0, false, false);
    std::vector<bool> lensAtChanges;
    Area().magnifierChanged = [&] { lensAtChanges.push_back(Area().MagnifierActive()); };
    ASSERT_TRUE(Zoom("50"));
    ASSERT_TRUE(Zoom("500"));
    EXPECT_EQ(lensAtChanges, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(Area().MagnifierActive());
    const MagnifierSettings& lens = Area().Magnifier();
    EXPECT_EQ(lens.width, 200.0f);
    EXPECT_EQ(lens.zoom, 300);
    EXPECT_EQ(lens.borderColor, 255);
    EXPECT_EQ(lens.crosshairColor, 0x808080);
    EXPECT_TRUE(lens.border);
    EXPECT_TRUE(lens.updateOnMove);
}

TEST_F(ZoomTool, TheZoomToolsDoubleAndHalveWithinTheLimits) {
    struct Case {
        const char* from;
        bool zoomIn;
        double to;
    };
    const Case cases[] = {
        {"75", true, 100}, {"40", true, 80},  {"100", true, 100}, {"75", false, 38},
        {"3", false, 2},   {"1", false, 1},   {"2", false, 1},    {"100", false, 50},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Zoom(c.from));
        ASSERT_TRUE(StepZoom(t.ctx, c.zoomIn)) << c.from;
        EXPECT_EQ(Entry(PropCacheEntry::Zoom), Number(c.to)) << c.from << (c.zoomIn ? " in" : " out");
        EXPECT_EQ(Text(kZoom), Vb::NumberToText(c.to) + "%");
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ZoomTool, TheColourModeComboKeepsTheLayoutsMode) {
    std::uint8_t& mode = t.ctx.layoutFile.LayoutConfig.ColorMode;
    mode = 1;
    Type(kColorMode, "ﾓﾉｸﾛ");
    ASSERT_TRUE(CtlCboColorMode(t.ctx, 0));
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(T(kColorMode).ComboBox().ListIndex(), 0);
    EXPECT_EQ(Entry(PropCacheEntry::ColorMode), Number(0));
    // The same entry again changes nothing.
    t.ctx.editor.LayoutModified = false;
    ASSERT_TRUE(CtlCboColorMode(t.ctx, 0));
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    // The menu's colour-mode tools changed the mode: the combo's entry,
    // equal to what it applied last, now changes it back.
    mode = 1;
    ASSERT_TRUE(CtlCboColorMode(t.ctx, 0));
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    // A text that is no entry brings back the layout's mode.
    t.ctx.editor.LayoutModified = false;
    mode = 1;
    Type(kColorMode, "ｶﾗｰ");
    ASSERT_TRUE(CtlCboColorMode(t.ctx, 0));
    EXPECT_EQ(Text(kColorMode), "ﾌﾙｶﾗｰ");
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    Type(kColorMode, "ﾓﾉｸﾛ");
    t.ctx.properties.ToolUpdateState = ToolUpdateCode::ProgramWrites;
    ASSERT_TRUE(CtlCboColorMode(t.ctx, 0));
    EXPECT_EQ(mode, 1);
    t.ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
    ASSERT_TRUE(CtlCboColorMode(t.ctx, 0));
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
