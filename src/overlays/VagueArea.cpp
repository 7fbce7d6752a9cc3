#include "overlays/VagueArea.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"
#include "common/VbNumeric.h"
#include "fields/HandleZones.h"
#include "platform/controls/Twips.h"

bool ChangeVagueSelectMode(EditorContext& ctx, std::int16_t areaNo, bool selected) {
    return Guarded(ctx, "ChangeVagueSelectMode", [&] {
        // The element exists only for a number within the table.
        LayoutFieldModel& element = ctx.frmMain.VagueArea[areaNo];
        FieldSlot& slot = ctx.overlays.VagueAreaTable[static_cast<std::size_t>(areaNo)];
        HandleZoneSet& zones = ctx.editor.mouse.VagueHandleZones[static_cast<std::size_t>(areaNo)];
        element.SetSelectMode(selected);
        slot.Selected = selected;
        if (selected) {
            if (!element.ShowSelection(zones)) throw AlreadyReported{};
            OffsetHandleZones(zones, slot.CtlX, slot.CtlY);
        } else {
            zones.Clear();
        }
    });
}

// Least version: places each listed area from its record at its element's
// zoom. Still missing: the vague-area origin corner applied to the element,
// the zoom taken from the zoom tool, and what happens when element 0
// refuses to be shown.
bool ShowVagueArea(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool, bool) {
    return Guarded(ctx, "ShowVagueArea", [&] {
        const BaseImageFacts& image = ctx.editor.baseImage;
        const BaseImageInfo info{image.BaseImageBpp, image.BaseImageWidthMm, image.BaseImageHeightMm,
                                 image.BaseImageDpi};
        const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        for (std::size_t i = 0; i < pos.size(); ++i) {
            LayoutFieldModel& e = ctx.frmMain.VagueArea[pos[i].index];
            FieldSlot& slot = ctx.overlays.VagueAreaTable.at(static_cast<std::size_t>(pos[i].index));
            e.SetVisible(false);
            std::vector<FieldShowPos> one{pos[i]};
            Require(AdjustFieldShowPos2(ctx, one, image.BaseImageWidthMm, image.BaseImageHeightMm));
            pos[i] = one.front();
            const FieldShowPos& p = pos[i];
            FieldMargin margin;
            FieldRect out;
            const FieldRect in{Vb::ToInt32(p.x), Vb::ToInt32(p.y), Vb::ToInt32(p.width), Vb::ToInt32(p.height)};
            if (!e.CalcShowRectFigure(margin, in, out, info)) Raise(VbError::InvalidCall);
            slot.CtlX = out.Left - margin.Left;
            slot.CtlY = out.Top - margin.Top;
            slot.ShowLeft = out.Left;
            slot.ShowTop = out.Top;
            slot.ShowWidth = out.Width;
            slot.ShowHeight = out.Height;
            e.Left = (area.ImageDisplayLeft + static_cast<float>(slot.CtlX)) * kTwipsPerPixelX;
            e.Top = (area.ImageDisplayTop + static_cast<float>(slot.CtlY)) * kTwipsPerPixelY;
            e.Width = static_cast<float>(out.Width + margin.Left + margin.Right) * kTwipsPerPixelX;
            e.Height = static_cast<float>(out.Height + margin.Top + margin.Bottom) * kTwipsPerPixelY;
            e.Redraw();
            e.SetVisible(true);
        }
    });
}
