/*
 * Turns one property of a field record into the text stored under its key, and writes a field's
 * section of a layout file from such texts. WriteFieldSection takes the key list of the field's
 * kind, gets each text from FieldValueText and passes it to WriteLayoutValue in list order. Names
 * and strings go through unchanged, while numbers, flags, colours and positions are put into the
 * file's notation first.
 */
#include "layoutfile/FieldKeyValues.h"

#include "common/ErrorConvention.h"
#include "context/DefProp.h"
#include "layoutfile/LayoutCodec.h"
#include "layoutfile/LayoutValueIo.h"

namespace {

// Integer members of different widths widen to 64 bits without loss, so one function serves them
// all.
QString Number(std::int64_t value) {
    return QString::number(value);
}

}  // namespace

QString FieldValueText(EditorContext& ctx, FieldKey key, const DefProp& f, FieldFileFormat format) {
    const bool line = f.FieldKind == FieldKindCode::Line;
    QString text;
    // CalcColor works on the lambda's own copy of the colour, so the record, which is const here,
    // cannot change.
    const auto color = [&ctx](std::int32_t value) {
        QString out;
        Require(CalcColor(ctx, false, out, value));
        return out;
    };
    // There is no default case: a key without a case of its own would give an empty text, not an
    // error.
    switch (key) {
        case FieldKey::Kind: text = FieldKindName(f.FieldKind); break;
        case FieldKey::PosX: text = LayoutCodec::CornerText(f.PosX, LayoutCodec::MarksX(f.Origin)); break;
        case FieldKey::PosY: text = LayoutCodec::CornerText(f.PosY, LayoutCodec::MarksY(f.Origin)); break;
        case FieldKey::Width:
            // Only a line lets the origin mark its width and height the way it marks a position;
            // for other kinds the second argument is false whatever the origin.
            text = LayoutCodec::CornerText(f.FieldWidth, line && LayoutCodec::MarksX(f.Origin));
            break;
        case FieldKey::Height:
            text = LayoutCodec::CornerText(f.FieldHeight, line && LayoutCodec::MarksY(f.Origin));
            break;
        case FieldKey::Group: text = Number(f.GroupNo); break;
        case FieldKey::AbsorbState: text = Number(f.AbsorbState); break;
        case FieldKey::HGuide: text = Number(f.HGuideNo); break;
        case FieldKey::VGuide: text = Number(f.VGuideNo); break;
        case FieldKey::CompPattern: text = Number(f.CompPattern); break;
        case FieldKey::FontName: text = f.FontName; break;
        case FieldKey::FontWeight: text = LayoutCodec::FontWeightText(f.FontBold); break;
        case FieldKey::FontItalic: text = LayoutCodec::FlagText(f.FontItalic); break;
        case FieldKey::FontSize: text = Number(f.FontSize); break;
        case FieldKey::DispFontSize: text = LayoutCodec::SingleText(f.DispFontSize); break;
        case FieldKey::ForeColor: text = color(f.ForeColor); break;
        case FieldKey::BackStyle: text = LayoutCodec::BackStyleText(f.BackStyle); break;
        case FieldKey::BackColor: text = color(f.BackColor); break;
        case FieldKey::TextAlign: text = Number(f.TextAlign); break;
        case FieldKey::SizePriority: text = Number(f.SizePriority); break;
        case FieldKey::DispString: text = f.DispString; break;
        case FieldKey::Frame: text = LayoutCodec::FlagText(f.FieldFrame); break;
        case FieldKey::FitMode: text = Number(f.FitMode); break;
        case FieldKey::DispImage: text = f.DispImage; break;
        // Both arrow keys come from the one ArrowType, to which the defaults reader adds 1 for a
        // start and 2 for an end arrow.
        case FieldKey::StartArrow: text = LayoutCodec::StartArrowText(f.ArrowType); break;
        case FieldKey::EndArrow: text = LayoutCodec::EndArrowText(f.ArrowType); break;
        case FieldKey::FieldName: text = f.FieldName; break;
        case FieldKey::RotationAngle: text = Number(f.RotationAngle); break;
        case FieldKey::LineWidth: text = Number(f.LineWidth); break;
        case FieldKey::LineColor: text = color(f.LineColor); break;
        case FieldKey::StampType: text = Number(f.StampType); break;
        case FieldKey::StampColor: text = color(f.ForeColor); break;
        // The one key whose notation depends on the file. LoadDefProp reads the defaults file's
        // form back with TruthFromText.
        case FieldKey::VagueFlag:
            text = format == FieldFileFormat::Layout ? LayoutCodec::FlagText(f.VagueFlag)
                                                     : LayoutCodec::TruthNumberText(f.VagueFlag);
            break;
        case FieldKey::TopString: text = f.TopString; break;
        case FieldKey::CenterString: text = f.CenterString; break;
        case FieldKey::BottomString: text = f.BottomString; break;
        case FieldKey::TopFieldName: text = f.TopFieldName; break;
        case FieldKey::CenterFieldName: text = f.CenterFieldName; break;
        case FieldKey::BottomFieldName: text = f.BottomFieldName; break;
        case FieldKey::StampDateType: text = Number(f.StampDateType); break;
        case FieldKey::Origin: text = Number(f.Origin); break;
    }
    return text;
}

void WriteFieldSection(EditorContext& ctx, const QString& file, const QString& section,
                       const DefProp& field, bool& ok) {
    // Set before anything can fail, so that leaving early, by the return below or by an error,
    // never reports success.
    ok = false;
    for (const FieldKey key : KeysOfKind(kLayoutFieldKeys, field.FieldKind)) {
        const QString text = FieldValueText(ctx, key, field, FieldFileFormat::Layout);
        bool written = false;
        Require(WriteLayoutValue(ctx, file, section, KeyName(key), text, written));
        // The first refused write ends the section; the keys before it have already been written
        // and are not taken back.
        if (!written) return;
    }
    ok = true;
}
