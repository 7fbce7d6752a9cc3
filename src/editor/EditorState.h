#pragma once

#include <QString>

#include <cstdint>

// A width and a height in whole millimetres.
struct SizeMm {
    std::int16_t width = 0;
    std::int16_t height = 0;
};

// The editor core's module-level state.
struct EditorState {
    // The largest string and image fields, in whole millimetres.
    SizeMm StringFieldMaxSize{597, 104};
    SizeMm ImageFieldMaxSize{250, 250};

    // The printer of the PDF/TIFF printer driver.
    QString DriverPrinterName = QStringLiteral("ORVIK Tessaline");
};
