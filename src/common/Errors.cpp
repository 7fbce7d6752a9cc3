/*
 * Gives runtime error numbers their Japanese descriptions and throws errors that carry them. Raise
 * builds its error with MakeRuntimeError, which takes the text from the table through
 * RuntimeErrorDescription; a trap such as Guarded later shows that text in message 301.
 */
#include "common/Errors.h"

#include <array>
#include <utility>

namespace {

// The runtime's descriptions, in the system's language.
constexpr std::array<std::pair<std::int32_t, const char16_t*>, 18> kDescriptions{{
    {VbError::InvalidCall, u"プロシージャの呼び出し、または引数が不正です。"},
    {VbError::Overflow, u"オーバーフローしました。"},
    {VbError::OutOfMemory, u"メモリが不足しています。"},
    {VbError::SubscriptOutOfRange, u"インデックスが有効範囲にありません。"},
    {VbError::DivisionByZero, u"0 で除算しました。"},
    {VbError::TypeMismatch, u"型が一致しません。"},
    {VbError::BadFileName, u"ファイル名または番号が不正です。"},
    {VbError::FileNotFound, u"ファイルが見つかりません。"},
    {VbError::FileAlreadyExists, u"既に同名のファイルが存在しています。"},
    {VbError::DiskFull, u"ディスクの空き容量が不足しています。"},
    {VbError::PermissionDenied, u"書き込みできません。"},
    {VbError::PathFileAccess, u"パス名が無効です。"},
    {VbError::PathNotFound, u"パスが見つかりません。"},
    {VbError::ControlArrayElementMissing, u"コントロール配列の要素が存在しません。"},
    {VbError::ObjectAlreadyLoaded, u"オブジェクトは既に読み込まれています。"},
    {VbError::CannotUnloadDesignTimeControl, u"デザイン時に作成したコントロールはアンロードできません。"},
    {VbError::ObjectRequired, u"オブジェクトが必要です。"},
    {VbError::CannotCreateObject, u"ActiveX コンポーネントはオブジェクトを作成できません。"},
}};

}  // namespace

QString RuntimeErrorDescription(std::int32_t number) {
    // The search compares numbers one by one, so the table needs no order. A new entry needs the
    // array's declared size raised too, or it does not compile.
    for (const auto& [n, text] : kDescriptions) {
        if (n == number) return QString::fromUtf16(text);
    }
    // An unknown number is still thrown by Raise, only with an empty description.
    return {};
}

RuntimeError MakeRuntimeError(std::int32_t number) {
    return RuntimeError{number, RuntimeErrorDescription(number)};
}

void Raise(std::int32_t number) {
    throw MakeRuntimeError(number);
}
