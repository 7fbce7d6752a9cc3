/*
 * Keeps the section, key and kind names of the layout and default-properties files in constant
 * tables, and turns enum values into those names. Each name table is indexed by its enum's numeric
 * value, so the order of entries must follow the enum. Two further tables pair keys with a mask of
 * field kinds; KeysOfKind filters them, and the result fixes which keys a kind has and in what
 * order. The code holds no changing state, so calls may come in any order.
 */
#include "layoutfile/LayoutFormat.h"

#include "common/FieldKind.h"

namespace {

constexpr const char16_t* kConfigKeyNames[] = {
    u"画像名",     u"カラーモード",   u"ズーム",   u"表示X",      u"表示Y",
    u"画質モード", u"ステータスバー", u"ルーラー", u"サムネイル",
};
// The array takes its size from its entries, so a name left out or added stops the build. Two
// swapped names still compile and would put values under each other's keys.
static_assert(std::size(kConfigKeyNames) == kConfigKeys.size());

constexpr const char16_t* kPrintKeyNames[] = {
    u"PrintCompType",     u"PrintAddPageType",   u"PrintAddPageFilePath", u"PrintAddNotFileType",
    u"PrintAddPageOrder", u"PrintVaguePutField", u"PrintPercent",         u"PrintPercentPosi",
};
static_assert(std::size(kPrintKeyNames) == kPrintKeys.size());

// Indexed by FieldKey.
constexpr const char16_t* kFieldKeyNames[] = {
    u"属性",
    u"位置X",
    u"位置Y",
    u"幅",
    u"高さ",
    u"グループ",
    u"吸着状態",
    u"水平ガイドライン",
    u"垂直ガイドライン",
    u"合成パターン",
    u"フォント種類",
    u"フォント太さ",
    u"フォント斜体",
    u"フォントサイズ",
    u"表示フォントサイズ",
    u"前景色",
    u"背景スタイル",
    u"背景色",
    u"文字配置",
    u"優先サイズ",
    u"文字列",
    u"枠",
    u"変倍",
    u"表示画像",
    u"始点矢印",
    u"終点矢印",
    u"フィールド名",
    u"回転角度",
    u"線幅",
    u"線色",
    u"スタンプ形状",
    u"スタンプ色",
    u"位置指定",
    u"上段文字列",
    u"中段文字列",
    u"下段文字列",
    u"上段フィールド名",
    u"中段フィールド名",
    u"下段フィールド名",
    u"スタンプ日付タイプ",
    u"原点",
};
// kFieldKeyCount is derived from FieldKey::Origin, so Origin must stay the last enumerator; one
// placed after it would have no name here and escape this check.
static_assert(std::size(kFieldKeyNames) == kFieldKeyCount);

// Indexed by FieldKind.
constexpr const char16_t* kFieldKindNames[] = {u"文字", u"画像", u"直線", u"四角", u"円", u"スタンプ"};
static_assert(std::size(kFieldKindNames) == FieldKindCode::Count);

// One bit per kind lets a row name several kinds with |. kAllKinds (0x3F) covers kinds 0 to 5 and
// KindMask has eight bits, so a seventh kind needs kAllKinds widened, and one numbered 8 or above
// a wider type too.
constexpr KindMask kStr = KindBit(FieldKindCode::String);
constexpr KindMask kImg = KindBit(FieldKindCode::Image);
constexpr KindMask kLin = KindBit(FieldKindCode::Line);
constexpr KindMask kSqr = KindBit(FieldKindCode::Rectangle);
constexpr KindMask kCrc = KindBit(FieldKindCode::Circle);
constexpr KindMask kStp = KindBit(FieldKindCode::Stamp);

// Ten common keys, then the keys of the kinds; filtering by kind gives each
// kind's section in the order of writing.
constexpr KeyRow kLayoutRows[] = {
    {FieldKey::Kind, kAllKinds},
    {FieldKey::PosX, kAllKinds},
    {FieldKey::PosY, kAllKinds},
    {FieldKey::Width, kAllKinds},
    {FieldKey::Height, kAllKinds},
    {FieldKey::Group, kAllKinds},
    {FieldKey::AbsorbState, kAllKinds},
    {FieldKey::HGuide, kAllKinds},
    {FieldKey::VGuide, kAllKinds},
    {FieldKey::CompPattern, kAllKinds},
    {FieldKey::FontName, kStr},
    {FieldKey::FontWeight, kStr},
    {FieldKey::FontItalic, kStr},
    {FieldKey::FontSize, kStr},
    {FieldKey::DispFontSize, kStr},
    {FieldKey::ForeColor, kStr},
    {FieldKey::BackStyle, kStr},
    {FieldKey::BackColor, kStr},
    {FieldKey::TextAlign, kStr},
    {FieldKey::SizePriority, kStr},
    {FieldKey::DispString, kStr},
    {FieldKey::Frame, kStr},
    {FieldKey::FitMode, kImg},
    {FieldKey::DispImage, kImg},
    {FieldKey::StartArrow, kLin},
    {FieldKey::EndArrow, kLin},
    {FieldKey::FieldName, kStr | kImg | kStp},
    {FieldKey::RotationAngle, kStr | kImg | kStp},
    {FieldKey::LineWidth, kStr | kLin | kSqr | kCrc},
    {FieldKey::LineColor, kStr | kLin | kSqr | kCrc},
    {FieldKey::StampType, kStp},
    {FieldKey::FontName, kStp},
    {FieldKey::StampColor, kStp},
    {FieldKey::VagueFlag, kStp},
    {FieldKey::TopString, kStp},
    {FieldKey::CenterString, kStp},
    {FieldKey::BottomString, kStp},
    {FieldKey::TopFieldName, kStp},
    {FieldKey::CenterFieldName, kStp},
    {FieldKey::BottomFieldName, kStp},
    {FieldKey::StampDateType, kStp},
};

// The default-properties file: no position, size, snapping or group; a
// stamp also gets the line keys here, which a layout file never gives it.
constexpr KeyRow kDefPropRows[] = {
    {FieldKey::Origin, kAllKinds},
    {FieldKey::CompPattern, kAllKinds},
    {FieldKey::FontName, kStr},
    {FieldKey::FontWeight, kStr},
    {FieldKey::FontItalic, kStr},
    {FieldKey::FontSize, kStr},
    {FieldKey::DispFontSize, kStr},
    {FieldKey::ForeColor, kStr},
    {FieldKey::BackStyle, kStr},
    {FieldKey::BackColor, kStr},
    {FieldKey::TextAlign, kStr},
    {FieldKey::SizePriority, kStr},
    {FieldKey::DispString, kStr},
    {FieldKey::Frame, kStr},
    {FieldKey::StampType, kStp},
    {FieldKey::FontName, kStp},
    {FieldKey::StampColor, kStp},
    {FieldKey::VagueFlag, kStp},
    {FieldKey::TopString, kStp},
    {FieldKey::CenterString, kStp},
    {FieldKey::BottomString, kStp},
    {FieldKey::TopFieldName, kStp},
    {FieldKey::CenterFieldName, kStp},
    {FieldKey::BottomFieldName, kStp},
    {FieldKey::StampDateType, kStp},
    {FieldKey::FitMode, kImg},
    {FieldKey::DispImage, kImg},
    {FieldKey::StartArrow, kLin},
    {FieldKey::EndArrow, kLin},
    {FieldKey::FieldName, kStr | kImg | kStp},
    {FieldKey::RotationAngle, kStr | kImg | kStp},
    {FieldKey::LineWidth, kStr | kLin | kSqr | kCrc | kStp},
    {FieldKey::LineColor, kStr | kLin | kSqr | kCrc | kStp},
};

}  // namespace

// The spans only view the tables above, which live for the whole run, so callers may keep them.
// The header's extern declarations give these constants external linkage.
const std::span<const KeyRow> kLayoutFieldKeys{kLayoutRows};
const std::span<const KeyRow> kDefPropFileKeys{kDefPropRows};

QString LayoutSection::Field(std::int32_t index) {
    // Plain decimal without padding, so 7 gives "7". LoadConfig compares section names with this
    // text, and a section named "07" therefore counts as unread.
    return QString::number(index);
}

QString KeyName(ConfigKey key) {
    return QString::fromUtf16(kConfigKeyNames[static_cast<int>(key)]);
}

QString KeyName(PrintKey key) {
    return QString::fromUtf16(kPrintKeyNames[static_cast<int>(key)]);
}

QString KeyName(FieldKey key) {
    // The enumerator's value is the index, with no range check: the key must be a declared
    // enumerator, not a number cast from input.
    return QString::fromUtf16(kFieldKeyNames[static_cast<int>(key)]);
}

QString GuidelineKey(std::int32_t number) {
    // Numbers start at 0 and are not padded, so the first key is "ガイドライン0". The limit on the
    // number is left to the caller.
    return QStringLiteral("ガイドライン") + QString::number(number);
}

// Keeps the row order and drops rows whose mask lacks the kind. From kLayoutFieldKeys a circle
// gets the ten common keys, then LineWidth and LineColor, twelve in all. FontName has two rows
// with separate masks, so that strings and stamps each get it once, at different places.
std::vector<FieldKey> KeysOfKind(std::span<const KeyRow> rows, std::int32_t kind) {
    std::vector<FieldKey> keys;
    // Must come before KindBit, because shifting by a negative count is undefined. A number that
    // is no kind gives an empty list.
    if (kind < 0 || kind >= FieldKindCode::Count) return keys;
    for (const KeyRow& row : rows) {
        if (row.kinds & KindBit(kind)) keys.push_back(row.key);
    }
    return keys;
}

QString FieldKindName(std::int32_t kind) {
    if (kind < 0 || kind >= FieldKindCode::Count) return QString();
    return QString::fromUtf16(kFieldKindNames[kind]);
}

// Compares with each name in turn and returns its index, so "直線" gives 2. No name is empty, so the
// "" that FieldKindName gives for an unknown number comes back as -1.
std::int32_t FieldKindFromName(const QString& name) {
    for (std::int32_t kind = 0; kind < FieldKindCode::Count; ++kind) {
        if (name == QStringView(kFieldKindNames[kind])) return kind;
    }
    return -1;
}
