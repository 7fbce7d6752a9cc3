/*
 * Drives ImagingControlModel through a fake codec, so no real image is decoded. The codec answers
 * from a table of paths and records what it is asked to save, while the control holds the picture,
 * its measures and the view state. Failures show in two ways: Load and GetFileInfo raise a
 * RuntimeError, whereas Paste, Save and StartMagnifier return a nonzero code.
 */
#include "common/Errors.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/TestContext.h"
#include "platform/controls/ImagingControlModel.h"

#include <gtest/gtest.h>

namespace {

// An imaging control on a fake codec that knows one 200-dpi base image.
class ImagingControl : public ::testing::Test {
protected:
    // Both files exist on disk, but only base is entered in the codec's table. That lets the tests
    // tell a file that is missing from one that is there and cannot be read.
    ImagingControl() {
        base = t.WriteBytes("base.tif", "II*");
        junk = t.WriteBytes("junk.tif", "not an image");
        codec.files.insert(base, ImageFileInfo{1654, 2339, 1, 200, 200});
        area.SetCodec(&codec);
        area.viewChanged = [this] { ++viewChanges; };
    }

    // Gives the number of the RuntimeError that f raises, or 0 when it raises none. An exception
    // of another type passes through and fails the test.
    static std::int32_t ErrorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const RuntimeError& e) {
            return e.number;
        }
        return 0;
    }

    TestContext t;
    // Declared before area, which is given a pointer to it, so the codec is destroyed after the
    // control.
    FakeImageCodec codec;
    ImagingControlModel area;
    QString base, junk;
    int viewChanges = 0;
};

TEST_F(ImagingControl, LoadTakesThePictureWithItsSizeDepthAndResolution) {
    EXPECT_EQ(area.Bitmap(), 0);
    ASSERT_EQ(area.Load(base, 0, 0, -1), 0);
    EXPECT_NE(area.Bitmap(), 0);
    EXPECT_EQ(area.BitmapWidth, 1654);
    EXPECT_EQ(area.BitmapHeight, 2339);
    EXPECT_EQ(area.BitmapBits, 1);
    EXPECT_EQ(area.BitmapXRes, 200);
    EXPECT_EQ(area.BitmapYRes, 200);
    EXPECT_EQ(viewChanges, 1);

    // Shown at zoom x 96 / dpi; a zoom made from no resolution shows nothing.
    area.PaintZoom = 100.0 * 96 / 200;
    // The zoom is 100 x 96 / 200 = 48 percent, and 1654 x 0.48 = 793.92.
    EXPECT_NEAR(area.DisplayedWidth(), 793.92, 1e-9);
    // Infinity, NaN and a negative zoom. NaN compares false with everything, so a test for zoom <=
    // 0 alone would let it through.
    for (const double zoom : {100.0 * 96 / 0.0, 0.0 / 0.0, -50.0}) {
        area.PaintZoom = zoom;
        EXPECT_EQ(area.DisplayedWidth(), 0) << zoom;
        EXPECT_EQ(area.DisplayedHeight(), 0) << zoom;
    }

    area.SetBitmap(0);
    EXPECT_EQ(area.Bitmap(), 0);
    EXPECT_EQ(area.BitmapWidth, 0);
}

TEST_F(ImagingControl, AResolutionBeyondTheMemberStaysAtItsLargestValue) {
    // 65636 would wrap to 100 dpi, a resolution the file does not have.
    const QString dense = t.WriteBytes("dense.tif", "II*");
    // 65636 - 65536 = 100 is the wrap meant above; 40000 would turn negative in 16 bits. Both must
    // stop at 32767.
    codec.files.insert(dense, ImageFileInfo{10, 10, 1, 65636, 40000});
    ASSERT_EQ(area.Load(dense, 0, 0, -1), 0);
    EXPECT_EQ(area.BitmapXRes, 32767);
    EXPECT_EQ(area.BitmapYRes, 32767);
    ASSERT_EQ(area.GetFileInfo(dense, 0, 0), 0);
    // The Info member is wide enough to keep the file's own value.
    EXPECT_EQ(area.InfoXRes, 65636);
}

TEST_F(ImagingControl, UnreadableFilesRaiseAndKeepThePicture) {
    ASSERT_EQ(area.Load(base, 0, 0, -1), 0);
    const std::int32_t handle = area.Bitmap();
    EXPECT_EQ(ErrorOf([&] { area.Load(t.Path("missing.tif"), 0, 0, -1); }), VbError::FileNotFound);
    EXPECT_EQ(ErrorOf([&] { area.Load(junk, 0, 0, -1); }), kImagingInvalidFormat);
    EXPECT_EQ(ErrorOf([&] { area.GetFileInfo(junk, 1, 1); }), kImagingInvalidFormat);
    EXPECT_EQ(ErrorOf([&] { area.GetFileInfo("", 0, 0); }), VbError::FileNotFound);
    // The same handle as before shows that no failed call dropped or replaced the picture.
    EXPECT_EQ(area.Bitmap(), handle);

    // Without a codec even the readable file raises, with an error of its own.
    ImagingControlModel noCodec;
    EXPECT_EQ(ErrorOf([&] { noCodec.Load(base, 0, 0, -1); }), VbError::ObjectRequired);
}

TEST_F(ImagingControl, GetFileInfoDescribesAFileWithoutTakingIt) {
    ASSERT_EQ(area.GetFileInfo(base, 0, 0), 0);
    EXPECT_EQ(area.InfoWidth, 1654);
    EXPECT_EQ(area.InfoHeight, 2339);
    EXPECT_EQ(area.InfoXRes, 200);
    EXPECT_EQ(area.Bitmap(), 0);
}

TEST_F(ImagingControl, APictureCanBeHandedToAnotherControl) {
    ASSERT_EQ(area.Load(base, 0, 0, -1), 0);
    ImagingControlModel other;
    // other has no codec, so the hand-over has to work from the picture already loaded.
    other.TakeBitmap(area);
    EXPECT_NE(other.Bitmap(), 0);
    EXPECT_EQ(other.Image().pixels, area.Image().pixels);
    EXPECT_EQ(other.BitmapWidth, 1654);
}

TEST_F(ImagingControl, ClipboardPageIsPastedAndSavedAsA24BitTiff) {
    ImagingControlModel& clip = t.ctx.frmMain.LedClipBoard;
    clip.SetCodec(&codec);
    EXPECT_NE(clip.Paste(0), 0);  // nothing on the clipboard
    EXPECT_NE(clip.Save(t.Path("page.tif"), 87, 24, 2, 0), 0);

    codec.clipboard = ImageFileInfo{800, 600, 32, 96, 96};
    ASSERT_EQ(clip.Paste(0), 0);
    // Set after Paste, so that Save must use the control's present values and not the clipboard's
    // 96.
    clip.BitmapXRes = 150;
    clip.BitmapYRes = 150;
    EXPECT_NE(clip.Save(t.Path("page.bmp"), 6, 24, 2, 0), 0);  // only TIFF
    ASSERT_EQ(clip.Save(t.Path("page.tif"), 87, 24, 2, 0), 0);
    // One entry only: neither the save without a picture nor the refused BMP reached the codec.
    ASSERT_EQ(codec.saves.size(), 1u);
    EXPECT_EQ(codec.saves[0].path, t.Path("page.tif"));
    // The depth comes from the argument 24, not from the 32-bit clipboard picture.
    EXPECT_EQ(codec.saves[0].bits, 24);
    EXPECT_EQ(codec.saves[0].xRes, 150);
    EXPECT_EQ(codec.saves[0].image.Width, 800);

    codec.saveSucceeds = false;
    EXPECT_NE(clip.Save(t.Path("page.tif"), 87, 24, 2, 0), 0);
}

TEST_F(ImagingControl, ScrollBarsAreAnsweredOnlyForAControlWithAWindow) {
    // Starts as true so that the false expected below must have been written by the call.
    bool shown = true;
    EXPECT_FALSE(area.GetScrollBarInfo(true, shown));
    area.hWnd = 3;
    area.VScrollShown = true;
    ASSERT_TRUE(area.GetScrollBarInfo(true, shown));
    EXPECT_FALSE(shown);
    // The first argument picks the bar: false asks for the vertical one, which VScrollShown
    // describes.
    ASSERT_TRUE(area.GetScrollBarInfo(false, shown));
    EXPECT_TRUE(shown);
}

TEST_F(ImagingControl, MagnifierAndPanWindowFollowTheirCalls) {
    int magnifierChanges = 0, panChanges = 0;
    area.magnifierChanged = [&] { ++magnifierChanges; };
    area.panWinChanged = [&] { ++panChanges; };
    EXPECT_EQ(area.StartMagnifier(200.0f, 200.0f, 300, 0x0000FF, 0x808080, true, 1.0f, false, 0, false, true), 0);
    EXPECT_TRUE(area.MagnifierActive());
    EXPECT_EQ(area.Magnifier().zoom, 300);
    EXPECT_EQ(area.Magnifier().borderColor, 0x0000FF);
    EXPECT_EQ(area.StopMagnifier(), 0);
    EXPECT_FALSE(area.MagnifierActive());
    // A zero in the first argument is refused with a nonzero code.
    EXPECT_NE(area.StartMagnifier(0.0f, 200.0f, 300, 0, 0, true, 1.0f, false, 0, false, true), 0);

    area.ShowPanWin(true);
    EXPECT_TRUE(area.PanWinShown());
    area.ShowPanWin(false);
    EXPECT_FALSE(area.PanWinShown());
    // One change for the start and one for the stop; the refused start announces nothing.
    EXPECT_EQ(magnifierChanges, 2);
    EXPECT_EQ(panChanges, 2);
}

}  // namespace
