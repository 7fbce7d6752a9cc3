/*
 * Pins the vocabulary of the layout file and the default-properties file: section names, key
 * names, the order in which keys are written and the names of the field kinds. The expected texts
 * are spelled out here instead of being taken from the format's own tables, so a change to a table
 * shows up as a failure. Key lists are turned into names and compared as whole lists, which checks
 * content and order together.
 */
#include "context/DefProp.h"
#include "layoutfile/LayoutFormat.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList Names(const std::vector<FieldKey>& keys) {
    QStringList names;
    for (const FieldKey key : keys) names << KeyName(key);
    return names;
}

// These ten keys open a field section whatever its kind, and the kind's own keys follow. The
// default-properties file shares only the first and last idea of a common head: see `defPropHead`.
const QStringList kCommon = {"属性",
                             "位置X",
                             "位置Y",
                             "幅",
                             "高さ",
                             "グループ",
                             "吸着状態",
                             "水平ガイドライン",
                             "垂直ガイドライン",
                             "合成パターン"};

// Each kind's keys, in the order of writing, in a layout file's field section
// and in the default-properties file. The latter starts with "原点" and has
// no position, size, snapping or group; a stamp there also gets "線幅" and
// "線色" and writes its own keys first.
TEST(LayoutFormat, FieldKeysOfEveryKindInWritingOrder) {
    const QStringList defPropHead = {"原点", "合成パターン"};
    const QStringList string = {"フォント種類", "フォント太さ", "フォント斜体", "フォントサイズ",
                                "表示フォントサイズ", "前景色", "背景スタイル", "背景色",
                                "文字配置", "優先サイズ", "文字列", "枠", "フィールド名",
                                "回転角度", "線幅", "線色"};
    const QStringList image = {"変倍", "表示画像", "フィールド名", "回転角度"};
    const QStringList line = {"始点矢印", "終点矢印", "線幅", "線色"};
    const QStringList box = {"線幅", "線色"};
    // Used in two places in different surroundings: a layout section has name and angle before
    // these eleven keys, 10 + 2 + 11 = 23 in all, while the default-properties file has them
    // after, followed by the line keys, 2 + 11 + 2 + 2 = 17.
    const QStringList stamp = {"スタンプ形状", "フォント種類", "スタンプ色", "位置指定",
                               "上段文字列", "中段文字列", "下段文字列", "上段フィールド名",
                               "中段フィールド名", "下段フィールド名", "スタンプ日付タイプ"};
    const QStringList nameAndAngle = {"フィールド名", "回転角度"};
    const struct {
        std::int32_t kind;
        QStringList layoutOwn;
        QStringList defPropOwn;
    } cases[] = {
        {FieldKindCode::String, string, string},
        {FieldKindCode::Image, image, image},
        {FieldKindCode::Line, line, line},
        {FieldKindCode::Rectangle, box, box},
        {FieldKindCode::Circle, box, box},
        {FieldKindCode::Stamp, nameAndAngle + stamp, stamp + nameAndAngle + box},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Names(KeysOfKind(kLayoutFieldKeys, c.kind)), kCommon + c.layoutOwn);
        EXPECT_EQ(Names(KeysOfKind(kDefPropFileKeys, c.kind)), defPropHead + c.defPropOwn);
    }
    // The numbers just outside the kinds 0 to 5. They must give no keys at all, not even the
    // common ones.
    for (const std::int32_t noKind : {-1, 6}) {
        EXPECT_TRUE(KeysOfKind(kLayoutFieldKeys, noKind).empty()) << noKind;
        EXPECT_TRUE(KeysOfKind(kDefPropFileKeys, noKind).empty()) << noKind;
    }
}

TEST(LayoutFormat, SectionAndKeyNames) {
    QStringList config;
    for (const ConfigKey key : kConfigKeys) config << KeyName(key);
    EXPECT_EQ(config, QStringList({"画像名", "カラーモード", "ズーム", "表示X", "表示Y",
                                   "画質モード", "ステータスバー", "ルーラー", "サムネイル"}));
    QStringList print;
    for (const PrintKey key : kPrintKeys) print << KeyName(key);
    EXPECT_EQ(print, QStringList({"PrintCompType", "PrintAddPageType", "PrintAddPageFilePath",
                                  "PrintAddNotFileType", "PrintAddPageOrder", "PrintVaguePutField",
                                  "PrintPercent", "PrintPercentPosi"}));
    EXPECT_EQ(Names({kVagueAreaKeys.begin(), kVagueAreaKeys.end()}),
              QStringList({"位置X", "位置Y", "幅", "高さ"}));
    // The number is appended without padding, and counting starts at 0.
    EXPECT_EQ(GuidelineKey(0), "ガイドライン0");
    EXPECT_EQ(GuidelineKey(13), "ガイドライン13");
    EXPECT_EQ(LayoutSection::Field(0), "0");
    // 299 is the last section when all 300 loadable fields are numbered from 0.
    EXPECT_EQ(LayoutSection::Field(299), "299");
}

TEST(LayoutFormat, KindNamesBothWays) {
    const QStringList names = {"文字", "画像", "直線", "四角", "円", "スタンプ"};
    // A kind's code is its position in `names`, so the list must grow together with
    // FieldKindCode::Count; otherwise the loop indexes past its end.
    for (std::int32_t kind = 0; kind < FieldKindCode::Count; ++kind) {
        EXPECT_EQ(FieldKindName(kind), names[kind]);
        EXPECT_EQ(FieldKindFromName(names[kind]), kind);
    }
    // Exact and case-sensitive: anything else is no kind.
    for (const QString& other : {QString("文字 "), QString("ｽﾀﾝﾌﾟ"), QString(""), QString("4")}) {
        EXPECT_EQ(FieldKindFromName(other), -1) << other.toStdString();
    }
    // An unknown code gives an empty name, and an empty name gives -1 again, so "no kind" survives
    // the way there and back.
    EXPECT_EQ(FieldKindName(6), "");
    EXPECT_EQ(FieldKindName(-1), "");
}

}  // namespace
