#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// The eight print-composition settings of a section "Print" (of a layout
// file or of "PrintInfo.ini"), as the reading rules give them. The choices
// are option indices 0 and 1, no truth values. A default record holds what
// a missing or empty key reads as.
struct PrintSettings {
    std::int32_t PrintCompType = 0;        // 0 normal, 1 added page, 2 reduced
    std::int32_t PrintAddPageType = 0;     // 0 blank page, 1 page from a file
    QString PrintAddPageFilePath;          // the added page's file
    std::int32_t PrintAddNotFileType = 0;  // without that file: 0 add a blank page, 1 none
    std::int32_t PrintAddPageOrder = 1;    // 0 before, 1 after
    std::int32_t PrintVaguePutField = 0;   // 0 compose at the vague area's top left, 1 not
    std::int32_t PrintPercent = 100;       // 1 to 100
    std::int32_t PrintPercentPosi = 2;     // 0 to 6

    bool operator==(const PrintSettings&) const = default;
};

// Reads the section "Print" of `file` by the reading rules of its keys; a
// missing file or section gives the defaults. Every value is read whole.
bool ReadPrintSettings(EditorContext& ctx, const QString& file, PrintSettings& settings);

// Writes the eight keys into the section "Print" of `file`, in their order,
// numbers in decimal. Stops with `ok` false at the first key the file
// refuses.
bool WritePrintSettings(EditorContext& ctx, const QString& file, const PrintSettings& settings,
                        bool& ok);
