#include "fields/FieldDisplay.h"

#include "common/ErrorConvention.h"
#include "common/FieldGeometry.h"
#include "common/FieldNames.h"
#include "common/Messages.h"
#include "common/Rounding.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldRecord.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "fields/TextMeasure.h"
#include "platform/controls/Twips.h"

#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// Work-area pixels per millimetre at 100 % for a string field's show
// rectangle (as the field control rounds it, not 96 / 25.4).
constexpr double kStringPixelsPerMm = 3.775;
// Millimetres added to the largest string field for the bitmap limit.
constexpr std::int16_t kStringLimitExtraMm = 200;

// The largest bitmap a string field may ask for, in base-image pixels.
StringLimitPx StringLimit(EditorContext& ctx) {
    const SizeMm& max = ctx.editor.StringFieldMaxSize;
    const double perMm = ctx.editor.baseImage.DotsPerMm;
    const std::int16_t w = Vb::ToInt16(static_cast<std::int64_t>(max.width) + kStringLimitExtraMm);
    const std::int16_t h = Vb::ToInt16(static_cast<std::int64_t>(max.height) + kStringLimitExtraMm);
    double mw = 0, mh = 0;
    Require(CalcDecPoint(ctx, w * perMm * 2, mw, RoundMode::HalfUp, 0));
    Require(CalcDecPoint(ctx, h * perMm * 2, mh, RoundMode::HalfUp, 0));
    return StringLimitPx{Vb::ToInt32(mw), Vb::ToInt32(mh)};
}

// Fits the string field's font into a box of w x h mm: FontSize in pixels
// (at least 1) and DispFontSize in points.
void FitFont(EditorContext& ctx, LayoutFieldModel& e, std::int32_t w, std::int32_t h, const QString& text) {
    const FitTextInfo info{e.FontName, e.FontBold, e.FontItalic, text};
    double size = 0;
    Require(GetFitFontSize(ctx, w, h, info, size));
    if (size == 0) size = 1;
    const std::int16_t px = Vb::ToInt16(size);
    e.FontSize = px;
    float pt = 0;
    Require(GetStdFontSizePt(ctx, px, pt));
    e.DispFontSize = pt;
}

// A text-size-first string field: the rectangle becomes the text's extent,
// cut at the image's right and bottom edges. True when it was cut.
bool SizeFromText(EditorContext& ctx, LayoutFieldModel& e, const FieldShowPos& p, const QString& text,
                  FieldRect& rect) {
    const BaseImageFacts& image = ctx.editor.baseImage;
    std::int32_t tw = 0, th = 0;
    MeasureTextOnImage(ctx, e.FontName, e.FontBold, e.FontItalic, e.FontSize, text, tw, th);
    const double W = image.BaseImageWidthMm;
    const double H = image.BaseImageHeightMm;
    bool clamped = false;
    // The text's extent across (a) and down (b) the image.
    const auto cut = [&](std::int32_t& a, std::int32_t& b) {
        if (p.x + a > W) {
            a = Vb::ToInt32(W - p.x);
            clamped = true;
        }
        if (p.y + b > H) {
            b = Vb::ToInt32(H - p.y);
            clamped = true;
        }
    };
    if (e.RotationAngle == 0 || e.RotationAngle == 180) {
        cut(tw, th);
    } else if (IsQuarterTurn(e.RotationAngle)) {
        cut(th, tw);  // the text runs downwards
    }
    if (clamped) e.SizePriority = 1;
    rect.Width = tw;
    rect.Height = th;
    return clamped;
}

// Steps 5 to 14 of one record: false when the element refuses the field.
bool ShowOne(EditorContext& ctx, const FieldShowPos& p, bool isNew, bool select, const BaseImageInfo& info,
             const StringLimitPx& limit, PlaceholderTexts& placeholders) {
    const std::int16_t n = p.index;
    LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
    FieldSlot& slot = FieldSlotAt(ctx, n);

    FieldRect in{Vb::ToInt32(p.x), Vb::ToInt32(p.y), Vb::ToInt32(p.width), Vb::ToInt32(p.height),
                 ctx.properties.StampSizeFromWidth};
    if (e.FieldKind == FieldKindCode::Stamp) {
        const std::int32_t m = std::min(info.WidthMm, info.HeightMm);
        if (e.FieldWidth > m || e.FieldHeight > m || in.Width > m || in.Height > m) {
            in.Width = m;
            in.Height = m;
        }
    }

    if (e.FieldKind == FieldKindCode::String && (e.SizePriority == 1 || e.SizePriority == 2)) {
        const QString text = StringFieldText(e, placeholders);
        if (e.SizePriority == 2) {
            if (SizeFromText(ctx, e, p, text, in)) {
                FitFont(ctx, e, in.Width, in.Height, text);
                ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Size).ComboBox().SetText(
                    Vb::NumberToText(e.DispFontSize));
                Require(ctx.Refresh().CtlMenuBar());
            }
        } else {
            FitFont(ctx, e, in.Width, in.Height, text);
        }
    }

    FieldMargin margin;
    FieldRect out;
    const bool laidOut = e.FieldKind == FieldKindCode::String || e.FieldKind == FieldKindCode::Image ||
                                 e.FieldKind == FieldKindCode::Stamp
                             ? e.CalcShowRect(margin, in, out, info, limit)
                             : e.CalcShowRectFigure(margin, in, out, info);
    if (!laidOut) return false;

    slot.CtlX = Vb::SubInt32(out.Left, margin.Left);
    slot.CtlY = Vb::SubInt32(out.Top, margin.Top);
    slot.ShowLeft = out.Left;
    slot.ShowTop = out.Top;
    slot.ShowWidth = out.Width;
    slot.ShowHeight = out.Height;
    if (e.FieldKind == FieldKindCode::String) {
        const double z = e.Zoom;
        const auto f = [z](std::int32_t v) { return Vb::ToInt32(z / 100.0 * (v * kStringPixelsPerMm)); };
        if (e.RotationAngle == 0 || e.RotationAngle == 180) {
            slot.ShowLeft = f(in.Left);
            slot.ShowTop = f(in.Top);
            slot.ShowWidth = f(in.Width);
            slot.ShowHeight = f(in.Height);
        } else if (IsQuarterTurn(e.RotationAngle)) {
            slot.ShowLeft = f(in.Left);
            slot.ShowTop = f(in.Top);
            slot.ShowWidth = f(in.Height);
            slot.ShowHeight = f(in.Width);
        }
    }

    // All four in the horizontal twips factor, as the field control is placed.
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    const double tx = kTwipsPerPixelX;
    e.Left = static_cast<float>((area.ImageDisplayLeft + static_cast<double>(slot.CtlX)) * tx);
    e.Top = static_cast<float>((area.ImageDisplayTop + static_cast<double>(slot.CtlY)) * tx);
    e.Width = static_cast<float>((static_cast<double>(out.Width) + margin.Left + margin.Right) * tx);
    e.Height = static_cast<float>((static_cast<double>(out.Height) + margin.Top + margin.Bottom) * tx);

    e.Redraw();
    if (e.FieldKind == FieldKindCode::Stamp || e.FieldKind == FieldKindCode::Image ||
        e.FieldKind == FieldKindCode::String) {
        if (!e.FitToSize(margin, out.Width, out.Height)) return false;
    }

    if (isNew) {
        e.SetFocus();
        slot.Order = ctx.fields.FieldCount;
        ctx.fields.FieldCount = Vb::ToInt16(static_cast<std::int64_t>(ctx.fields.FieldCount) + 1);
    }
    if (select) Require(ChangeSelectMode(ctx, n, true));
    return true;
}

}  // namespace

const QString& PlaceholderTexts::Date() {
    if (!date_) {
        if (!ctx_.services.clock) Raise(VbError::ObjectRequired);
        const QDate today = ctx_.services.clock->Now().date();
        date_ = QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day());
    }
    return *date_;
}

const QString& PlaceholderTexts::UserName() {
    if (!userName_) {
        if (!ctx_.services.userName) Raise(VbError::ObjectRequired);
        std::optional<QString> name = ctx_.services.userName->UserName();
        if (!name) throw AlreadyReported{};
        userName_ = std::move(name);
    }
    return *userName_;
}

QString StringFieldText(const LayoutFieldModel& element, PlaceholderTexts& placeholders) {
    if (element.FieldName == FieldNameText::SystemDate) return placeholders.Date();
    if (element.FieldName == FieldNameText::UserName) return placeholders.UserName();
    return element.DispString;
}

namespace {

// What became of the listed fields that could not be shown as they stood.
struct ShowRefusals {
    // Removed, in list order.
    std::vector<std::int16_t> removed;
    // The user's names of those removed that had been shown before (they
    // were part of the layout), of those that had not (new, pasted or
    // brought back), and of those put back as they were last shown.
    QStringList removedShown;
    QStringList removedNew;
    QStringList keptAsBefore;
};

// A field as the user can find it on the page: its name and where it lies,
// in whole millimetres from the page's top-left corner.
QString FieldLabel(const LayoutFieldModel& e, const FieldShowPos& p) {
    const QString at = QStringLiteral("(%1, %2 mm)").arg(Vb::ToInt32(p.x)).arg(Vb::ToInt32(p.y));
    return e.FieldName.isEmpty() ? at : QStringLiteral("「%1」%2").arg(NoticeName(e.FieldName), at);
}

// Field n as it was last shown, shown again in place of a change it cannot
// be shown with: its properties, snap links and group put back, at the
// zoom it has now. True when it could be shown so; `p` then holds where.
bool ShowAsBefore(EditorContext& ctx, FieldShowPos& p, bool select, const BaseImageInfo& info,
                  const StringLimitPx& limit, PlaceholderTexts& placeholders) {
    const std::int16_t n = p.index;
    FieldSlot& slot = FieldSlotAt(ctx, n);
    if (!slot.Shown) return false;
    const DefProp before = *slot.Shown;
    LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
    const bool selected = slot.Selected;
    WriteFieldRecord(e, before, e.Zoom);
    slot.HGuideNo = before.HGuideNo;
    slot.VGuideNo = before.VGuideNo;
    slot.GroupNo = before.GroupNo;
    std::vector<FieldShowPos> again;
    std::int16_t count = 0;
    Require(GetShowPos(ctx, {n}, again, count));
    const BaseImageFacts& image = ctx.editor.baseImage;
    Require(AdjustFieldShowPos(ctx, again, image.BaseImageWidthMm, image.BaseImageHeightMm));
    if (!ShowOne(ctx, again.at(0), false, select, info, limit, placeholders)) return false;
    if (!select && selected) Require(ChangeSelectMode(ctx, n, true));
    p = again.at(0);
    return true;
}

// ShowField's work. A field refused as it stands is, with `keepAsBefore`
// and when it was shown before, shown again as it was last shown;
// otherwise it is removed and taken out of `pos`. Each field shown is
// remembered as it was shown.
void ShowListedFields(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool isNew, bool select,
                      bool keepAsBefore, ShowRefusals& refusals) {
    if (select) Require(ClrSelected(ctx, false));
    for (const FieldShowPos& p : pos) ctx.frmMain.LayoutField[p.index].SetVisible(false);

    const BaseImageFacts& image = ctx.editor.baseImage;
    // Clamping is idempotent and reads only the listed elements' kind and
    // turn, which showing does not change: once for the list is the same
    // as once per record.
    Require(AdjustFieldShowPos(ctx, pos, image.BaseImageWidthMm, image.BaseImageHeightMm));
    const BaseImageInfo info{image.BaseImageBpp, image.BaseImageWidthMm, image.BaseImageHeightMm,
                             image.BaseImageDpi};
    const StringLimitPx limit = StringLimit(ctx);
    PlaceholderTexts placeholders(ctx);

    std::vector<bool> removed(pos.size(), false);
    bool renumber = false;
    // Each field shown selected asks for its name lists: filled once.
    FieldNameListHold lists(ctx.refresh.get());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const std::int16_t n = pos[i].index;
        const auto remember = [&] {
            auto shown = std::make_shared<DefProp>();
            ReadFieldRecord(ctx.frmMain.LayoutField[n], FieldSlotAt(ctx, n), *shown);
            FieldSlotAt(ctx, n).Shown = std::move(shown);
        };
        if (ShowOne(ctx, pos[i], isNew, select, info, limit, placeholders)) {
            remember();
            continue;
        }
        const QString label = FieldLabel(ctx.frmMain.LayoutField[n], pos[i]);
        if (keepAsBefore && !isNew && ShowAsBefore(ctx, pos[i], select, info, limit, placeholders)) {
            refusals.keptAsBefore << label;
            continue;
        }
        // A refused field goes as DeleteField removes it. Without isNew
        // it held a number of the z-order that the others close up;
        // with isNew it had none of this call yet.
        const bool counted = !isNew && FieldSlotAt(ctx, n).Order >= 0;
        (FieldSlotAt(ctx, n).Shown ? refusals.removedShown : refusals.removedNew) << label;
        FreeFieldSlot(ctx, n);
        if (counted) {
            ctx.fields.FieldCount = Vb::ToInt16(static_cast<std::int64_t>(ctx.fields.FieldCount) - 1);
            renumber = true;
        }
        removed[i] = true;
        refusals.removed.push_back(n);
    }
    Require(lists.Release());
    std::vector<FieldShowPos> shown;
    for (std::size_t i = 0; i < pos.size(); ++i) {
        if (removed[i]) continue;
        ctx.frmMain.LayoutField[pos[i].index].SetVisible(true);
        shown.push_back(pos[i]);
    }
    pos = std::move(shown);
    if (renumber) RenumberFields(ctx);
}

// The one box that tells what became of the fields that could not be shown
// as they stood; empty when every field was shown.
QString RefusalNotice(const ShowRefusals& refusals) {
    QStringList parts;
    if (!refusals.keptAsBefore.isEmpty()) {
        parts << QStringLiteral("次のフィールドは変更後の内容では表示できないため、変更前の状態に戻しました。\n%1")
                     .arg(NoticeList(refusals.keptAsBefore, u"\n"));
    }
    if (!refusals.removedShown.isEmpty()) {
        parts << QStringLiteral("次のフィールドは表示できないため削除しました。\n%1\n"
                                "保存すると、これらのフィールドはファイルに残りません。")
                     .arg(NoticeList(refusals.removedShown, u"\n"));
    }
    if (!refusals.removedNew.isEmpty()) {
        parts << QStringLiteral("次のフィールドは表示できないため追加しませんでした。\n%1")
                     .arg(NoticeList(refusals.removedNew, u"\n"));
    }
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace

bool ShowField(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool isNew, bool select) {
    return Guarded(ctx, "ShowField", [&] {
        ShowRefusals refusals;
        ShowListedFields(ctx, pos, isNew, select, true, refusals);
        // A field of the layout is gone: the layout is no longer its file's.
        if (!refusals.removedShown.isEmpty()) ctx.editor.LayoutModified = true;
        const QString notice = RefusalNotice(refusals);
        if (!notice.isEmpty()) ShowProgramNotice(ctx, notice);
    });
}

bool ShowField(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool isNew, bool select,
               std::vector<std::int16_t>& refused) {
    refused.clear();
    return Guarded(ctx, "ShowField", [&] {
        ShowRefusals refusals;
        ShowListedFields(ctx, pos, isNew, select, false, refusals);
        refused = std::move(refusals.removed);
    });
}
