/*
 * Turns the properties of selected fields into the defaults of their kinds, in two passes: the
 * first picks one field number per kind, the second resets and refills the records of the kinds
 * found. An empty list changes nothing.
 */
#include "properties/SelectionDefaults.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "layoutfile/DefaultFieldProps.h"

#include <array>
#include <optional>

namespace {

// The 29 members that a field gives to its kind's default record.
void CopyMembers(const LayoutFieldModel& f, DefProp& r) {
    // A member missing from this list keeps the built-in value that the reset in SetDefProp gave
    // it.
    r.TextAlign = f.TextAlign;
    r.ArrowType = f.ArrowType;
    r.BackColor = f.BackColor;
    r.BackStyle = f.BackStyle;
    r.CompPattern = f.CompPattern;
    r.FitMode = f.FitMode;
    r.ForeColor = f.ForeColor;
    r.FontSize = f.FontSize;
    r.LineColor = f.LineColor;
    r.Origin = f.Origin;
    r.SizePriority = f.SizePriority;
    r.StampDateType = f.StampDateType;
    r.LineWidth = f.LineWidth;
    r.RotationAngle = f.RotationAngle;
    r.StampType = f.StampType;
    r.FontBold = f.FontBold;
    r.FontItalic = f.FontItalic;
    r.FieldFrame = f.FieldFrame;
    r.DispFontSize = f.DispFontSize;
    r.FieldName = f.FieldName;
    r.FontName = f.FontName;
    r.DispImage = f.DispImage;
    r.DispString = f.DispString;
    r.TopString = f.TopString;
    r.CenterString = f.CenterString;
    r.BottomString = f.BottomString;
    r.TopFieldName = f.TopFieldName;
    r.CenterFieldName = f.CenterFieldName;
    r.BottomFieldName = f.BottomFieldName;
}

}  // namespace

bool SetDefProp(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos) {
    return Guarded(ctx, "SetDefProp", [&] {
        // The last listed field of each kind.
        std::array<std::optional<std::int16_t>, FieldKindCode::Count> noted{};
        for (const std::int16_t n : fieldNos) {
            const std::int32_t kind = ctx.frmMain.LayoutField[n].FieldKind;
            // Kinds are checked in the first pass, before any record is touched.
            if (kind < 0 || kind >= FieldKindCode::Count) Raise(VbError::SubscriptOutOfRange);
            // Later fields overwrite earlier ones: string fields 3 and 7 with line field 5 between
            // them leave 7 for strings and 5 for lines.
            noted[static_cast<std::size_t>(kind)] = n;
        }
        for (std::int16_t kind = 0; kind < FieldKindCode::Count; ++kind) {
            const std::optional<std::int16_t> n = noted[static_cast<std::size_t>(kind)];
            if (!n) continue;
            DefProp& record = ctx.layoutFile.DefPropTable[static_cast<std::size_t>(kind)];
            // The reset must come before the copy, or it would wipe the copied values.
            Require(ClrDefProp(ctx, kind, record));
            CopyMembers(ctx.frmMain.LayoutField[*n], record);
        }
    });
}
