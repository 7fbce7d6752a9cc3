// The File menu's New, Load base image and Exit commands, and the About box.

#include "common/FileOpenDialog.h"
#include "common/Messages.h"
#include "common/ToolIds.h"
#include "editor/BaseImage.h"
#include "editor/Magnifier.h"
#include "fakes/ImageFileBytes.h"
#include "layoutfile/LayoutFixture.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/FrmMain.h"
#include "mainwindow/FrmVersion.h"
#include "mainwindow/ViewCommands.h"
#include "overlays/Guidelines.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/PopplerPdfDocuments.h"
#include "support/PeakMemory.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kNewCaption = QStringLiteral("新規ﾚｲｱｳﾄ - Pelma Velmora");

// The fixture's codec, except that the listed files pass the image check
// (their facts can be read) but cannot be loaded: a file damaged after its
// header, or replaced between the check and the load.
class UnloadableCodec final : public ImageCodec {
public:
    explicit UnloadableCodec(FakeImageCodec& inner) : inner_(inner) {}
    std::optional<ImageFileInfo> ReadInfo(const QString& path) override { return inner_.ReadInfo(path); }
    std::optional<LoadedImage> Load(const QString& path) override {
        if (unloadable.contains(path)) return std::nullopt;
        return inner_.Load(path);
    }
    std::optional<LoadedImage> FromClipboard() override { return inner_.FromClipboard(); }
    bool SaveTiff(const LoadedImage& image, const QString& path, int bits, double xRes, double yRes) override {
        return inner_.SaveTiff(image, path, bits, xRes, yRes);
    }
    QStringList unloadable;

private:
    FakeImageCodec& inner_;
};

// An open layout on "TIFF/base.tif" (200 dpi, 1654 x 2339 pixels) with one
// selected field, one guideline and unsaved changes, in a work area of
// 800 x 600 pixels.
class NewLayoutCommands : public ::testing::Test {
protected:
    NewLayoutCommands() : codec(f.codec) {
        ctx.frmMain.ledWorkArea.SetCodec(&codec);
        QDir(t.dir.path()).mkpath("TEMP");
        QDir(t.dir.path()).mkpath("LAY");
        ctx.frmMain.ledWorkArea.ClientWidth = 800;
        ctx.frmMain.ledWorkArea.ClientHeight = 600;
        ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
        EXPECT_TRUE(ShowBaseImage(ctx, f.baseImage, true));
        LayoutFieldModel& field = f.AddField(FieldKindCode::Rectangle);
        f.Slot(field).Selected = true;
        f.AddGuideline(0, 0, 50);
        GuidelineAt(ctx, 0).Selected = true;
        ctx.overlays.SelGuideList = {0};
        ctx.overlays.SelGuideCount = 1;
        ctx.fields.undo.UndoLevel = 0;
        ctx.frmMain.window.SetCaption(QStringLiteral("old.lay - Pelma Velmora"));
        ctx.editor.LayoutModified = true;
    }

    // An image the check accepts, `width` pixels wide at `dpi`.
    QString Image(const QString& name, std::int32_t width, std::int32_t dpi) {
        const QString path = f.AddImage(name, dpi);
        f.codec.files[path].Width = width;
        return path;
    }

    Tool& ToolOf(const QString& id) { return ctx.frmMain.SSActiveToolBars1.Tools().Item(id); }
    bool AnyGuideline() {
        for (const GuidelineInfo& g : ctx.overlays.GuidelineTable) {
            if (g.Used()) return true;
        }
        return false;
    }
    // The open layout on the fixture's image, as it was made.
    void ExpectOldLayout() {
        EXPECT_EQ(ctx.fields.FieldCount, 1);
        EXPECT_TRUE(AnyGuideline());
        EXPECT_EQ(ctx.editor.baseImage.BaseImagePath, f.baseImage);
        EXPECT_EQ(ctx.editor.baseImage.BaseImageDpi, 200);
        EXPECT_NE(ctx.frmMain.ledWorkArea.Bitmap(), 0);
        EXPECT_EQ(ctx.fields.undo.UndoLevel, 0);
    }
    // A new, empty layout on `image` at `zoom`.
    void ExpectNewLayout(const QString& image, std::int16_t zoom) {
        EXPECT_EQ(ctx.fields.FieldCount, 0);
        EXPECT_FALSE(AnyGuideline());
        EXPECT_TRUE(ctx.overlays.SelGuideList.empty());
        EXPECT_EQ(ctx.overlays.SelGuideCount, 0);
        EXPECT_EQ(ctx.fields.undo.UndoLevel, -1);
        EXPECT_EQ(ctx.editor.baseImage.BaseImagePath, image);
        EXPECT_TRUE(ctx.layoutFile.CurrentLayoutPath.isEmpty());
        EXPECT_EQ(ctx.layoutFile.LayoutConfig.ZoomPercent, zoom);
        // The zoom tool shows the zoom applied; the work area shows the
        // image's inches at that zoom on a 96-dpi screen.
        EXPECT_EQ(ToolOf(ToolId::Zoom).ComboBox().Text(), QString::number(zoom) + u'%');
        EXPECT_DOUBLE_EQ(ctx.frmMain.ledWorkArea.PaintZoom, zoom * 96.0 / ctx.editor.baseImage.BaseImageDpi);
        EXPECT_TRUE(ctx.editor.LayoutModified);
        EXPECT_EQ(ctx.frmMain.window.Caption(), kNewCaption);
        EXPECT_TRUE(ctx.frmMain.workAreaEvents.WorkAreaReady);
        EXPECT_TRUE(ctx.frmMain.ledWorkArea.AutoRepaint);
        EXPECT_TRUE(ctx.frmMain.ledWorkArea.Visible);
        EXPECT_EQ(ctx.frmMain.ledWorkArea.ImageDisplayLeft, 0);
        EXPECT_EQ(ctx.frmMain.ledWorkArea.ImageDisplayTop, 0);
        EXPECT_EQ(ctx.editor.mouse.EditMode, EditMode::Idle);
    }

    LayoutFixture f;
    TestContext& t = f.t;
    EditorContext& ctx = f.ctx;
    UnloadableCodec codec;
};

// ---- New ----

struct FitCase {
    const char* name;
    float clientWidth;
    std::int32_t scrollBar;
    std::int32_t imageWidth;
    std::int32_t dpi;
    std::int16_t zoom;
};

class NewFitsTheWidth : public NewLayoutCommands, public ::testing::WithParamInterface<FitCase> {};

// The zoom of a new layout shows the page's width in the work area less a
// scroll bar, on a 96-dpi screen: cut downwards, from 1 to 100 %.
TEST_P(NewFitsTheWidth, ZoomOfTheNewLayout) {
    const FitCase c = GetParam();
    ctx.editor.LayoutModified = false;
    ctx.frmMain.ledWorkArea.ClientWidth = c.clientWidth;
    ctx.frmMain.ledWorkArea.ScrollBarExtent = c.scrollBar;
    const QString image = Image(QStringLiteral("TIFF/new.tif"), c.imageWidth, c.dpi);
    t.fileDialog->Choose(image);
    mnuFileNew_Click(ctx);
    ExpectNewLayout(image, c.zoom);
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewFitsTheWidth,
    ::testing::Values(
        // 400 / (900 / (150 / 96)) = 0.694...
        FitCase{"Page150dpi", 417, 17, 900, 150, 69},
        // A whole result stays whole: 96 / (200 / (100 / 96)) = 0.5 exactly.
        FitCase{"ExactHalf", 113, 17, 200, 100, 50},
        // 500 / (2540 / (254 / 96)) = 0.5208...
        FitCase{"Page254dpi", 517, 17, 2540, 254, 52},
        // The A4 page at 400 dpi in a narrow window: 583 / 793.68.
        FitCase{"A4At400dpi", 600, 17, 3307, 400, 73},
        // A client narrower than the scroll bar: no room, the least zoom.
        FitCase{"NoRoom", 10, 17, 900, 150, 1},
        // A narrow image on a wide window: never above 100 %.
        FitCase{"NarrowImage", 1000, 17, 100, 100, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// The three answers of the save prompt before New.
TEST_F(NewLayoutCommands, NewAnsweredCancelChangesNothing) {
    const int focus = ctx.frmMain.ledWorkArea.focusRequests;
    t.messages->answers = {MsgButton::Cancel};
    mnuFileNew_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1101});
    EXPECT_TRUE(t.fileDialog->requests.empty());
    ExpectOldLayout();
    EXPECT_TRUE(ctx.editor.LayoutModified);
    EXPECT_EQ(ctx.frmMain.window.Caption(), QStringLiteral("old.lay - Pelma Velmora"));
    EXPECT_EQ(ctx.frmMain.ledWorkArea.focusRequests, focus + 1);
    EXPECT_TRUE(t.boxes->calls.empty());
}

TEST_F(NewLayoutCommands, NewAnsweredNoDiscardsTheChanges) {
    const QString image = Image(QStringLiteral("TIFF/new.tif"), 1654, 200);
    t.messages->answers = {MsgButton::No};
    t.fileDialog->Choose(image);
    mnuFileNew_Click(ctx);
    EXPECT_TRUE(t.fileDialog->saveRequests.empty());
    ASSERT_EQ(t.fileDialog->requests.size(), 1u);
    EXPECT_EQ(t.fileDialog->requests[0].Title, QStringLiteral("ベース画像読込み"));
    // 783 / (1654 / (200 / 96)) = 0.986...
    ExpectNewLayout(image, 98);
    EXPECT_FALSE(QFileInfo::exists(t.Path("LAY/saved.lay")));
    EXPECT_TRUE(t.boxes->calls.empty());
}

TEST_F(NewLayoutCommands, NewAnsweredYesSavesFirst) {
    const QString image = Image(QStringLiteral("TIFF/new.tif"), 1654, 200);
    t.messages->answers = {MsgButton::Yes};
    t.fileDialog->Choose(t.Path("LAY/saved.lay"));
    t.fileDialog->Choose(image);
    mnuFileNew_Click(ctx);
    EXPECT_TRUE(QFileInfo::exists(t.Path("LAY/saved.lay")));
    ExpectNewLayout(image, 98);
    EXPECT_TRUE(t.boxes->calls.empty());
}

// Yes, and then the image choice is cancelled: the layout is saved and
// stays open.
TEST_F(NewLayoutCommands, NewSavedThenImageCancelledKeepsTheSavedLayout) {
    t.messages->answers = {MsgButton::Yes};
    t.fileDialog->Choose(t.Path("LAY/saved.lay"));
    t.fileDialog->Cancel();
    mnuFileNew_Click(ctx);
    EXPECT_TRUE(QFileInfo::exists(t.Path("LAY/saved.lay")));
    ExpectOldLayout();
    EXPECT_EQ(ctx.layoutFile.CurrentLayoutPath, t.Path("LAY/saved.lay"));
    EXPECT_FALSE(ctx.editor.LayoutModified);
    EXPECT_TRUE(t.boxes->calls.empty());
}

// A Save As cancelled from the prompt, or a save that fails, stops New:
// the unsaved layout is kept, and no image is asked for.
TEST_F(NewLayoutCommands, NewStopsWhenTheSaveFromThePromptDidNotHappen) {
    t.messages->answers = {MsgButton::Yes};
    t.fileDialog->Cancel();
    mnuFileNew_Click(ctx);
    EXPECT_TRUE(t.fileDialog->requests.empty());
    ExpectOldLayout();
    EXPECT_TRUE(ctx.editor.LayoutModified);
    EXPECT_TRUE(t.boxes->calls.empty());

    // The thumbnail of the saved layout cannot be made: the save reports
    // its failure, New ends with the restart warning and keeps the layout.
    t.thumbnails->result = 3;
    t.messages->answers = {MsgButton::Yes};
    t.fileDialog->Choose(t.Path("LAY/saved.lay"));
    mnuFileNew_Click(ctx);
    EXPECT_TRUE(t.fileDialog->requests.empty());
    ExpectOldLayout();
    EXPECT_EQ(t.boxes->calls.size(), 1u);  // the restart warning
}

// An image that passed the check but cannot be loaded: message 1206, and
// the command ends at the empty layout instead of failing on an image
// width of 0.
TEST_F(NewLayoutCommands, NewOnAnImageThatDoesNotLoadEndsAtTheEmptyLayout) {
    const QString image = Image(QStringLiteral("TIFF/damaged.tif"), 1654, 200);
    codec.unloadable << image;
    t.messages->answers = {MsgButton::No, MsgButton::Ok};
    t.fileDialog->Choose(image);
    mnuFileNew_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), (std::vector<std::int32_t>{1101, 1206}));
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_EQ(ctx.fields.FieldCount, 0);
    EXPECT_FALSE(AnyGuideline());
    EXPECT_EQ(ctx.frmMain.ledWorkArea.Bitmap(), 0);
    EXPECT_TRUE(ctx.editor.baseImage.BaseImagePath.isEmpty());
    EXPECT_EQ(ctx.editor.baseImage.BaseImageDpi, 0);
    EXPECT_EQ(ToolOf(ToolId::Zoom).ComboBox().Text(), QString());
    EXPECT_FALSE(ctx.editor.LayoutModified);
    EXPECT_EQ(ctx.frmMain.window.Caption(), QStringLiteral("Pelma Velmora"));
    EXPECT_TRUE(ctx.frmMain.workAreaEvents.WorkAreaReady);
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.AutoRepaint);
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.Visible);

    // The next New works as ever.
    const QString good = Image(QStringLiteral("TIFF/good.tif"), 1654, 200);
    t.fileDialog->Choose(good);
    mnuFileNew_Click(ctx);
    ExpectNewLayout(good, 98);
}

// New in magnifier mode: the new layout is in magnifier mode too, with the
// lens running over the new image.
TEST_F(NewLayoutCommands, NewKeepsTheMagnifier) {
    ToolOf(ToolId::MagGlass).SetState(1);
    ctx.editor.mouse.EditMode = EditMode::Magnifier;
    StartMagGlass(ctx);
    ASSERT_TRUE(ctx.frmMain.ledWorkArea.MagnifierActive());
    const QString image = Image(QStringLiteral("TIFF/new.tif"), 1654, 200);
    t.messages->answers = {MsgButton::No};
    t.fileDialog->Choose(image);
    mnuFileNew_Click(ctx);
    EXPECT_EQ(ctx.editor.mouse.EditMode, EditMode::Magnifier);
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.MagnifierActive());
    EXPECT_EQ(ctx.fields.FieldCount, 0);
    EXPECT_EQ(ctx.editor.baseImage.BaseImagePath, image);
    EXPECT_TRUE(t.boxes->calls.empty());
}

// ---- Load base image ----

// The fields, guidelines and undo store stay over the new image; the facts
// are the new image's; the caption stays; nothing is selected.
TEST_F(NewLayoutCommands, LoadBaseImageKeepsTheLayout) {
    const QString image = Image(QStringLiteral("TIFF/other.tif"), 2480, 300);
    t.fileDialog->Choose(image);
    ctx.editor.LayoutModified = false;
    mnuFileGetBaseImg_Click(ctx);
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_EQ(ctx.fields.FieldCount, 1);
    EXPECT_TRUE(AnyGuideline());
    EXPECT_EQ(ctx.fields.undo.UndoLevel, 0);
    EXPECT_EQ(ctx.editor.baseImage.BaseImagePath, image);
    EXPECT_EQ(ctx.editor.baseImage.BaseImageDpi, 300);
    EXPECT_EQ(ctx.editor.baseImage.BaseImageWidthPx, 2480);
    EXPECT_EQ(ctx.editor.baseImage.BaseImageWidthMm, 210);
    EXPECT_TRUE(ctx.editor.LayoutModified);
    EXPECT_EQ(ctx.frmMain.window.Caption(), QStringLiteral("old.lay - Pelma Velmora"));
    EXPECT_FALSE(ctx.fields.FieldTable[0].Selected);
    EXPECT_FALSE(GuidelineAt(ctx, 0).Selected);
    EXPECT_FALSE(ctx.fields.ResetAbsorbOnRefresh);
}

// Right after start-up (no image shown) the window takes the new-layout
// caption and the layout's view settings, at the zoom of 100 %.
TEST_F(NewLayoutCommands, LoadBaseImageWithoutAnImageStartsANewLayout) {
    ctx.frmMain.ledWorkArea.SetBitmap(0);
    ctx.frmMain.window.SetCaption(QStringLiteral("Pelma Velmora"));
    ToolOf(ToolId::Zoom).ComboBox().SetText(QString());
    ctx.layoutFile.LayoutConfig.Ruler = 1;
    ToolOf(ToolId::Ruler).SetState(0);
    const QString image = Image(QStringLiteral("TIFF/other.tif"), 1654, 200);
    t.fileDialog->Choose(image);
    mnuFileGetBaseImg_Click(ctx);
    EXPECT_EQ(ctx.frmMain.window.Caption(), kNewCaption);
    EXPECT_EQ(ToolOf(ToolId::Ruler).State(), 1);
    EXPECT_EQ(ToolOf(ToolId::Zoom).ComboBox().Text(), QStringLiteral("100%"));
    EXPECT_EQ(ctx.frmMain.ledWorkArea.PaintZoom, 48);  // 100 % of 200 dpi on a 96-dpi screen
    EXPECT_TRUE(ctx.editor.LayoutModified);
    EXPECT_TRUE(t.boxes->calls.empty());
}

// The pan window shown before shows the new image afterwards; a cancelled
// choice changes nothing.
TEST_F(NewLayoutCommands, LoadBaseImageReopensThePanWindow) {
    ToolOf(ToolId::Thumbnail).SetState(1);
    ctx.frmMain.ledWorkArea.ShowPanWin(true);
    t.fileDialog->Cancel();
    mnuFileGetBaseImg_Click(ctx);
    ExpectOldLayout();
    EXPECT_TRUE(ctx.fields.FieldTable[0].Selected);

    const QString image = Image(QStringLiteral("TIFF/other.tif"), 1654, 200);
    t.fileDialog->Choose(image);
    int panChanges = 0;
    ctx.frmMain.ledWorkArea.panWinChanged = [&] { ++panChanges; };
    mnuFileGetBaseImg_Click(ctx);
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.PanWinShown());
    EXPECT_EQ(panChanges, 2);  // closed, then opened on the new image
    EXPECT_EQ(ToolOf(ToolId::Thumbnail).State(), 1);
    EXPECT_EQ(ctx.layoutFile.LayoutConfig.Thumbnail, 1);
    EXPECT_EQ(ctx.editor.baseImage.BaseImagePath, image);
    EXPECT_EQ(ctx.properties.ToolUpdateState, ToolUpdateCode::Idle);
    EXPECT_TRUE(t.boxes->calls.empty());
}

// An image that passed the check but cannot be loaded: message 1206, and the
// old image stays on show with its facts, so the layout keeps a base image
// that matches its path.
TEST_F(NewLayoutCommands, LoadBaseImageThatDoesNotLoadKeepsTheOldImage) {
    const std::int32_t picture = ctx.frmMain.ledWorkArea.Bitmap();
    const QString image = Image(QStringLiteral("TIFF/damaged.tif"), 2480, 300);
    codec.unloadable << image;
    ToolOf(ToolId::Thumbnail).SetState(1);
    ctx.frmMain.ledWorkArea.ShowPanWin(true);
    ctx.editor.LayoutModified = false;
    t.fileDialog->Choose(image);
    mnuFileGetBaseImg_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    EXPECT_TRUE(t.boxes->calls.empty());
    ExpectOldLayout();
    EXPECT_EQ(ctx.frmMain.ledWorkArea.Bitmap(), picture);
    EXPECT_FALSE(ctx.editor.LayoutModified);
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.PanWinShown());
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.Visible);
}

// ---- Pages at the highest resolution, through the program's codec ----

class LargePageCommands : public NewLayoutCommands {
protected:
    LargePageCommands() { ctx.frmMain.ledWorkArea.SetCodec(&qtCodec); }

    // A blank page of `w` x `h` pixels at 600 dpi: a Group 4 fax page, or a
    // 24-bit colour one.
    QString Page(const QString& name, quint32 w, quint32 h, bool colour) {
        using namespace ImageFileBytes;
        const TiffResolution dpi600{2, 600, 600, 1};
        return t.WriteBytes(name, colour ? Tiff(w, h, 8, 3, dpi600, PackBitsRows(w * 3, h, 0xC0))
                                         : Tiff(w, h, 1, 1, dpi600, BlankGroup4(h)));
    }
    QtImageCodec qtCodec;
};

// A4 and A3 pages at 600 dpi, fax or colour, load as the base image with
// their size and resolution.
TEST_F(LargePageCommands, PagesUpToA3At600DpiLoad) {
    struct Case {
        const char* name;
        quint32 w, h;
        bool colour;
        std::int32_t widthMm, heightMm;
    };
    const Case cases[] = {
        {"TIFF/a4_g4.tif", 4961, 7016, false, 210, 297},
        {"TIFF/a3_g4.tif", 7016, 9921, false, 297, 420},
        {"TIFF/a4_colour.tif", 4961, 7016, true, 210, 297},
        // The long side rounded up; turned, as a landscape scan comes.
        {"TIFF/a3_colour.tif", 9922, 7016, true, 420, 297},
    };
    for (const Case& c : cases) {
        const QString page = Page(QString::fromLatin1(c.name), c.w, c.h, c.colour);
        t.fileDialog->Choose(page);
        mnuFileGetBaseImg_Click(ctx);
        EXPECT_TRUE(t.messages->calls.empty()) << c.name;
        const BaseImageFacts& facts = ctx.editor.baseImage;
        EXPECT_EQ(facts.BaseImagePath, page) << c.name;
        EXPECT_EQ(facts.BaseImageDpi, 600) << c.name;
        EXPECT_EQ(facts.BaseImageWidthPx, static_cast<std::int32_t>(c.w)) << c.name;
        EXPECT_EQ(facts.BaseImageWidthMm, c.widthMm) << c.name;
        EXPECT_EQ(facts.BaseImageHeightMm, c.heightMm) << c.name;
        EXPECT_EQ(facts.BaseImageBpp, c.colour ? 24 : 1) << c.name;
        QFile::remove(page);
    }
    EXPECT_TRUE(t.boxes->calls.empty());
}

// A picture of 100,000 x 100,000 pixels in a 12 kB file is refused from its
// header by the image check, as a base image and as a field's picture, with
// message 1206 and its reason, before any of it is decoded: the layout and
// its image stay, and the memory in use hardly grows.
TEST_F(LargePageCommands, APictureBeyondTheLargestPageIsRefusedFromItsHeader) {
    using namespace ImageFileBytes;
    const QString bomb = t.WriteBytes(
        "TIFF/bomb.tif", Tiff(100000, 100000, 1, 1, TiffResolution{2, 600, 600, 1}, BlankGroup4(100000)));
    ASSERT_LT(QFileInfo(bomb).size(), 20000);
    const QString badFormat = QStringLiteral("ファイルフォーマットが不正です。");

    ASSERT_TRUE(velmora::testsupport::ResetPeakMemory());
    const std::optional<std::int64_t> before = velmora::testsupport::PeakMemoryKb();
    ASSERT_TRUE(before);
    t.fileDialog->Choose(bomb);
    mnuFileGetBaseImg_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    EXPECT_EQ(t.messages->Texts(), QStringList{badFormat});
    ExpectOldLayout();

    QString path;
    bool cancelled = false;
    t.fileDialog->Choose(bomb);
    ASSERT_TRUE(GetImgFieldPath(ctx, path, cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(t.messages->Numbers(), (std::vector<std::int32_t>{1206, 1206}));

    // Decoded, even as one bit a pixel, it would take 1.2 GB.
    const std::optional<std::int64_t> peak = velmora::testsupport::PeakMemoryKb();
    ASSERT_TRUE(peak);
    EXPECT_LT(*peak - *before, 32 * 1024);
    EXPECT_TRUE(t.boxes->calls.empty());
}

// ---- A PDF as the base image, by the direct route ----

class PdfBaseImageCommands : public NewLayoutCommands {
protected:
    PdfBaseImageCommands() {
        ctx.services.pdfDocuments = std::make_unique<PopplerPdfDocuments>();
        ctx.frmMain.LedClipBoard.SetCodec(&qtCodec);
        PdfFacts& pdf = ctx.editor.pdf;
        pdf.PdfMode = 3;
        pdf.PdfOptionInstalled = true;
        pdf.PdfToTiffConvert = 0;
        pdf.AcrobatReady = true;
    }
    const QString sample = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
    QtImageCodec qtCodec;
};

// New on the sample PDF: the empty layout over its page (A4 at 288 dpi),
// fitted to the width, with the PDF flag kept across the per-layout reset;
// then Load base image with a TIFF puts the flag down again.
TEST_F(PdfBaseImageCommands, NewOnAPdfShowsItsPageAndATiffReplacesIt) {
    t.messages->answers = {MsgButton::No};
    t.fileDialog->Choose(sample);
    mnuFileNew_Click(ctx);
    // 783 / (2380 / (288 / 96)) = 0.986...
    ExpectNewLayout(sample, 98);
    EXPECT_EQ(ctx.editor.baseImage.BaseImageDpi, 288);
    EXPECT_EQ(ctx.editor.baseImage.BaseImageWidthMm, 210);
    EXPECT_EQ(ctx.editor.baseImage.BaseImageHeightMm, 297);
    EXPECT_TRUE(ctx.editor.pdf.BaseImageIsPdf);
    EXPECT_EQ(ctx.editor.pdf.ConvertedImagePath, t.Path("TEMP/dummy.tif"));
    EXPECT_EQ(ctx.frmMain.ledWorkArea.BitmapWidth, 2380);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1101});

    const QString tiff = Image(QStringLiteral("TIFF/new.tif"), 1654, 200);
    t.fileDialog->Choose(tiff);
    mnuFileGetBaseImg_Click(ctx);
    EXPECT_EQ(ctx.editor.baseImage.BaseImagePath, tiff);
    EXPECT_EQ(ctx.editor.baseImage.BaseImageDpi, 200);
    EXPECT_FALSE(ctx.editor.pdf.BaseImageIsPdf);
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.Visible);
    EXPECT_TRUE(t.boxes->calls.empty());
}

// Load base image with a PDF that cannot be opened: message 1206, and the
// layout, its image and the image's facts stay; no restart warning.
TEST_F(PdfBaseImageCommands, LoadBaseImageWithAnUnreadablePdfKeepsTheLayout) {
    t.fileDialog->Choose(t.WriteBytes("broken.pdf", "%PDF-1.4\n%%EOF\n"));
    mnuFileGetBaseImg_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    ExpectOldLayout();
    EXPECT_FALSE(ctx.editor.pdf.BaseImageIsPdf);
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.Visible);
    EXPECT_TRUE(t.boxes->calls.empty());
}

// ---- Exit and About, on the main window ----

class MainWindowCommands : public NewLayoutCommands {
protected:
    MainWindowCommands() : window(ctx) {
        QApplication::setQuitOnLastWindowClosed(false);
        window.resize(400, 300);
        window.move(200, 150);
        window.show();
        QApplication::processEvents();
    }
    FrmMain window;
};

// Exit clears the selection and asks the window to close; the close handler
// decides: refused while a file command runs (1216), kept open on Cancel at
// the save prompt, closed after No.
TEST_F(MainWindowCommands, ExitClosesThroughTheCloseHandler) {
    ctx.editor.reentry.IsBusy = true;
    mnuFileExit_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1216});
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(ctx.fields.FieldTable[0].Selected);
    EXPECT_FALSE(GuidelineAt(ctx, 0).Selected);
    ctx.editor.reentry.IsBusy = false;

    t.messages->calls.clear();
    t.messages->answers = {MsgButton::Cancel};
    mnuFileExit_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1101});
    EXPECT_TRUE(window.isVisible());

    t.messages->calls.clear();
    t.messages->answers = {MsgButton::No};
    mnuFileExit_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1101});
    EXPECT_FALSE(window.isVisible());
    // The close handler ran to its end: the window's place was written.
    EXPECT_TRUE(QFileInfo::exists(t.Path("EditorInfo.ini")));
    EXPECT_TRUE(t.boxes->calls.empty());
}

// On the window itself: the new layout's page fills the work area's width
// without a horizontal scroll bar, with the vertical one beside it.
TEST_F(MainWindowCommands, NewFitsThePageToTheWorkAreaOfTheWindow) {
    window.resize(900, 700);
    QApplication::processEvents();
    auto* area = window.findChild<ImagingControlWidget*>();
    ASSERT_NE(area, nullptr);
    // A page wider than the work area at 100 %: A2, 4960 x 7016 pixels at
    // 300 dpi.
    const QString image = Image(QStringLiteral("TIFF/new.tif"), 4960, 300);
    f.codec.files[image].Height = 7016;
    t.messages->answers = {MsgButton::No};
    t.fileDialog->Choose(image);
    mnuFileNew_Click(ctx);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const ImagingControlModel& model = ctx.frmMain.ledWorkArea;
    const int room = area->width() - 2 * area->frameWidth() - model.ScrollBarExtent;
    EXPECT_LE(model.DisplayedWidth(), room);
    EXPECT_GT(model.DisplayedWidth(), room - room / 100 - 2);  // cut to a whole percent
    EXPECT_FALSE(model.HScrollShown);
    EXPECT_TRUE(model.VScrollShown);
    EXPECT_EQ(window.windowTitle(), kNewCaption);
    EXPECT_TRUE(t.boxes->calls.empty());
}

// The about box is modal, filled by its load handler and centred over the
// main window, also when it is the larger of the two.
TEST_F(MainWindowCommands, AboutIsCentredOverTheMainWindow) {
    t.SetRegistry(QStringLiteral("[SOFTWARE\\Orvik\\PelmaSolution\\Velmora]\r\nVersion=4.2\r\n"
                                 "Build_Number=17\r\n"));
    for (const QSize size : {QSize(900, 700), QSize(300, 200)}) {
        window.resize(size);
        QApplication::processEvents();
        QRect shown;
        QString version;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<FrmVersion*>(QApplication::activeModalWidget());
            if (about == nullptr) return;
            modal = true;
            shown = about->frameGeometry();
            version = about->lblVersion->text();
            about->cmdOK->click();
        });
        mnuHelpAbout_Click(ctx);
        ASSERT_TRUE(modal) << size.width();
        const QRect main = window.frameGeometry();
        EXPECT_EQ(shown.left(), main.left() + (main.width() - shown.width()) / 2);
        EXPECT_EQ(shown.top(), main.top() + (main.height() - shown.height()) / 2);
        EXPECT_EQ(version, QStringLiteral("Version 4.2"));
    }
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

}  // namespace
