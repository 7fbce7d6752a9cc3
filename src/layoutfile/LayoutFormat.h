#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The sections and keys of a layout file (.lay) and of the default-properties
// file, as data: the one place that the layout writer, the layout readers and
// the default-properties reader and writer take names and orders from.

namespace LayoutSection {
inline const QString Config = QStringLiteral("config");
inline const QString VagueArea = QStringLiteral("vaguearea");
inline const QString Guideline = QStringLiteral("guideline");
inline const QString Print = QStringLiteral("Print");

// A field's section: its place in ascending z-order, from 0.
QString Field(std::int32_t index);
}  // namespace LayoutSection

// The name of the default-properties file in the work folder.
inline const QString kDefPropFileName = QStringLiteral("DefFieldProp.dp");

// Section "config", in the order of the file.
enum class ConfigKey : std::uint8_t {
    ImageName,     // base image path, relative form
    ColorMode,     // 1 colour, 0 monochrome
    Zoom,          // percent
    DisplayX,      // horizontal scroll position, single precision
    DisplayY,      // vertical scroll position, single precision
    ImageQuality,  // 0 normal scaling, 1 otherwise
    StatusBar,     // truth
    Ruler,         // truth
    Thumbnail,     // truth
};
inline constexpr std::array kConfigKeys = {
    ConfigKey::ImageName, ConfigKey::ColorMode, ConfigKey::Zoom,
    ConfigKey::DisplayX,  ConfigKey::DisplayY,  ConfigKey::ImageQuality,
    ConfigKey::StatusBar, ConfigKey::Ruler,     ConfigKey::Thumbnail,
};
QString KeyName(ConfigKey key);

// Section "Print", in the order of the file.
enum class PrintKey : std::uint8_t {
    CompType,
    AddPageType,
    AddPageFilePath,
    AddNotFileType,
    AddPageOrder,
    VaguePutField,
    Percent,
    PercentPosi,
};
inline constexpr std::array kPrintKeys = {
    PrintKey::CompType,       PrintKey::AddPageType,  PrintKey::AddPageFilePath,
    PrintKey::AddNotFileType, PrintKey::AddPageOrder, PrintKey::VaguePutField,
    PrintKey::Percent,        PrintKey::PercentPosi,
};
QString KeyName(PrintKey key);

// Section "guideline": the key of guideline number `number`.
QString GuidelineKey(std::int32_t number);

// The keys of field sections, of the vague area and of the default-properties
// file. The same text names the same property everywhere.
enum class FieldKey : std::uint8_t {
    Kind,             // "属性"
    PosX,             // "位置X"
    PosY,             // "位置Y"
    Width,            // "幅"
    Height,           // "高さ"
    Group,            // "グループ"
    AbsorbState,      // "吸着状態"
    HGuide,           // "水平ガイドライン"
    VGuide,           // "垂直ガイドライン"
    CompPattern,      // "合成パターン"
    FontName,         // "フォント種類" (strings and stamps)
    FontWeight,       // "フォント太さ"
    FontItalic,       // "フォント斜体"
    FontSize,         // "フォントサイズ"
    DispFontSize,     // "表示フォントサイズ"
    ForeColor,        // "前景色"
    BackStyle,        // "背景スタイル"
    BackColor,        // "背景色"
    TextAlign,        // "文字配置"
    SizePriority,     // "優先サイズ"
    DispString,       // "文字列"
    Frame,            // "枠"
    FitMode,          // "変倍"
    DispImage,        // "表示画像"
    StartArrow,       // "始点矢印"
    EndArrow,         // "終点矢印"
    FieldName,        // "フィールド名"
    RotationAngle,    // "回転角度"
    LineWidth,        // "線幅"
    LineColor,        // "線色"
    StampType,        // "スタンプ形状"
    StampColor,       // "スタンプ色"
    VagueFlag,        // "位置指定"
    TopString,        // "上段文字列"
    CenterString,     // "中段文字列"
    BottomString,     // "下段文字列"
    TopFieldName,     // "上段フィールド名"
    CenterFieldName,  // "中段フィールド名"
    BottomFieldName,  // "下段フィールド名"
    StampDateType,    // "スタンプ日付タイプ"
    Origin,           // "原点" (default-properties file only)
};
inline constexpr int kFieldKeyCount = static_cast<int>(FieldKey::Origin) + 1;
QString KeyName(FieldKey key);

// A bit per field kind (1 << FieldKind).
using KindMask = std::uint8_t;
inline constexpr KindMask KindBit(std::int32_t kind) {
    return static_cast<KindMask>(1u << kind);
}
inline constexpr KindMask kAllKinds = 0x3F;

// A key and the kinds whose section holds it.
struct KeyRow {
    FieldKey key;
    KindMask kinds;
};

// Every key of a layout file's field section, in the order of writing.
extern const std::span<const KeyRow> kLayoutFieldKeys;

// Every key of the default-properties file, in the order of writing.
extern const std::span<const KeyRow> kDefPropFileKeys;

// The keys of one kind, in their order of `rows`.
std::vector<FieldKey> KeysOfKind(std::span<const KeyRow> rows, std::int32_t kind);

// Section "vaguearea": the vague area's position and size, in this order.
inline constexpr std::array kVagueAreaKeys = {FieldKey::PosX, FieldKey::PosY, FieldKey::Width,
                                              FieldKey::Height};

// The kind names: the value of "属性" and the sections of the
// default-properties file. "" for a number that is no kind.
QString FieldKindName(std::int32_t kind);

// The kind of an exact, case-sensitive kind name; -1 for any other text.
std::int32_t FieldKindFromName(const QString& name);
