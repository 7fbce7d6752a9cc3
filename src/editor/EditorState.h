#pragma once

#include "fields/FieldSlot.h"
#include "platform/controls/HandleZoneSet.h"
#include "platform/system/FileStamp.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// A width and a height in whole millimetres.
struct SizeMm {
    std::int16_t width = 0;
    std::int16_t height = 0;
};

// What a mouse drag on the work area does.
enum class EditModeCode : std::int32_t {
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
enum class VagueEditModeCode : std::int32_t {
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

// The work area's mouse state.
struct MouseFacts {
    EditModeCode EditMode = EditModeCode::Idle;
    VagueEditModeCode VagueEditMode = VagueEditModeCode::Idle;
    // Hit zones of the sizing handles of each selected field and vague area,
    // in work-area pixels.
    std::array<HandleZoneSet, kFieldSlotCount> FieldHandleZones{};
    std::array<HandleZoneSet, kFieldSlotCount> VagueHandleZones{};
    // The field and handle under the pointer.
    std::int16_t HoverFieldIndex = 0;
    std::int16_t HoverFieldHandle = 0;
    // The latest mouse-down point of the current drag, in display pixels;
    // -1 after a drag ends or is cancelled.
    std::int32_t MouseDownX = -1;
    std::int32_t MouseDownY = -1;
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
    DocumentTypeNames documentTypes;

    // The open layout has changes that are not saved.
    bool LayoutModified = false;
};
