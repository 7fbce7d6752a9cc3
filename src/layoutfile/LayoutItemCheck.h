#pragma once

#include <QString>

#include <cstdint>

struct EditorContext;

// The bits of a layout item check's flags word that take effect; the
// readers set others too, which have no effect.
namespace LytCheckFlag {
inline constexpr std::int16_t Required = 1;       // an empty value fails
inline constexpr std::int16_t ImageFile = 2;      // names an existing image (CheckLayoutItem2)
inline constexpr std::int16_t HasConfig = 0x200;  // contains "config" (case-sensitive)
}  // namespace LytCheckFlag

// The request of CheckLayoutItem2.
struct LytCheckStruct {
    std::int16_t Flags = 0;
    bool ResolutionCheck = false;  // the image check also requires 100 to 600 dpi
};

// Clears both fields of the request.
bool ClrLytCheckStruct(EditorContext& ctx, LytCheckStruct& request);

// Cleans a value read from a layout file (blanks around it, NULs and blanks
// at its end; NULs inside stay) and decides whether it is acceptable. `ok`
// carries the verdict; a refused value comes back as "". True whenever the
// check ran, whatever the verdict. `value` and `result` may be one variable.
bool CheckLayoutItem(EditorContext& ctx, const QString& value, std::int16_t flags, bool& ok,
                     QString& result);

// The same with a request, which can also ask for an image file that passes
// the image check; only a failed image check writes `reason`.
bool CheckLayoutItem2(EditorContext& ctx, const QString& value, const LytCheckStruct& request,
                      bool& ok, QString& result, QString& reason);
