#pragma once

// What the benchmarks of the editor share: the files a user works with and
// the work area as the editor shows it.
//
// BenchFiles (made once per process, in a temporary work folder):
//   - an A4 page at 400 dpi (3307 x 4677 pixels), a form with Japanese text,
//     as a Group 4 TIFF of a scan (specks, ragged edges, many strips), as an
//     8-bit grey LZW TIFF of a scan (paper grain and noise), as a colour
//     JPEG, and a denser form made on a computer as a clean 8-bit grey LZW
//     TIFF of about 2 MB; on request the same pages at 200 dpi (1654 x 2339),
//     each with its layout;
//   - a 400 x 400 colour picture (IMAGE/社印.jpg) that the image fields show;
//   - for each page, a layout (LAY/bench_<format>.lay) written by the layout
//     writer: 300 fields, 50 of each kind, with Japanese texts, stamps of the
//     three shapes, image fields showing the picture, fields from every
//     corner, groups and snapped fields, 10 guidelines and a vague area;
//     on request the same places with the varied fonts of real forms
//     (tests/support/BenchmarkLayout.h) and the page with no field;
//   - the registry file that names the folder as the work folder.
//
// BenchEditor: an editor context with the program's own services for what
// the user waits for (texts measured in the installed fonts, pictures
// decoded by the Qt codec, paths through the path library, the thumbnails
// of saved layouts drawn from what the editor holds) and the work
// area as the main window builds it: the imaging widget, the guideline and
// drag-frame overlay and the field and vague-area elements, shown offscreen
// at the size of the main window's work area. Messages are recorded, not
// shown: a benchmark checks that none came.
//
// A benchmark times the user's operation with its repaint: the model step,
// then PaintNow(), which lets the posted updates run and paints the work
// area and every element on it.

#include "context/EditorContext.h"
#include "support/BenchmarkLayout.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TestContext;
class FrmMain;
class ImagingControlWidget;
class QtImageCodec;
class ElementLayer;
class QObject;

namespace bench {

// Group4: a scanned page in black and white, as a scanner writes it (many
// strips, specks and ragged edges); Grey8Lzw: an 8-bit grey scan with paper
// grain and noise; ColourJpeg: a colour page; CleanLzw: a dense form (a
// table under a shaded letterhead and seal) rendered clean into 8-bit grey,
// about 2 MB as LZW.
enum class PageFormat { Group4, Grey8Lzw, ColourJpeg, CleanLzw };
inline constexpr std::array<PageFormat, 4> kPageFormats{PageFormat::Group4, PageFormat::Grey8Lzw,
                                                        PageFormat::ColourJpeg, PageFormat::CleanLzw};
// "g4_tiff", "lzw8_tiff", "colour_jpeg", "clean_lzw8_tiff"
const char* FormatName(PageFormat format);

inline constexpr int kPageWidthPx = 3307;
inline constexpr int kPageHeightPx = 4677;
inline constexpr int kPageDpi = 400;
inline constexpr int kPictureSidePx = 400;
inline constexpr int kFieldCount = 300;
inline constexpr int kGuidelineCount = 10;
// The work area's client in a main window of 1024 x 768 with its bars.
inline constexpr QSize kClientSize{1000, 640};

class BenchFiles {
public:
    // Made at the first call; a failure ends the process with its reason.
    // In a benchmark's child process (kWorkFolderVariable naming the work
    // folder of its parent, which also passes VELMORA_REGISTRY on) the files
    // the parent made are used as they are.
    static const BenchFiles& Get();
    static constexpr const char* kWorkFolderVariable = "VELMORA_BENCH_WORK_FOLDER";

    QString WorkFolder() const;
    // The page and its layout at `dpi`, 400 or 200, with the fields of
    // `family` (made at the first call).
    QString Page(PageFormat format, int dpi = kPageDpi) const;
    QString Picture() const;
    QString Layout(PageFormat format, int dpi = kPageDpi,
                   benchlayout::Family family = benchlayout::Family::Plain) const;
    // The layout of the 400-dpi page with its guidelines and vague area and
    // no field: the floor of a field's share of opening it.
    QString EmptyLayout(PageFormat format) const;
    // The plain layout of the Group 4 page with its 50 line fields drawn
    // diagonally across the whole page; made at the first call.
    QString PageLongLinesLayout() const;
    // 300 string fields in the places of the fields of Layout(), over the
    // Group 4 page; made at the first call.
    QString StringLayout() const;

    BenchFiles(const BenchFiles&) = delete;
    BenchFiles& operator=(const BenchFiles&) = delete;
    ~BenchFiles();

private:
    BenchFiles();
    struct Data;
    std::unique_ptr<Data> d_;
};

// Decodes the page through the image codec the work area uses, and nothing
// else: the floor of opening and of the first paint. False when it fails.
bool DecodePage(PageFormat format, int dpi = kPageDpi);
// The mean of `runs` bare decodes, in milliseconds.
double DecodeFloorMs(PageFormat format, int runs = 3);

class BenchEditor {
public:
    BenchEditor();
    ~BenchEditor();
    BenchEditor(const BenchEditor&) = delete;
    BenchEditor& operator=(const BenchEditor&) = delete;

    EditorContext& ctx();
    TestContext& test();
    ImagingControlWidget& workArea();
    ElementLayer& elementLayer();

    // Opens the layout over its page as the open flow does: the page
    // decoded and shown (ShowBaseImage), the settings read and the view
    // tools set, the fields read and shown (ShowField) with their groups,
    // the vague area and the guidelines read and shown, the zoom applied.
    // `zoom` replaces the stored zoom when it is not 0. False (with the
    // reason on stderr) when a step fails or shows a message.
    bool Open(PageFormat format, int zoom = 0);
    // As Open, for any layout of 300 fields in the work folder.
    bool OpenFile(const QString& layout, int zoom = 0);

    // Lets the posted updates run, as the event loop does after the user's
    // action, until no more paint follows: what the action made dirty is
    // painted (the base image, the overlays and every element in it).
    void PaintNow();
    // The paints so far: of any widget of the work area, of the element layer.
    struct Paints {
        std::int64_t all = 0;
        std::int64_t fields = 0;
    };
    Paints PaintCount() const;

    // Changes the zoom through the zoom tool, as a user typing it does.
    bool ZoomThroughTool(int zoom);

    // Selects the listed fields (every field when empty).
    bool SelectFields(const std::vector<std::int16_t>& fields = {});
    std::vector<std::int16_t> Fields(bool selectedOnly = false);

    // Whether a message was shown since the editor was made; said on stderr.
    bool MessagesShown() const;

private:
    std::unique_ptr<TestContext> t_;
    std::unique_ptr<QtImageCodec> codec_;
    std::unique_ptr<ImagingControlWidget> workArea_;
    ElementLayer* elementLayer_ = nullptr;  // a child of the work area's client
    std::unique_ptr<QObject> paintCounter_;
    float shownLeft_ = 0, shownTop_ = 0;  // the origin the elements were last placed at
};

// BenchWindow: the editor's main window as the user sees it (menus, the six
// toolbars, the rulers, the work area with its layers and the status bar)
// at 1024 x 768, offscreen, on a context with the program's services like
// BenchEditor's. Open() reads a layout through the open flow and shows the
// rulers and the status bar.
class BenchWindow {
public:
    // `workFolder`: the work folder of BenchFiles when empty (made then);
    // a process that runs on the files of another names their folder.
    explicit BenchWindow(const QString& workFolder = QString());
    ~BenchWindow();
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    EditorContext& ctx();
    TestContext& test();
    FrmMain& window();

    // The layout of `format` read by the open flow (its page, settings,
    // fields, vague area and guidelines shown), then the rulers and the
    // status bar shown, and painted. False (reason on stderr) on a failure or
    // a message.
    bool Open(PageFormat format);
    // As Open, for any layout of the work folder.
    bool OpenFile(const QString& layout);

    // As BenchEditor::PaintNow, for every widget of the window.
    void PaintNow();
    // The paint events of the window's widgets so far.
    std::int64_t Paints() const;
    bool MessagesShown() const;

private:
    std::unique_ptr<TestContext> t_;
    std::unique_ptr<QtImageCodec> codec_;
    std::unique_ptr<FrmMain> window_;
    std::unique_ptr<QObject> paintCounter_;
};

// Seconds since a steady-clock point, for benchmarks that time by hand.
double SecondsSince(std::int64_t startNs);
std::int64_t NowNs();

// Times `action` up to the end of the paint it causes, in seconds; a
// negative time when it failed or painted nothing.
template <class Action>
double TimeWithPaint(BenchWindow& window, Action action) {
    const std::int64_t paintsBefore = window.Paints();
    const std::int64_t start = NowNs();
    const bool done = action();
    window.PaintNow();
    const double seconds = SecondsSince(start);
    if (!done || window.MessagesShown() || window.Paints() == paintsBefore) return -1;
    return seconds;
}

// A window that shows no layout, with the rulers and the status bar on, as
// the user has it before opening one; null when it could not be set up.
// `workFolder` as for BenchWindow.
std::unique_ptr<BenchWindow> EmptyWindow(const QString& workFolder = QString());

// A zoom typed into the zoom tool; false when the tool refused it.
bool ZoomThroughTool(BenchWindow& window, int zoom);

// One layout opened, zoomed and saved in a window of its own, in seconds:
// the Open, the zoom change to 75 % (`zoomOut`) and the mean of it and the
// change back to 100 % (`zoom`), and the save. Negative where a step failed.
struct FamilyRun {
    double open = -1, zoomOut = -1, zoom = -1, save = -1;
};

// Opens `layout` (a copy the save may write over) through the Open command
// in a new window with the rulers and the status bar on (as the user has
// it before opening one), zooms it to 75 % and back and saves it, each
// timed to the end of its paint. `workFolder` as for BenchWindow.
FamilyRun RunFamily(const QString& layout, int fields, const QString& workFolder = QString());

// A copy of `layout` in the work folder's LAY folder under `name`, for a run
// to save over; empty when it could not be made.
QString ScratchCopy(const QString& layout, const QString& name, const QString& workFolder = QString());

// Runs `program` with `arguments` to its end and gives what it printed on
// standard output; `ok` is false when it could not start or did not end
// with 0. `startNs` is when it was started (NowNs()).
std::string RunAndRead(const QString& program, const QStringList& arguments, bool& ok, std::int64_t& startNs);

// Load base image of `page` chosen in the File menu's dialog, from the
// command to the window's repaint: the iteration's time, with the command's
// and the paint's seconds added to `command` and `paint`. False, with the
// state's error, when nothing was painted.
bool TimeLoadBaseImage(benchmark::State& state, BenchWindow& window, const QString& page, double& command,
                       double& paint);

// The counters of a command timed beside its floor in the same iterations:
// the floor, the ratio to it, and the command's and the paint's shares.
void ReportAgainstFloor(benchmark::State& state, double floor, double command, double paint);

}  // namespace bench
