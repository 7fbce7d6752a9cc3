/*
 * Keeps the default properties of each field kind: the built-in values, the values read over them
 * from the work folder's file, and the writing back. LoadDefProp lets ClrDefProp fill the whole
 * table, then walks the file section by section and hands each value to the rule that kRules holds
 * for its key. WriteDefProp goes the other way through FieldValueText and relies on the FieldKind
 * that ClrDefProp stores in each record to choose the section and its keys.
 */
#include "layoutfile/DefaultFieldProps.h"

#include "common/ErrorConvention.h"
#include "common/IniHelpers.h"
#include "common/Rounding.h"
#include "common/TextHelpers.h"
#include "common/VbNumeric.h"
#include "context/DefProp.h"
#include "context/EditorContext.h"
#include "layoutfile/FieldKeyValues.h"
#include "layoutfile/LayoutCodec.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutValueIo.h"

namespace {

// How the reader applies one key of the file to a kind's record. `apply`
// throws RuntimeError for a value that does not convert to the property's
// type; `restore` then puts the property's built-in default back.
struct DefPropRule {
    FieldKey key;
    void (*apply)(DefProp& entry, const QString& value);
    void (*restore)(DefProp& entry, const DefProp& builtIn);
};

// Instantiated once per member, so a rule only names the property it puts back. The member must be
// the one its apply function sets, or a bad value would reset the wrong property.
template <auto Member>
void Restore(DefProp& entry, const DefProp& builtIn) {
    entry.*Member = builtIn.*Member;
}

// Byte, Integer and Long convert a key's text to the property's type. A conversion that throws is
// answered in LoadDefProp by the rule's restore.
std::uint8_t Byte(const QString& v) {
    return Vb::ToByte(Vb::TextToDouble(v));
}
std::int16_t Integer(const QString& v) {
    return Vb::TextToInt16(v);
}
std::int32_t Long(const QString& v) {
    return Vb::TextToInt32(v);
}
// An empty optional leaves the member as it was, so a number for which the codec has no value is
// passed over without a message or a restore.
template <class T>
void SetIf(T& member, const std::optional<T>& value) {
    if (value) member = *value;
}

// Any key of the table counts in any section; other keys are ignored.
constexpr DefPropRule kRules[] = {
    {FieldKey::TextAlign, [](DefProp& e, const QString& v) { e.TextAlign = Byte(v); },
     Restore<&DefProp::TextAlign>},
    // A 1 adds the arrow's bit (start 1, end 2); nothing ever clears one.
    {FieldKey::StartArrow,
     [](DefProp& e, const QString& v) {
         // 0 becomes 1 and 2 becomes 3. Testing for the missing bit first means that a repeated
         // key cannot add it twice, and that start and end arrows may come in either order and
         // still give 3.
         if (Long(v) == 1 && (e.ArrowType == 0 || e.ArrowType == 2)) e.ArrowType += 1;
     },
     Restore<&DefProp::ArrowType>},
    {FieldKey::EndArrow,
     [](DefProp& e, const QString& v) {
         if (Long(v) == 1 && (e.ArrowType == 0 || e.ArrowType == 1)) e.ArrowType += 2;
     },
     Restore<&DefProp::ArrowType>},
    {FieldKey::BackStyle,
     [](DefProp& e, const QString& v) { SetIf(e.BackStyle, LayoutCodec::BackStyleFromNumber(Long(v))); },
     Restore<&DefProp::BackStyle>},
    {FieldKey::BackColor, [](DefProp& e, const QString& v) { e.BackColor = LayoutCodec::ColorFromText(v); },
     Restore<&DefProp::BackColor>},
    {FieldKey::CompPattern, [](DefProp& e, const QString& v) { e.CompPattern = Byte(v); },
     Restore<&DefProp::CompPattern>},
    {FieldKey::FieldName, [](DefProp& e, const QString& v) { e.FieldName = v; },
     Restore<&DefProp::FieldName>},
    {FieldKey::FitMode, [](DefProp& e, const QString& v) { e.FitMode = Byte(v); },
     Restore<&DefProp::FitMode>},
    {FieldKey::FontName, [](DefProp& e, const QString& v) { e.FontName = v; },
     Restore<&DefProp::FontName>},
    {FieldKey::FontSize, [](DefProp& e, const QString& v) { e.FontSize = Integer(v); },
     Restore<&DefProp::FontSize>},
    {FieldKey::DispFontSize,
     [](DefProp& e, const QString& v) { e.DispFontSize = LayoutCodec::SingleFromText(v); },
     Restore<&DefProp::DispFontSize>},
    {FieldKey::FontWeight,
     [](DefProp& e, const QString& v) { SetIf(e.FontBold, LayoutCodec::BoldFromWeight(Integer(v))); },
     Restore<&DefProp::FontBold>},
    {FieldKey::FontItalic,
     [](DefProp& e, const QString& v) { SetIf(e.FontItalic, LayoutCodec::FlagFromNumber(Integer(v))); },
     Restore<&DefProp::FontItalic>},
    {FieldKey::ForeColor, [](DefProp& e, const QString& v) { e.ForeColor = LayoutCodec::ColorFromText(v); },
     Restore<&DefProp::ForeColor>},
    {FieldKey::Frame,
     [](DefProp& e, const QString& v) { SetIf(e.FieldFrame, LayoutCodec::FlagFromNumber(Integer(v))); },
     Restore<&DefProp::FieldFrame>},
    {FieldKey::LineColor, [](DefProp& e, const QString& v) { e.LineColor = LayoutCodec::ColorFromText(v); },
     Restore<&DefProp::LineColor>},
    {FieldKey::LineWidth, [](DefProp& e, const QString& v) { e.LineWidth = Integer(v); },
     Restore<&DefProp::LineWidth>},
    {FieldKey::Origin, [](DefProp& e, const QString& v) { e.Origin = Byte(v); },
     Restore<&DefProp::Origin>},
    {FieldKey::SizePriority, [](DefProp& e, const QString& v) { e.SizePriority = Byte(v); },
     Restore<&DefProp::SizePriority>},
    {FieldKey::RotationAngle, [](DefProp& e, const QString& v) { e.RotationAngle = Integer(v); },
     Restore<&DefProp::RotationAngle>},
    {FieldKey::DispImage, [](DefProp& e, const QString& v) { e.DispImage = v; },
     Restore<&DefProp::DispImage>},
    {FieldKey::DispString, [](DefProp& e, const QString& v) { e.DispString = v; },
     Restore<&DefProp::DispString>},
    {FieldKey::StampType, [](DefProp& e, const QString& v) { e.StampType = Integer(v); },
     Restore<&DefProp::StampType>},
    {FieldKey::StampColor, [](DefProp& e, const QString& v) { e.ForeColor = LayoutCodec::ColorFromText(v); },
     Restore<&DefProp::ForeColor>},
    {FieldKey::VagueFlag, [](DefProp& e, const QString& v) { e.VagueFlag = LayoutCodec::TruthFromText(v); },
     Restore<&DefProp::VagueFlag>},
    {FieldKey::TopString, [](DefProp& e, const QString& v) { e.TopString = v; },
     Restore<&DefProp::TopString>},
    {FieldKey::CenterString, [](DefProp& e, const QString& v) { e.CenterString = v; },
     Restore<&DefProp::CenterString>},
    {FieldKey::BottomString, [](DefProp& e, const QString& v) { e.BottomString = v; },
     Restore<&DefProp::BottomString>},
    {FieldKey::TopFieldName, [](DefProp& e, const QString& v) { e.TopFieldName = v; },
     Restore<&DefProp::TopFieldName>},
    {FieldKey::CenterFieldName, [](DefProp& e, const QString& v) { e.CenterFieldName = v; },
     Restore<&DefProp::CenterFieldName>},
    {FieldKey::BottomFieldName, [](DefProp& e, const QString& v) { e.BottomFieldName = v; },
     Restore<&DefProp::BottomFieldName>},
    {FieldKey::StampDateType, [](DefProp& e, const QString& v) { e.StampDateType = Long(v); },
     Restore<&DefProp::StampDateType>},
};

// Compares the key's text with the name of each rule in turn; nullptr means that the key has no
// rule, and LoadDefProp then skips it.
const DefPropRule* FindRule(const QString& key) {
    for (const DefPropRule& rule : kRules) {
        if (KeyName(rule.key) == key) return &rule;
    }
    return nullptr;
}

QString DefPropFile(const EditorContext& ctx) {
    return WorkFolderPath(ctx, kDefPropFileName);
}

}  // namespace

bool ClrDefProp(EditorContext& ctx, std::int16_t kind, DefProp& r) {
    return Guarded(ctx, "ClrDefProp", [&] {
        r.TextAlign = 0;
        r.ArrowType = 0;
        r.BackColor = 16777215;  // white
        r.BackStyle = 0;
        r.CompPattern = 1;
        r.PosX = 0;
        r.PosY = 0;
        r.FieldWidth = 100;
        r.FieldHeight = 100;
        // Only the string, image and stamp kinds get a name in the switch below; the others keep
        // this empty one.
        r.FieldName.clear();
        // WriteDefProp takes the section name and the key list from this member, so it has to
        // match the record's place in the table.
        r.FieldKind = kind;
        r.FitMode = 1;
        r.ForeColor = 0;  // black
        r.FontName = QStringLiteral("ＭＳ Ｐゴシック");
        r.FontBold = false;
        r.FontItalic = false;
        r.FontSize = 32;
        // The 32 repeats FontSize above, because the display size is derived from it; change the
        // two together.
        Require(GetStdFontSizePt(ctx, 32, r.DispFontSize));
        r.FieldFrame = false;
        r.GroupNo = 0;
        r.LineColor = 0;
        r.LineWidth = 1;
        r.Origin = 0;
        r.SizePriority = 0;
        r.RotationAngle = 0;
        r.DispImage = QStringLiteral("画像項目");
        r.DispString = QStringLiteral("文字列項目");
        switch (kind) {
            case FieldKindCode::String: r.FieldName = QStringLiteral("文字列項目"); break;
            case FieldKindCode::Image: r.FieldName = QStringLiteral("画像項目"); break;
            case FieldKindCode::Stamp:
                r.FieldName = QStringLiteral("スタンプ項目");
                r.VagueFlag = false;
                r.TopString = QStringLiteral("上段");
                r.CenterString = QStringLiteral("中段");
                r.BottomString = QStringLiteral("下段");
                r.TopFieldName = QStringLiteral("上段文字列項目");
                r.CenterFieldName = QStringLiteral("中段文字列項目");
                r.BottomFieldName = QStringLiteral("下段文字列項目");
                r.StampDateType = 0;
                break;
            default: break;
        }
    });
}

bool LoadDefProp(EditorContext& ctx) {
    return Guarded(ctx, "LoadDefProp", [&] {
        auto& table = ctx.layoutFile.DefPropTable;
        // A pass of its own before the file is looked for, so that every kind already holds its
        // defaults when there is no file or when reading breaks off half-way.
        for (std::int16_t kind = 0; kind < FieldKindCode::Count; ++kind) {
            Require(ClrDefProp(ctx, kind, table[static_cast<size_t>(kind)]));
        }
        const QString file = DefPropFile(ctx);
        bool exists = false;
        Require(CheckFileExist(ctx, file, exists));
        // Leaves only the guarded body: a missing file is a normal case, and the defaults set
        // above stand.
        if (!exists) return;

        // One check of the file for changes for all its keys.
        IniStore::Batch batch(ctx.services.ini);
        // Declared outside the loop over the kinds, so that bad values in several sections still
        // bring up a single message.
        bool reported = false;
        for (std::int16_t kind = 0; kind < FieldKindCode::Count; ++kind) {
            DefProp& entry = table[static_cast<size_t>(kind)];
            // A separate record, because the table's entry may already hold values from the file
            // and can no longer tell what the built-in default was.
            DefProp builtIn;
            Require(ClrDefProp(ctx, kind, builtIn));
            // The loop index names the section here and is also the FieldKind that ClrDefProp
            // stored, so WriteDefProp later writes to the section read here.
            const QString section = FieldKindName(kind);
            QStringList keys;
            Require(ReadKeyNames(ctx, file, section, keys));
            // Follows the keys found in the section, not the rule table. Where two keys set the
            // same member, as ForeColor and StampColor do, the one that comes later in this list
            // counts.
            for (const QString& key : keys) {
                QString value;
                Require(ReadLayoutValue(ctx, file, section, key, value));
                // Skipped before a rule sees it; otherwise an empty text would wipe out string
                // defaults such as the font name.
                if (value.isEmpty()) continue;
                const DefPropRule* rule = FindRule(key);
                if (!rule) continue;
                // The try block covers a single key, so a bad value costs no more than its own
                // property. A FontSize that does not convert goes back to 32, while a FontName
                // read before it stays and the next key is read as usual.
                try {
                    rule->apply(entry, value);
                } catch (const RuntimeError& error) {
                    rule->restore(entry, builtIn);
                    if (!reported) {
                        ReportUnexpected(ctx, ctx.frmMain.window.hWnd, error.description,
                                         "LoadDefProp");
                        reported = true;
                    }
                }
            }
        }
    });
}

bool WriteDefProp(EditorContext& ctx) {
    return Guarded(ctx, "WriteDefProp", [&] {
        const QString file = DefPropFile(ctx);
        // One rewrite of the file for all its keys.
        IniStore::Batch batch(ctx.services.ini);
        for (const DefProp& entry : ctx.layoutFile.DefPropTable) {
            const QString section = FieldKindName(entry.FieldKind);
            // A record whose kind has no section name ends the writing here, before any of its own
            // keys is handed over; the records ahead of it in the table have been handed over by
            // then.
            if (section.isEmpty()) Raise(VbError::InvalidCall);
            for (const FieldKey key : KeysOfKind(kDefPropFileKeys, entry.FieldKind)) {
                // The format argument matters for VagueFlag alone; the other keys get the same
                // text as in a layout file.
                const QString text = FieldValueText(ctx, key, entry, FieldFileFormat::DefProp);
                bool written = false;  // a refused write is not looked at
                Require(WriteLayoutValue(ctx, file, section, KeyName(key), text, written));
            }
        }
        // Reached only when every record went through. An error raised in the loop skips this call
        // and leaves the batch to its destructor.
        batch.End();
    });
}
