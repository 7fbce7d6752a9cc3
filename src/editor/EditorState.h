#pragma once

#include "fields/FieldSlot.h"
#include "platform/controls/HandleZoneSet.h"
#include "platform/system/FileStamp.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// A width and a height in whole millimetres.
struct SizeMm {
    std::int16_t width = 0;
    std::int16_t height = 0;
};

// What a mouse drag on the work area does (the numbers are the ones the
// system stores and compares).
enum class EditMode : std::int32_t {
    Idle = 0,
    RubberBand = 1,
    NewString = 2,
    NewImage = 3,
    NewLine = 4,
    NewRectangle = 5,
    NewCircle = 6,
    Move = 7,
    Resize = 8,
    Magnifier = 9,
    NewStamp = 10,
};

// What a mouse drag does to the vague area.
enum class VagueEditMode : std::int32_t {
    Idle = 0,
    Move = 7,
    Resize = 8,
    NewArea = 12,
};

// The base image of the open layout.
struct BaseImageFacts {
    QString BaseImagePath;
    // Bits per pixel, resolution, size in pixels and in whole millimetres
    // (the layout extent).
    std::int16_t BaseImageBpp = 0;
    std::int16_t BaseImageDpi = 0;
    std::int32_t BaseImageWidthPx = 0;
    std::int32_t BaseImageHeightPx = 0;
    std::int32_t BaseImageWidthMm = 0;
    std::int32_t BaseImageHeightMm = 0;
    // Base-image pixels per millimetre; 0 while no base image is loaded.
    double DotsPerMm = 0.0;
};

// The main window's rectangle in twips, as "EditorInfo.ini" keeps it.
struct WindowRect {
    std::int32_t PosX = 0;
    std::int32_t PosY = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const WindowRect&) const = default;
};

// How the base image is shown.
struct ViewFacts {
    // Work-area pixels per base-image pixel.
    double DisplayScale = 0.0;
};

// The position and buttons of the latest mouse move; a change of Shift
// during a drag replays it.
struct LastMouseMove {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int16_t Button = 0;
};

// The work area's mouse state: the two modes, then the data each gesture
// keeps, grouped by the state that reads it. The data of a move drag (the
// move box's start and the guidelines it carries) belongs to the drag
// frames (OverlayState).
struct MouseFacts {
    ::EditMode EditMode = ::EditMode::Idle;
    ::VagueEditMode VagueEditMode = ::VagueEditMode::Idle;

    // Every gesture: the press point in display pixels, and whether a press
    // is pending (from the press to its release or a drag that cancels it).
    // The point reads -1 in both while none is, but "no press" is the flag's
    // to tell: a press may lie at -1, a pixel left of or above the image.
    std::int32_t MouseDownX = -1;
    std::int32_t MouseDownY = -1;
    bool PressPending = false;
    void RecordPress(std::int32_t x, std::int32_t y) {
        MouseDownX = x;
        MouseDownY = y;
        PressPending = true;
    }
    void ForgetPress() {
        MouseDownX = -1;
        MouseDownY = -1;
        PressPending = false;
    }

    // Hover (no button held): the sizing handle under the pointer, as the
    // cursor choice last found it. A resize gesture (EditMode Resize,
    // VagueEditMode Resize) works on this field or vague area and handle.
    std::int16_t HoverFieldIndex = 0;
    std::int16_t HoverFieldHandle = 0;
    std::int16_t HoverVagueIndex = 0;
    std::int16_t HoverVagueHandle = 0;
    // Hit zones of the sizing handles of each selected field and vague area,
    // in work-area pixels; the hover reads them.
    std::array<HandleZoneSet, kFieldSlotCount> FieldHandleZones{};
    std::array<HandleZoneSet, kFieldSlotCount> VagueHandleZones{};

    // Drawing a new field or resizing one: the last move, which a change of
    // Shift replays so that the frame follows the key at once.
    LastMouseMove LastMove;

    // The pointer display: where the marks on the rulers stand (display
    // pixels; none while the pointer is off the work area) and the text of
    // the status bar's position panel.
    std::optional<std::int32_t> GuideDrawLastX;
    std::optional<std::int32_t> GuideDrawLastY;
    QString PointInfoText;
};

// Flags that keep handlers from running into each other.
struct ReentryFlags {
    bool IsBusy = false;          // New, Open or Load base image is running
    bool PdfConverting = false;   // the printer-driver PDF conversion is running
    bool MenuUpdateBusy = false;  // the menu refresh or the tool refresh is running
};

// The PDF routes and the state of a PDF base image.
struct PdfFacts {
    // PDF base images are allowed ("PdfMode" of the editor settings).
    std::int32_t PdfMode = 0;
    // 1: PDF pages become TIFF files through the printer driver; any other
    // value: through the renderer route.
    std::int32_t PdfToTiffConvert = 0;
    bool PdfOptionInstalled = false;
    bool PdfDriverPresent = false;
    bool AcrobatReady = false;
    // The base image is a PDF, shown through its converted TIFF.
    bool BaseImageIsPdf = false;
    QString ConvertedImagePath;
    // Why the last printer-driver conversion gave no page, as the watch of
    // its job saw it (message 1206 says it); empty when the job ended well,
    // and its page is then checked.
    QString DriverFailure;
    // The print engine refused the last hand-off of a PDF to the driver and
    // its message has been shown: no job comes, and no page is taken.
    bool HandOffRefused = false;
};

// The names of the document-type list as last read, and the stamp of the
// file they were read from; `kept` is false when the next reading must read
// the file again. `readings` counts the times the file was read.
struct DocumentTypeNames {
    QString path;
    FileStamp stamp;
    QStringList names;
    bool kept = false;
    std::int32_t readings = 0;
};

// The editor core's module-level state.
struct EditorState {
    // The largest string and image fields, in whole millimetres; computed
    // once at start-up (CalcFieldSizeLimit), 0 before.
    SizeMm StringFieldMaxSize{};
    SizeMm ImageFieldMaxSize{};

    // The arrow-key step in display pixels ("MovePx" of the editor settings;
    // 10 when they give 0).
    std::int32_t MovePx = 10;
    // The origin corner (0 to 3) with which every vague area is shown and
    // written ("VagueOrigin" of "EditorInfo.ini").
    std::int32_t VagueOrigin = 0;

    // The printer of the PDF/TIFF printer driver.
    QString DriverPrinterName = QStringLiteral("ORVIK Tessaline");

    // Where the main window is placed at start and what shut-down keeps.
    WindowRect MainWindowRect;
    // The installed keyboard hook; 0 when none is installed.
    std::int32_t KeyboardHookHandle = 0;
    // The program's arguments, without its name.
    QStringList CommandArguments;
    // The folder below the work folder where layouts are opened and saved:
    // "LAY" or a sub-folder of it named on the command line.
    QString LayoutDataFolder = QStringLiteral("LAY");

    BaseImageFacts baseImage;
    PdfFacts pdf;
    ViewFacts view;
    MouseFacts mouse;
    ReentryFlags reentry;
    // Which of the toolbars (standard, common, string, image, figure, stamp)
    // were floating and visible and so are hidden while the preview or print
    // engine runs.
    std::array<bool, 6> ToolBarsHiddenForPrint{};
    DocumentTypeNames documentTypes;

    // The open layout has changes that are not saved.
    bool LayoutModified = false;
};
