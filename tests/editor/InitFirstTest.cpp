#include "editor/InitFirst.h"

#include "context/EditorContext.h"
#include "common/FieldKind.h"
#include "properties/PropertyTables.h"
#include "fakes/TestContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/Undo.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace {

// Counts the times a file of a folder is put in place by a rename, which is
// how the INI store writes a file to disk.
class RenameCounter {
public:
    explicit RenameCounter(const QString& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Creations are watched too: the queue merges an event with an equal
        // one right before it, and each write creates its temporary file
        // between two renames.
        if (fd_ >= 0) {
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE);
        }
    }
    ~RenameCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    RenameCounter(const RenameCounter&) = delete;
    RenameCounter& operator=(const RenameCounter&) = delete;

    bool Watching() const { return fd_ >= 0; }

    // The renames onto `name` since the last call.
    int Count(const char* name) {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return count;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && std::strcmp(event->name, name) == 0) {
                    ++count;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
};

TEST(InitFirst, WithoutSettingsTakesTheDefaultsAndWritesThemBack) {
    TestContext t;
    ASSERT_TRUE(InitFirst(t.ctx));
    EXPECT_EQ(t.ctx.editor.MovePx, 10);
    EXPECT_EQ(t.ctx.editor.VagueOrigin, 0);
    EXPECT_EQ(t.ctx.overlays.GuidelineLimit, 10);
    EXPECT_EQ(t.ctx.frmMain.Guideline.Size(), 10);
    EXPECT_EQ(t.ctx.frmMain.GuidelineWorkFrame.Size(), 10);
    EXPECT_EQ(t.ReadBytes("EditorInfo.ini"),
              QByteArray("[Editor]\r\nMovePx=10\r\nVagueOrigin=0\r\nGuidelineLimit=10\r\n"));
}

// The three settings are written back together: the file reaches the disk
// once, not once per key.
TEST(InitFirst, WritesTheSettingsFileToDiskOnce) {
    TestContext t;
    t.WriteFile("EditorInfo.ini", "[Editor]\r\nMovePx=4\r\n");
    RenameCounter renames(t.dir.path());
    ASSERT_TRUE(renames.Watching());
    ASSERT_TRUE(InitFirst(t.ctx));
    EXPECT_EQ(renames.Count("EditorInfo.ini"), 1);
    EXPECT_EQ(t.ReadBytes("EditorInfo.ini"),
              QByteArray("[Editor]\r\nMovePx=4\r\nVagueOrigin=0\r\nGuidelineLimit=10\r\n"));
}

TEST(InitFirst, KeepsTheValuesReadAsTheyAre) {
    TestContext t;
    t.WriteFile("EditorInfo.ini", "[Editor]\r\nVagueOrigin=3\r\nMovePx=-3\r\nGuidelineLimit=1\r\n");
    ASSERT_TRUE(InitFirst(t.ctx));
    EXPECT_EQ(t.ctx.editor.VagueOrigin, 3);
    EXPECT_EQ(t.ctx.editor.MovePx, -3);
    EXPECT_EQ(t.ctx.overlays.GuidelineLimit, 1);
    EXPECT_TRUE(t.messages->calls.empty());
}

// With more guideline slots than the ten of the default, the undo store has
// room for a guideline in every slot: a snapshot of a full table is taken
// and brings every guideline back.
TEST(InitFirst, TheUndoStoreHoldsAGuidelineInEverySlot) {
    TestContext t;
    SetUpWorkArea(t);
    t.WriteFile("EditorInfo.ini", "[Editor]\r\nGuidelineLimit=15\r\n");
    ASSERT_TRUE(InitFirst(t.ctx));
    std::vector<std::int16_t> made;
    for (std::int32_t pos = 10; pos <= 150; pos += 10) made.push_back(AddGuideline(t, 0, pos));
    ASSERT_EQ(made.size(), 15u);

    EXPECT_TRUE(StockUndo(t.ctx));
    ASSERT_TRUE(DeleteGuideline(t.ctx, made));
    EXPECT_TRUE(SetUndo(t.ctx));
    std::vector<std::int16_t> restored;
    std::int16_t count = 0;
    ASSERT_TRUE(GetTrgGuideline(t.ctx, false, restored, count));
    EXPECT_EQ(count, 15);
    EXPECT_EQ(GuidelineAt(t.ctx, 14).Pos, 150);
    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Texts().join(u'\n').toStdString();
}

// Every number read is checked before it is used as a step, a code or a
// count: a value outside its range takes the default, which is written back.
TEST(InitFirst, ValuesOutOfRangeTakeTheirDefaults) {
    struct Case {
        const char* file;
        std::int32_t movePx, origin, limit;
    };
    const Case cases[] = {
        {"MovePx=0\r\nVagueOrigin=0\r\nGuidelineLimit=0", 10, 0, 10},
        {"MovePx=5000\r\nVagueOrigin=4\r\nGuidelineLimit=-5", 10, 0, 10},
        {"MovePx=-1001\r\nVagueOrigin=-1\r\nGuidelineLimit=1001", 10, 0, 10},
        {"MovePx=1000\r\nVagueOrigin=2\r\nGuidelineLimit=1000", 1000, 2, 1000},
        {"MovePx=-1000\r\nVagueOrigin=1\r\nGuidelineLimit=1", -1000, 1, 1},
        {"MovePx=2.5\r\nVagueOrigin=\r\nGuidelineLimit= 12 ", 2, 0, 12},
    };
    for (const Case& c : cases) {
        TestContext t;
        t.WriteFile("EditorInfo.ini", QStringLiteral("[Editor]\r\n") + c.file + "\r\n");
        ASSERT_TRUE(InitFirst(t.ctx)) << c.file;
        EXPECT_EQ(t.ctx.editor.MovePx, c.movePx) << c.file;
        EXPECT_EQ(t.ctx.editor.VagueOrigin, c.origin) << c.file;
        EXPECT_EQ(t.ctx.overlays.GuidelineLimit, c.limit) << c.file;
        EXPECT_EQ(t.ctx.overlays.GuidelineTable.size(), static_cast<std::size_t>(c.limit)) << c.file;
        EXPECT_EQ(t.ctx.frmMain.Guideline.Size(), c.limit) << c.file;
        const QByteArray written = t.ReadBytes("EditorInfo.ini");
        EXPECT_TRUE(written.contains("MovePx=" + QByteArray::number(c.movePx) + "\r\n")) << written.constData();
        EXPECT_TRUE(written.contains("VagueOrigin=" + QByteArray::number(c.origin) + "\r\n")) << written.constData();
        EXPECT_TRUE(written.contains("GuidelineLimit=" + QByteArray::number(c.limit) + "\r\n"))
            << written.constData();
        EXPECT_TRUE(t.messages->calls.empty()) << c.file;
    }
}

// A setting that is not a number is the reader's error: message 301, and
// start-up stops before the tables are sized.
TEST(InitFirst, ASettingThatIsNoNumberStopsTheSetUp) {
    TestContext t;
    t.WriteFile("EditorInfo.ini", "[Editor]\r\nMovePx=ten\r\n");
    EXPECT_FALSE(InitFirst(t.ctx));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.ctx.overlays.GuidelineTable.empty());
}

TEST(InitFirst, SetsUpWhatLivesForTheWholeRun) {
    TestContext t;
    t.ctx.frmMain.window.SetCaption("other");
    t.ctx.editor.StringFieldMaxSize = {};
    t.ctx.editor.ImageFieldMaxSize = {};
    t.ctx.properties.PropApplicable = {};
    ASSERT_TRUE(InitFirst(t.ctx));
    EXPECT_EQ(t.ctx.frmMain.window.Caption(), "Pelma Velmora");
    EXPECT_EQ(t.ctx.frmMain.LayoutField[0].Container, &t.ctx.frmMain.ledWorkArea);
    // The field-name list starts with the system's two names.
    ToolComboBox& names = t.ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_FieldName").ComboBox();
    ASSERT_GE(names.ListCount(), 2);
    EXPECT_EQ(names.List(0), "※システム日付");
    EXPECT_EQ(names.List(1), "※ユーザー名");
    EXPECT_GT(t.ctx.frmMain.SSActiveToolBars1.Tools().Item("ID_Font").ComboBox().ListCount(), 0);
    EXPECT_EQ(t.ctx.properties.PropApplicable, BuildPropApplicable());
    EXPECT_EQ(t.ctx.editor.StringFieldMaxSize.width, 597);
    EXPECT_EQ(t.ctx.editor.StringFieldMaxSize.height, 104);
    EXPECT_EQ(t.ctx.editor.ImageFieldMaxSize.width, 250);
    // The default field properties are the built-in ones without a file.
    EXPECT_EQ(t.ctx.layoutFile.DefPropTable[FieldKindCode::String].FontName, "ＭＳ Ｐゴシック");
    EXPECT_EQ(t.ctx.layoutFile.DefPropTable[FieldKindCode::String].FontSize, 32);
}

// The window rectangle: all four 0 (or no file) centres the design size on
// the screen; any other rectangle is used as read, unless a value lies
// beyond every screen.
TEST(InitFirst, ReadsTheWindowRectangle) {
    struct Case {
        const char* file;
        WindowRect rect;
    };
    // Screen 1920 x 1080 pixels, design 1024 x 768: centred at 448, 156 pixels.
    const WindowRect centred{448 * 15, 156 * 15, 1024 * 15, 768 * 15};
    const Case cases[] = {
        {"", centred},
        {"PosX=0\r\nPosY=0\r\nWidth=0\r\nHeight=0", centred},
        {"PosX=0\r\nPosY=0\r\nWidth=0\r\nHeight=600", {0, 0, 0, 600}},
        {"PosX=-150\r\nPosY=300\r\nWidth=9000\r\nHeight=6000", {-150, 300, 9000, 6000}},
        {"PosX=1500\r\nPosY=300\r\nWidth=2000000\r\nHeight=6000", centred},
        {"PosX=1500\r\nPosY=300\r\nWidth=-9000\r\nHeight=6000", centred},
        {"PosX=-2000000\r\nPosY=300\r\nWidth=9000\r\nHeight=6000", centred},
    };
    for (const Case& c : cases) {
        TestContext t;
        t.WriteFile("EditorInfo.ini", QStringLiteral("[Editor]\r\n") + c.file + "\r\n");
        ASSERT_TRUE(InitFirst(t.ctx)) << c.file;
        const WindowRect& r = t.ctx.editor.MainWindowRect;
        EXPECT_EQ(r, c.rect) << c.file << " gave " << r.PosX << "," << r.PosY << "," << r.Width << "," << r.Height;
    }
}

// The PDF routes: which one "PrintInfo.ini" chooses, and whether it works
// here, from the component's registry key, the driver's printer queue and
// the page renderer.
TEST(InitFirst, FindsTheWorkingPdfRoute) {
    struct Case {
        const char* name;
        const char* printInfo;  // nothing: no file
        bool component, driverQueue, renderer;
        std::int32_t mode, convert;
        bool optionInstalled, driverPresent, rendererReady;
        int rendererProbes;
        const char* driverName;
    };
    const Case cases[] = {
        {"no file, the component installed", nullptr, true, false, true, 3, 0, true, false, true, 1,
         "ORVIK Tessaline"},
        {"no file, no component", nullptr, false, false, true, 0, 0, false, false, false, 0, "ORVIK Tessaline"},
        {"a mode above 4 becomes 0, then 3", "[PDF]\r\nPdfMode=7\r\n", true, false, false, 3, 0, true, false,
         false, 1, "ORVIK Tessaline"},
        {"a mode above 4 without the component", "[PDF]\r\nPdfMode=7\r\n", false, false, true, 0, 0, false,
         false, false, 0, "ORVIK Tessaline"},
        {"a negative mode stays and probes no route", "[PDF]\r\nPdfMode=-1\r\nPdfToTiffConvert=1\r\n", true,
         true, true, -1, 1, true, false, false, 0, "ORVIK Tessaline"},
        {"a route of 2 becomes the direct route", "[PDF]\r\nPdfMode=1\r\nPdfToTiffConvert=2\r\n", false, false,
         true, 1, 0, false, false, true, 1, "ORVIK Tessaline"},
        {"the driver route without its queue", "[PDF]\r\nPdfMode=2\r\nPdfToTiffConvert=1\r\n", true, false,
         true, 2, 1, true, false, false, 0, "ORVIK Tessaline"},
        {"the driver route with its queue", "[PDF]\r\nPdfMode=2\r\nPdfToTiffConvert=1\r\n", true, true, true, 2,
         1, true, true, false, 0, "ORVIK Tessaline"},
        {"the driver's own name", "[Print]\r\nDrvNameTessaline=Tiff Writer\r\n[PDF]\r\nPdfMode=4\r\nPdfToTiffConvert=1\r\n",
         true, true, true, 4, 1, true, false, false, 0, "Tiff Writer"},
        {"an empty driver name", "[Print]\r\nDrvNameTessaline=\r\n[PDF]\r\nPdfMode=1\r\n", false, false, false,
         1, 0, false, false, false, 1, "ORVIK Tessaline"},
    };
    for (const Case& c : cases) {
        TestContext t;
        if (c.printInfo != nullptr) t.WriteFile("PrintInfo.ini", QString::fromUtf8(c.printInfo));
        if (c.component) t.SetRegistry("[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=1.0\r\n");
        if (c.driverQueue) t.printers->printers = {"Office", "ORVIK Tessaline"};
        t.pdfRenderer->installed = c.renderer;
        ASSERT_TRUE(InitFirst(t.ctx)) << c.name;
        const PdfFacts& pdf = t.ctx.editor.pdf;
        EXPECT_EQ(pdf.PdfMode, c.mode) << c.name;
        EXPECT_EQ(pdf.PdfToTiffConvert, c.convert) << c.name;
        EXPECT_EQ(pdf.PdfOptionInstalled, c.optionInstalled) << c.name;
        EXPECT_EQ(pdf.PdfDriverPresent, c.driverPresent) << c.name;
        EXPECT_EQ(pdf.AcrobatReady, c.rendererReady) << c.name;
        EXPECT_EQ(t.pdfRenderer->probes, c.rendererProbes) << c.name;
        EXPECT_EQ(t.ctx.editor.DriverPrinterName, QString::fromUtf8(c.driverName)) << c.name;
        EXPECT_TRUE(t.messages->calls.empty()) << c.name;
    }
}

}  // namespace
