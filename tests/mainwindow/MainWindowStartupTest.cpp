#include "mainwindow/MainWindowStartup.h"
#include "mainwindow/Program.h"
#include "mainwindow/FrmMain.h"
#include "mainwindow/FrmVersion.h"
#include "mainwindow/ToolDispatch.h"

#include "common/FieldKind.h"
#include "overlays/OverlayState.h"
#include "overlays/Guidelines.h"
#include "fields/FieldTable.h"
#include "common/CoordinateConversion.h"
#include "common/ToolCatalogue.h"
#include "common/ToolIds.h"
#include "fakes/TestContext.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CodePage.h"
#include "platform/system/PopplerPdfDocuments.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

const QString kSample = QStringLiteral(VELMORA_SAMPLES "/TIFF/sample.tif");
const QString kRestartText = QStringLiteral("アプリケーションが正常に動作しない可能性があります。\r\n"
                                            "アプリケーションを起動し直して下さい。");

QByteArray Golden(const char* name) {
    QFile file(QStringLiteral(VELMORA_TEST_DATA "/mainwindow/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class MainWindowStartup : public ::testing::Test {
protected:
    MainWindowStartup() {
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        QDir(t.dir.path()).mkpath("TEMP");
    }

    LoadOutcome Load(const QStringList& arguments) {
        t.ctx.editor.CommandArguments = arguments;
        return FormLoad(t.ctx);
    }
    bool Restarted() const {
        for (const BoxCall& box : t.boxes->calls) {
            if (box.text == kRestartText) return true;
        }
        return false;
    }
    bool Close(bool& cancel, WindowRect rect = {1500, 1200, 15000, 9000}) {
        cancel = false;
        FormQueryUnload(t.ctx, ClosingWindow{rect}, cancel);
        return !cancel;
    }
    ToolbarModel& Toolbar() { return t.ctx.frmMain.SSActiveToolBars1; }
    // The PDF component installed and the direct route able to render.
    void OfferDirectPdfRoute() {
        t.SetRegistry("[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=1\r\n");
        t.pdfRenderer->installed = true;
        t.ctx.frmMain.LedClipBoard.SetCodec(&codec);
        t.ctx.services.pdfDocuments = std::make_unique<PopplerPdfDocuments>();
    }

    TestContext t;
    QtImageCodec codec;
};

TEST_F(MainWindowStartup, WithoutArgumentsStartsAnEmptyLayout) {
    EXPECT_EQ(Load({}), LoadOutcome::Loaded);
    EXPECT_TRUE(t.keyboardHook->Installed());
    EXPECT_EQ(t.ctx.frmMain.window.Caption(), "Pelma Velmora");
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_FALSE(t.ctx.editor.reentry.IsBusy);
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Bitmap(), 0);
    // The view of an empty layout.
    EXPECT_EQ(t.ctx.layoutFile.LayoutConfig.Ruler, 0);
    EXPECT_EQ(t.ctx.layoutFile.LayoutConfig.StatusBar, 1);
    EXPECT_EQ(t.ctx.layoutFile.LayoutConfig.Thumbnail, 0);
    EXPECT_EQ(t.ctx.properties.ToolUpdateState, ToolUpdateCode::Idle);
    EXPECT_EQ(t.ctx.editor.LayoutDataFolder, "LAY");
    // The design arrangement of the toolbars is written on the first start.
    EXPECT_TRUE(QFile::exists(t.Path("Velmora.atb")));
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

// An image on the command line starts a new, unsaved layout on it.
TEST_F(MainWindowStartup, AnImageOnTheCommandLineStartsANewLayoutOnIt) {
    EXPECT_EQ(Load({"/t", kSample}), LoadOutcome::Loaded);
    EXPECT_NE(t.ctx.frmMain.ledWorkArea.Bitmap(), 0);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImagePath, kSample);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImageDpi, 200);
    EXPECT_FALSE(t.ctx.editor.pdf.BaseImageIsPdf);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_TRUE(t.ctx.frmMain.ledWorkArea.Visible);
    EXPECT_TRUE(t.messages->calls.empty());
}

// A PDF on the command line, with the PDF component installed and no
// settings file: the direct route shows its first page (the sample: A4 at
// 288 dpi) in a new, unsaved layout that keeps the PDF's path.
TEST_F(MainWindowStartup, APdfOnTheCommandLineStartsANewLayoutOnItsPage) {
    const QString pdf = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
    OfferDirectPdfRoute();
    EXPECT_EQ(Load({"/t", pdf}), LoadOutcome::Loaded);
    EXPECT_EQ(t.ctx.editor.pdf.PdfMode, 3);
    EXPECT_TRUE(t.ctx.editor.pdf.BaseImageIsPdf);
    EXPECT_EQ(t.ctx.editor.pdf.ConvertedImagePath, t.Path("TEMP/dummy.tif"));
    EXPECT_TRUE(QFileInfo::exists(t.Path("TEMP/dummy.tif")));
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImagePath, pdf);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImageDpi, 288);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImageWidthPx, 2380);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImageHeightMm, 297);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    EXPECT_TRUE(t.ctx.frmMain.ledWorkArea.Visible);
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

// A layout whose base image is a PDF opens over the PDF's first page by the
// direct route; the layout keeps naming the PDF.
TEST_F(MainWindowStartup, ALayoutOnAPdfOpensOverItsPage) {
    const QString pdf = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
    OfferDirectPdfRoute();
    QDir(t.dir.path()).mkpath("LAY");
    const QString layout = t.WriteFile("LAY/on-pdf.lay", "[config]\r\n画像名=" + pdf + "\r\n"
                                       "[0]\r\n属性=四角\r\n位置X=10\r\n位置Y=20\r\n幅=30\r\n高さ=10\r\n");
    EXPECT_EQ(Load({"/l", layout}), LoadOutcome::Loaded);
    EXPECT_EQ(t.ctx.layoutFile.CurrentLayoutPath, layout);
    EXPECT_EQ(t.ctx.fields.FieldCount, 1);
    EXPECT_TRUE(t.ctx.editor.pdf.BaseImageIsPdf);
    EXPECT_EQ(t.ctx.editor.pdf.ConvertedImagePath, t.Path("TEMP/dummy.tif"));
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImagePath, pdf);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImageDpi, 288);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImageWidthMm, 210);
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.BitmapWidth, 2380);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_TRUE(t.ctx.frmMain.ledWorkArea.Visible);
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

// Images that cannot be shown: the reason or the route's message, and an
// empty layout that is not modified; start-up goes on.
TEST_F(MainWindowStartup, AnImageThatCannotBeShownLeavesAnEmptyLayout) {
    struct Case {
        const char* name;
        const char* file;  // in the work folder; nothing: the sample
        const char* printInfo;
        bool component, driverQueue, renderer;
        std::int32_t message;
        const char* text;
    };
    const Case cases[] = {
        {"a missing file", "none.tif", "", false, false, false, 1206, "ファイルが見つかりません。"},
        {"a PDF while PDF pages are not offered", "a.pdf", "[PDF]\r\nPdfMode=0\r\n", false, false, false, 1206,
         "ファイルフォーマットが不正です。"},
        {"a PDF without the component", "a.pdf", "[PDF]\r\nPdfMode=2\r\n", false, false, true, 5011, ""},
        {"a PDF on the driver route without its queue", "a.pdf", "[PDF]\r\nPdfMode=2\r\nPdfToTiffConvert=1\r\n",
         true, false, true, 5012, ""},
        {"a PDF on the direct route without the renderer", "a.pdf", "[PDF]\r\nPdfMode=2\r\n", true, false, false,
         1215, ""},
        {"a PDF the direct route cannot read", "a.pdf", "[PDF]\r\nPdfMode=2\r\n", true, false, true, 1206, ""},
    };
    for (const Case& c : cases) {
        TestContext t;
        QtImageCodec codec;
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        t.ctx.frmMain.LedClipBoard.SetCodec(&codec);
        t.ctx.services.pdfDocuments = std::make_unique<PopplerPdfDocuments>();
        const QString file = t.Path(c.file);
        if (QString::fromUtf8(c.file).endsWith(".pdf")) t.WriteBytes(c.file, "%PDF-1.4\n%%EOF\n");
        t.WriteFile("PrintInfo.ini", QString::fromUtf8(c.printInfo));
        if (c.component) t.SetRegistry("[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=1\r\n");
        if (c.driverQueue) t.printers->printers = {"ORVIK Tessaline"};
        t.pdfRenderer->installed = c.renderer;
        t.ctx.editor.CommandArguments = {"/t", file};
        EXPECT_EQ(FormLoad(t.ctx), LoadOutcome::Loaded) << c.name;
        EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{c.message}) << c.name;
        if (!t.messages->calls.empty()) {
            EXPECT_EQ(t.messages->Texts()[0], QString::fromUtf8(c.text)) << c.name;
        }
        EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Bitmap(), 0) << c.name;
        EXPECT_TRUE(t.ctx.editor.baseImage.BaseImagePath.isEmpty()) << c.name;
        EXPECT_FALSE(t.ctx.editor.LayoutModified) << c.name;
        EXPECT_TRUE(t.boxes->calls.empty()) << c.name;
    }
}

// A direct-route conversion that fails otherwise than on an unreadable PDF
// (here the page cannot be written: "TEMP/dummy.tif" is a folder) stops
// start-up with the restart warning alone; no image is shown.
TEST_F(MainWindowStartup, AFailedPdfConversionStopsTheLoad) {
    OfferDirectPdfRoute();
    ASSERT_TRUE(QDir(t.dir.path()).mkpath("TEMP/dummy.tif"));
    EXPECT_EQ(Load({"/t", QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf")}), LoadOutcome::Stopped);
    EXPECT_TRUE(Restarted());
    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Texts().join(u'\n').toStdString();
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Bitmap(), 0);
    EXPECT_TRUE(t.ctx.editor.baseImage.BaseImagePath.isEmpty());
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_FALSE(t.ctx.editor.reentry.IsBusy);
}

// A layout that does not open leaves an empty, unmodified layout.
TEST_F(MainWindowStartup, ALayoutThatDoesNotOpenLeavesAnEmptyLayout) {
    EXPECT_EQ(Load({"/l", t.Path("a.lay"), "/t", kSample}), LoadOutcome::Loaded);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_TRUE(t.ctx.layoutFile.CurrentLayoutPath.isEmpty());
    EXPECT_EQ(t.ctx.frmMain.window.Caption(), "Pelma Velmora");
    EXPECT_TRUE(t.ctx.frmMain.ledWorkArea.Visible);
}

// A layout whose reading fails part-way (the item check's message 301) from
// the command line: the failure is reported and ends with the restart
// warning, and the editor is then what a failed File > Open leaves: the
// empty layout, every tool enabled as for it, the window placed as usual
// (the load ends as loaded), and the tools work.
TEST_F(MainWindowStartup, ALayoutThatFailsToReadLeavesWhatAFailedOpenLeaves) {
    struct Case {
        const char* name;
        const char* from;  // a line of the sample layout
        const char* to;    // and what the file holds instead
    };
    const Case cases[] = {
        {"a zoom that is no number", "ズーム=50", "ズーム=abc"},
        {"a field's height beyond any page", "高さ=10\r\n", "高さ=999999\r\n"},
        {"a font size beyond any page", "フォントサイズ=14", "フォントサイズ=99999"},
    };
    // The editor started empty or with the layout, on a work folder that
    // holds it; its toolbar dispatches as the main window's does.
    const auto start = [](TestContext& c, QtImageCodec& codec, const Case& row, bool onTheCommandLine) {
        c.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        ConnectToolbarEvents(c.ctx);
        for (const char* folder : {"LAY", "TIFF", "TEMP"}) QDir(c.dir.path()).mkpath(folder);
        EXPECT_TRUE(QFile::copy(kSample, c.Path("TIFF/sample.tif")));
        QFile sample(QStringLiteral(VELMORA_SAMPLES "/LAY/sample.lay"));
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        QString text = CodePage::FromSystem(sample.readAll());
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.from))) << row.name;
        text.replace(text.indexOf(QString::fromUtf8(row.from)), QString::fromUtf8(row.from).size(),
                     QString::fromUtf8(row.to));
        const QString file = c.WriteBytes("LAY/bad.lay", CodePage::ToSystem(text));
        c.ctx.editor.CommandArguments = onTheCommandLine ? QStringList{"/l", file} : QStringList{};
        const LoadOutcome outcome = FormLoad(c.ctx);
        if (!onTheCommandLine) {
            EXPECT_EQ(outcome, LoadOutcome::Loaded) << row.name;
            c.fileDialog->Choose(file);
            c.ctx.frmMain.SSActiveToolBars1.UserClick(ToolId::Open);
        }
        return outcome;
    };
    const auto restartWarned = [](const TestContext& c) {
        return std::count_if(c.boxes->calls.begin(), c.boxes->calls.end(),
                             [](const BoxCall& box) { return box.text == kRestartText; });
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TestContext opened;
        QtImageCodec openedCodec;
        start(opened, openedCodec, row, false);
        TestContext started;
        QtImageCodec startedCodec;
        EXPECT_EQ(start(started, startedCodec, row, true), LoadOutcome::Loaded);

        for (const TestContext* c : {&opened, &started}) {
            const EditorContext& ctx = c->ctx;
            SCOPED_TRACE(c == &opened ? "File > Open" : "the command line");
            ASSERT_EQ(c->messages->Numbers(), std::vector<std::int32_t>{301});
            EXPECT_EQ(restartWarned(*c), 1);
            EXPECT_EQ(ctx.fields.FieldCount, 0);
            EXPECT_FALSE(ctx.overlays.VagueAreaTable[0].Used());
            EXPECT_TRUE(ctx.layoutFile.CurrentLayoutPath.isEmpty());
            EXPECT_FALSE(ctx.editor.LayoutModified);
            EXPECT_EQ(ctx.frmMain.window.Caption(), kProgramTitle);
            EXPECT_TRUE(ctx.frmMain.ledWorkArea.Visible);
            EXPECT_EQ(ctx.properties.ToolUpdateState, ToolUpdateCode::Idle);
            EXPECT_FALSE(ctx.editor.reentry.IsBusy);
        }
        EXPECT_EQ(started.ctx.frmMain.ledWorkArea.Bitmap() != 0, opened.ctx.frmMain.ledWorkArea.Bitmap() != 0);
        for (const CatalogueTool& tool : CatalogueTools()) {
            EXPECT_EQ(started.ctx.frmMain.SSActiveToolBars1.Tools().Item(*tool.id).Enabled(),
                      opened.ctx.frmMain.SSActiveToolBars1.Tools().Item(*tool.id).Enabled())
                << tool.id->toStdString();
        }

        // The tools work: Open asks for a file and opens the sample.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SAMPLES "/LAY/sample.lay"), started.Path("LAY/sample.lay")));
        started.fileDialog->Choose(started.Path("LAY/sample.lay"));
        started.ctx.frmMain.SSActiveToolBars1.UserClick(ToolId::Open);
        EXPECT_EQ(started.fileDialog->requests.size(), 1u);
        EXPECT_EQ(started.ctx.layoutFile.CurrentLayoutPath, started.Path("LAY/sample.lay"));
        EXPECT_GT(started.ctx.fields.FieldCount, 0);
        EXPECT_EQ(started.messages->Numbers(), std::vector<std::int32_t>{301});
    }
}

// A command-line path that cannot be converted stops the load handler with
// the restart warning: no toolbar file, no document, no placement.
TEST_F(MainWindowStartup, APathThatCannotBeConvertedStopsTheLoad) {
    EXPECT_EQ(Load({"/t", QString(5000, u'x')}), LoadOutcome::Stopped);
    EXPECT_TRUE(Restarted());
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_FALSE(QFile::exists(t.Path("Velmora.atb")));
    EXPECT_FALSE(t.ctx.editor.reentry.IsBusy);
}

// A failed one-time set-up ends the program after its report instead of
// running with unsized tables.
TEST_F(MainWindowStartup, AFailedSetUpIsFatal) {
    t.WriteFile("EditorInfo.ini", "[Editor]\r\nMovePx=ten\r\n");
    EXPECT_EQ(Load({"/t", kSample}), LoadOutcome::Fatal);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Bitmap(), 0);
}

// The toolbar arrangement is kept across runs: written at shut-down,
// loaded at the next start; a file that is not an arrangement is refused
// whole and the design arrangement stays; "ID_DefToolBar" down deletes it.
TEST_F(MainWindowStartup, TheToolbarLayoutFileIsWrittenReloadedAndDeleted) {
    ASSERT_EQ(Load({}), LoadOutcome::Loaded);
    const QString bar = Toolbar().ToolBars().At(2).Name();
    ASSERT_TRUE(Toolbar().ToolBars().Item(bar).Visible());
    Toolbar().ToolBars().Item(bar).SetVisible(false);
    bool cancel = false;
    ASSERT_TRUE(Close(cancel));
    {
        TestContext next;
        next.ctx.frmMain.WorkFolderName = t.dir.path();
        ASSERT_EQ(FormLoad(next.ctx), LoadOutcome::Loaded);
        EXPECT_FALSE(next.ctx.frmMain.SSActiveToolBars1.ToolBars().Item(bar).Visible());
        // Down at exit: the file is deleted.
        next.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::DefToolBar).SetState(1);
        bool again = false;
        FormQueryUnload(next.ctx, ClosingWindow{}, again);
        EXPECT_FALSE(again);
        EXPECT_FALSE(QFile::exists(t.Path("Velmora.atb")));
    }
    {
        TestContext broken;
        broken.ctx.frmMain.WorkFolderName = t.dir.path();
        t.WriteFile("Velmora.atb", "{ not a toolbar layout");
        ASSERT_EQ(FormLoad(broken.ctx), LoadOutcome::Loaded);
        EXPECT_TRUE(broken.ctx.frmMain.SSActiveToolBars1.ToolBars().Item(bar).Visible());
        EXPECT_TRUE(broken.messages->calls.empty());
        EXPECT_TRUE(broken.boxes->calls.empty());
    }
}

TEST_F(MainWindowStartup, ACloseDuringABusyCommandIsRefused) {
    ASSERT_EQ(Load({}), LoadOutcome::Loaded);
    t.ctx.editor.reentry.IsBusy = true;
    t.ctx.editor.LayoutModified = true;
    bool cancel = false;
    EXPECT_FALSE(Close(cancel));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1216});
    EXPECT_FALSE(QFile::exists(t.Path("PrintInfo.ini")));
    EXPECT_TRUE(t.keyboardHook->Installed());
}

// The save prompt comes first: Cancel keeps the window open with the hook in
// place and nothing written; No closes and writes every file.
TEST_F(MainWindowStartup, ShutDownAsksToSaveBeforeAnythingElse) {
    ASSERT_EQ(Load({"/t", kSample}), LoadOutcome::Loaded);
    QFile::remove(t.Path("Velmora.atb"));
    t.messages->answers = {2, 7};
    bool cancel = false;
    EXPECT_FALSE(Close(cancel));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1101});
    EXPECT_TRUE(t.keyboardHook->Installed());
    EXPECT_FALSE(QFile::exists(t.Path("PrintInfo.ini")));
    EXPECT_FALSE(QFile::exists(t.Path("Velmora.atb")));
    EXPECT_FALSE(QFile::exists(t.Path("DefFieldProp.dp")));
    EXPECT_NE(t.ctx.frmMain.ledWorkArea.Bitmap(), 0);
    // Esc still closes the toolbar menus.
    t.ctx.frmMain.ToolMenuOpen = true;
    t.keyboardHook->Send(0, 27, 1);
    EXPECT_FALSE(t.ctx.frmMain.ToolMenuOpen);

    EXPECT_TRUE(Close(cancel));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>({1101, 1101}));
    EXPECT_FALSE(t.keyboardHook->Installed());
    EXPECT_TRUE(QFile::exists(t.Path("PrintInfo.ini")));
    EXPECT_TRUE(QFile::exists(t.Path("Velmora.atb")));
    EXPECT_TRUE(QFile::exists(t.Path("DefFieldProp.dp")));
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Bitmap(), 0);
    const QByteArray editorInfo = t.ReadBytes("EditorInfo.ini");
    EXPECT_TRUE(editorInfo.endsWith("PosX=1500\r\nPosY=1200\r\nWidth=15000\r\nHeight=9000\r\n"))
        << editorInfo.constData();
    EXPECT_FALSE(Restarted());
}

// An unchanged layout closes without a prompt; the next start places the
// window at the rectangle kept.
TEST_F(MainWindowStartup, TheWindowRectangleIsKeptForTheNextStart) {
    ASSERT_EQ(Load({}), LoadOutcome::Loaded);
    bool cancel = false;
    ASSERT_TRUE(Close(cancel, {3000, 1500, 12000, 9000}));
    EXPECT_TRUE(t.messages->calls.empty());
    TestContext next;
    next.ctx.frmMain.WorkFolderName = t.dir.path();
    ASSERT_EQ(FormLoad(next.ctx), LoadOutcome::Loaded);
    EXPECT_EQ(next.ctx.editor.MainWindowRect, (WindowRect{3000, 1500, 12000, 9000}));
}

// The field defaults changed during a session are written at shut-down in
// "DefFieldProp.dp" and are the defaults of the next start.
TEST_F(MainWindowStartup, TheFieldDefaultsAreKeptForTheNextStart) {
    ASSERT_EQ(Load({}), LoadOutcome::Loaded);
    auto& table = t.ctx.layoutFile.DefPropTable;
    DefProp& rectangle = table.at(FieldKindCode::Rectangle);
    DefProp& text = table.at(FieldKindCode::String);
    DefProp& stamp = table.at(FieldKindCode::Stamp);
    ASSERT_NE(rectangle.LineWidth, 7);
    rectangle.LineWidth = 7;
    rectangle.LineColor = 0x0000FF;  // red
    text.FontSize = 20;
    text.FontBold = true;
    stamp.StampDateType = 3;
    const auto kept = table;
    bool cancel = false;
    ASSERT_TRUE(Close(cancel));
    const QString file = CodePage::FromSystem(t.ReadBytes("DefFieldProp.dp"));
    EXPECT_TRUE(file.contains(QStringLiteral("[四角]\r\n"))) << qPrintable(file.left(300));

    TestContext next;
    next.ctx.frmMain.WorkFolderName = t.dir.path();
    ASSERT_EQ(FormLoad(next.ctx), LoadOutcome::Loaded);
    const auto& read = next.ctx.layoutFile.DefPropTable;
    EXPECT_EQ(read.at(FieldKindCode::Rectangle).LineWidth, 7);
    EXPECT_EQ(read.at(FieldKindCode::Rectangle).LineColor, 0x0000FF);
    EXPECT_EQ(read.at(FieldKindCode::String).FontSize, 20);
    EXPECT_TRUE(read.at(FieldKindCode::String).FontBold);
    EXPECT_EQ(read.at(FieldKindCode::Stamp).StampDateType, 3);
    for (std::size_t kind = 0; kind < kept.size(); ++kind) {
        EXPECT_EQ(read[kind].LineWidth, kept[kind].LineWidth) << kind;
        EXPECT_EQ(read[kind].FontSize, kept[kind].FontSize) << kind;
        EXPECT_EQ(read[kind].ForeColor, kept[kind].ForeColor) << kind;
    }
}

// A new "PrintInfo.ini" holds the 29 keys, "Print" first, each section's
// keys in their order, the defaults filled in.
TEST_F(MainWindowStartup, ShutDownWritesANewPrintInfoFile) {
    ASSERT_EQ(Load({}), LoadOutcome::Loaded);
    bool cancel = false;
    ASSERT_TRUE(Close(cancel));
    EXPECT_EQ(t.ReadBytes("PrintInfo.ini"), Golden("PrintInfo.new.golden.ini"));
}

// An existing file: the two keys from memory, the others as read (a long
// path whole, a value that is no number unchanged), empty values with a
// default replaced, other keys and sections untouched.
TEST_F(MainWindowStartup, ShutDownCarriesThePrintSettingsOver) {
    QByteArray before = Golden("PrintInfo.before.ini");
    t.WriteBytes("PrintInfo.ini", before);
    t.SetRegistry("[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=1\r\n");
    ASSERT_EQ(Load({}), LoadOutcome::Loaded);
    t.ctx.editor.DriverPrinterName = QStringLiteral("Tiff Writer 2");
    bool cancel = false;
    ASSERT_TRUE(Close(cancel));
    EXPECT_EQ(t.ReadBytes("PrintInfo.ini"), Golden("PrintInfo.after.golden.ini"));
}

// "PdfMode" 0 is written as 3 when the PDF component is installed at exit,
// also when it was installed during the run; without it, 0 stays.
TEST_F(MainWindowStartup, ShutDownOffersPdfPagesWhenTheComponentIsInstalledByThen) {
    ASSERT_EQ(Load({}), LoadOutcome::Loaded);
    ASSERT_EQ(t.ctx.editor.pdf.PdfMode, 0);
    bool cancel = false;
    ASSERT_TRUE(Close(cancel));
    EXPECT_TRUE(t.ReadBytes("PrintInfo.ini").contains("\r\nPdfMode=0\r\n"));

    TestContext next;
    next.ctx.frmMain.WorkFolderName = t.dir.path();
    ASSERT_EQ(FormLoad(next.ctx), LoadOutcome::Loaded);
    ASSERT_EQ(next.ctx.editor.pdf.PdfMode, 0);
    next.SetRegistry("[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=1\r\n");
    FormQueryUnload(next.ctx, ClosingWindow{}, cancel);
    ASSERT_FALSE(cancel);
    EXPECT_EQ(next.ctx.editor.pdf.PdfMode, 3);
    const QByteArray written = t.ReadBytes("PrintInfo.ini");
    EXPECT_TRUE(written.contains("\r\nPdfMode=3\r\n")) << written.constData();
}

// The sample layout links a field to a guideline only where the field's
// edge lies on it: dragging a guideline carries only the fields on it.
TEST_F(MainWindowStartup, TheSampleLayoutLinksOnlyFieldsLyingOnAGuideline) {
    for (const char* folder : {"LAY", "TIFF"}) QDir(t.dir.path()).mkpath(folder);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SAMPLES "/LAY/sample.lay"), t.Path("LAY/sample.lay")));
    ASSERT_TRUE(QFile::copy(kSample, t.Path("TIFF/sample.tif")));
    ASSERT_EQ(Load({"/l", t.Path("LAY/sample.lay")}), LoadOutcome::Loaded);
    ASSERT_TRUE(t.messages->calls.empty());

    std::vector<std::int16_t> fields;
    std::int16_t fieldCount = 0;
    ASSERT_TRUE(GetTrgField(t.ctx, false, fields, fieldCount, true));
    ASSERT_GT(fieldCount, 0);
    std::vector<FieldShowPos> pos;
    std::int16_t posCount = 0;
    ASSERT_TRUE(GetShowPos(t.ctx, fields, pos, posCount));
    // The guideline that carries a unique number, and its position.
    const auto guideline = [&](std::int16_t uniqueNo, std::int32_t direction) -> std::optional<std::int32_t> {
        std::vector<std::int16_t> guides;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgGuideline(t.ctx, false, guides, count));
        for (const std::int16_t g : guides) {
            const GuidelineInfo& info = GuidelineAt(t.ctx, g);
            if (info.UniqueNo == uniqueNo && info.Direction == direction) return info.Pos;
        }
        return std::nullopt;
    };
    int links = 0;
    for (std::int16_t i = 0; i < posCount; ++i) {
        const std::int16_t n = fields[static_cast<std::size_t>(i)];
        const std::int32_t absorb = t.ctx.frmMain.LayoutField[n].AbsorbState;
        const FieldSlot& slot = FieldSlotAt(t.ctx, n);
        PosRect rect;
        ASSERT_TRUE(GetWorkPos(t.ctx, pos[static_cast<std::size_t>(i)], rect));
        struct Edge {
            std::int32_t bit;
            std::int16_t link;
            std::int32_t direction;
            std::int32_t at;
        };
        const Edge edges[] = {
            {AbsorbEdge::Left, slot.VGuideNo, GuideDirection::Vertical, rect.left},
            {AbsorbEdge::Right, slot.VGuideNo, GuideDirection::Vertical, rect.right},
            {AbsorbEdge::Top, slot.HGuideNo, GuideDirection::Horizontal, rect.top},
            {AbsorbEdge::Bottom, slot.HGuideNo, GuideDirection::Horizontal, rect.bottom},
        };
        for (const Edge& e : edges) {
            if ((absorb & e.bit) == 0) continue;
            ++links;
            const std::optional<std::int32_t> at = guideline(e.link, e.direction);
            ASSERT_TRUE(at) << "field " << n << " is linked to no guideline (" << e.link << ")";
            EXPECT_EQ(e.at, *at) << "field " << n << " (edge bit " << e.bit << ") lies " << e.at
                                 << " mm from the page's edge, its guideline " << *at << " mm";
        }
    }
    // The newcomer's first drag shows a link: one field lies on a guideline.
    EXPECT_GT(links, 0);
}

// Values longer than the room they were read with go back as the file held
// them: a printer name of 40,000 characters for the outside components and
// an added-page path of 40,000 bytes.
TEST_F(MainWindowStartup, ShutDownWritesLongSettingsBackWhole) {
    const QByteArray printer = "PrinterName=" + QByteArray(40000, 'P') + "\r\n";
    const QByteArray path =
        CodePage::ToSystem(QStringLiteral("PrintAddPageFilePath=C:\\") + QString(19998, u'帳') + ".pdf\r\n");
    t.WriteBytes("PrintInfo.ini", "[Print]\r\n" + printer + path);
    ASSERT_EQ(Load({}), LoadOutcome::Loaded);
    bool cancel = false;
    ASSERT_TRUE(Close(cancel));
    const QByteArray after = t.ReadBytes("PrintInfo.ini");
    EXPECT_TRUE(after.contains("\r\n" + printer));
    EXPECT_TRUE(after.contains("\r\n" + path));
}

}  // namespace

namespace {

// The splash on the screen: its paints, the time since the first of them,
// and how long after it the main window was shown.
class SplashPaints final : public QObject {
public:
    SplashPaints() { qApp->installEventFilter(this); }
    ~SplashPaints() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->inherits("FrmVersion")) {
            if (count++ == 0) sinceFirst.start();
        }
        if (event->type() == QEvent::Show && watched->inherits("FrmMain") && mainShownAfter < 0 &&
            sinceFirst.isValid()) {
            mainShownAfter = sinceFirst.elapsed();
        }
        return false;
    }
    int count = 0;
    QElapsedTimer sinceFirst;
    qint64 mainShownAfter = -1;
};

// The main window's load handler runs right after the splash is shown and
// keeps the event loop waiting: the splash is on the screen before it.
TEST_F(MainWindowStartup, TheSplashIsPaintedBeforeTheLoadHandlerRuns) {
    SplashPaints paints;
    Program program(t.ctx);
    program.ShowSplash();
    ASSERT_NE(program.Splash(), nullptr);
    EXPECT_TRUE(program.Splash()->isVisible());
    EXPECT_GE(paints.count, 1);
    EXPECT_EQ(program.MainWindow(), nullptr);
}

// The main window appears when the splash has been on the screen 2000 ms,
// counted from its first paint, never earlier: on a real display a window
// is painted some time after it is shown, and a coarse timer may fire up to
// a twentieth early. Meanwhile the event loop has built the toolbars. (The
// test runs on a virtual X screen as well as offscreen.)
TEST_F(MainWindowStartup, TheMainWindowAppearsWhenTheSplashHasBeenUpTwoSeconds) {
    SplashPaints paints;
    Program program(t.ctx);
    QElapsedTimer sinceSplash;
    program.ShowSplash();
    sinceSplash.start();
    ASSERT_NE(program.Splash(), nullptr);
    EXPECT_EQ(program.Splash()->Timer1->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(program.Splash()->Timer1->interval(), 2000);
    program.LoadMainWindow();
    ASSERT_EQ(program.Outcome(), LoadOutcome::Loaded);
    FrmMain* main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->findChildren<QToolBar*>().isEmpty()) << "the toolbars wait for the window to show";
    while (!main->isVisible() && sinceSplash.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_TRUE(main->isVisible());
    EXPECT_GE(sinceSplash.elapsed(), 2000);
    ASSERT_GE(paints.count, 1);
    EXPECT_GE(paints.mainShownAfter, 2000) << "shown that many ms after the splash was first painted";
}

// Counts the raises of one window.
class Raises final : public QObject {
public:
    explicit Raises(QWidget& window) : window_(window) { window_.installEventFilter(this); }
    ~Raises() override { window_.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange) ++count;
        return false;
    }
    int count = 0;

private:
    QWidget& window_;
};

// Waits up to two seconds for the window system to make `window` active.
bool BecomesActive(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (QApplication::activeWindow() != &window && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return QApplication::activeWindow() == &window;
}

// What a second instance asks of the running one: its main window, minimised
// behind another window, comes back in its normal state, raised and active.
// While the splash is still up the main window is not shown early.
TEST_F(MainWindowStartup, ActivatingTheMainWindowRestoresRaisesAndActivatesIt) {
    Program program(t.ctx);
    program.ShowSplash();
    program.LoadMainWindow();
    ASSERT_EQ(program.Outcome(), LoadOutcome::Loaded);
    FrmMain* main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    program.ActivateMainWindow();
    EXPECT_FALSE(main->isVisible()) << "shown before the splash ended";

    program.ShowSplashWindow(false);
    ASSERT_TRUE(main->isVisible());
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(BecomesActive(other));
    main->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(main->isMinimized());

    Raises raises(*main);
    program.ActivateMainWindow();
    EXPECT_FALSE(main->isMinimized());
    EXPECT_FALSE(main->windowHandle()->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(main->isVisible());
    EXPECT_GE(raises.count, 1);
    EXPECT_TRUE(BecomesActive(*main));

    // Asked again while it is already in front: it stays as it is.
    const QRect geometry = main->geometry();
    program.ActivateMainWindow();
    EXPECT_FALSE(main->isMinimized());
    EXPECT_EQ(main->geometry(), geometry);
    EXPECT_TRUE(BecomesActive(*main));
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
