/*
 * Turns a message number into its wording, buttons and icon, and joins the wording with the
 * caller's extra text. The messages sit in a constant table that is searched from the front, and a
 * number without a row gets a general entry, so a lookup has no failure result to check.
 */
#include "MessageCatalogue.h"

#include <array>

namespace {

// A message of the catalogue as constant data.
struct Row {
    std::int32_t number;
    const char16_t* wording;
    MessageButtons buttons;
    MessageIcon icon;
};

constexpr MessageButtons Ok = MessageButtons::Ok;
constexpr MessageIcon Warn = MessageIcon::Warning;
constexpr MessageIcon Err = MessageIcon::Error;
constexpr MessageIcon Info = MessageIcon::Information;

// The size must follow the rows: one row too many does not compile, while one too few leaves a
// zeroed row that number 0 would match with a null wording.
constexpr std::array<Row, 23> kCatalogue{{
    {301, u"予期しないエラーが発生しました。", Ok, Err},
    {1101, u"レイアウトが変更されています。\n変更内容を保存しますか？", MessageButtons::YesNoCancel,
     MessageIcon::Question},
    {1202, u"レイアウトファイルを読み込めません。", Ok, Warn},
    {1203, u"入力された値が正しくありません。", Ok, Warn},
    {1204, u"マニュアルを開けません。", Ok, Warn},
    {1205, u"レイアウトファイルを保存できません。", Ok, Warn},
    {1206, u"画像ファイルを使用できません。", Ok, Warn},
    {1208, u"フィールドのサイズが上限を越えています。", Ok, Warn},
    {1209, u"アプリケーションは既に起動しています。", Ok, Info},
    {1210, u"アプリケーションを起動できません。", Ok, Err},
    {1211, u"追加ページのファイルが指定されていません。", Ok, Warn},
    {1212, u"追加ページのファイルが存在しません。", Ok, Warn},
    {1213, u"追加ページのファイルの種類が正しくありません。", Ok, Warn},
    {1215, u"PDF ファイルを変換するための Acrobat を使用できません。", Ok, Warn},
    {1216, u"処理中のため終了できません。", Ok, Info},
    {1217, u"貼り付けるフィールドの数が上限を越えています。\n貼り付けられるだけ貼り付けますか？",
     MessageButtons::YesNo, MessageIcon::Question},
    {1218, u"文字がベース画像の範囲を越えます。", Ok, Warn},
    {1219, u"ベース画像のファイルが見つかりません。", Ok, Warn},
    {1220, u"ファイルを開くダイアログを表示できません。", Ok, Err},
    {5011, u"PDF オプションがインストールされていません。", Ok, Warn},
    {5012, u"PDF 変換用のプリンタがインストールされていません。", Ok, Warn},
    {5013, u"印刷サーバーに接続できません。", Ok, Warn},
    {5014, u"印刷サーバーが応答しないか、読み取れない応答を返しました。", Ok, Warn},
}};

}  // namespace

MessageEntry LookUpMessage(std::int32_t number) {
    for (const Row& row : kCatalogue) {
        // The first match wins, so a second row with the same number would never be shown.
        if (row.number == number) return {QString::fromUtf16(row.wording), row.buttons, row.icon};
    }
    // For example, 1207 has no row and gives an error box with OK whose text ends in "(番号 1207)".
    return {QStringLiteral("エラーが発生しました。(番号 %1)").arg(number), Ok, Err};
}

QString ComposeMessageText(const MessageEntry& entry, const QString& extra) {
    // Without extra text no line break is added, so the box shows no blank last line.
    if (extra.isEmpty()) return entry.wording;
    return entry.wording + u'\n' + extra;
}
