/*
 * Tells the user the largest string and image field sizes in message 1208 and counts the refusal.
 * The count goes up outside the trap, so it holds even when showing the message fails.
 */
#include "common/FieldSizeMessage.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"

bool ShowFieldSizeErrMsg(EditorContext& ctx, WindowHandle owner) {
    // The size asked for is refused (or cut to the limit), which the
    // message tells.
    ++ctx.common.ValuesRefused;
    return Guarded(ctx, "ShowFieldSizeErrMsg", [&] {
        const SizeMm& str = ctx.editor.StringFieldMaxSize;
        const SizeMm& img = ctx.editor.ImageFieldMaxSize;
        const QString text = QStringLiteral("文字フィールドの上限サイズは (幅)") +
                             QString::number(str.width) + QStringLiteral(" (高さ)") +
                             QString::number(str.height) + QStringLiteral("、\r\n") +
                             QStringLiteral("画像フィールドの上限サイズは (幅)") +
                             QString::number(img.width) + QStringLiteral(" (高さ)") +
                             QString::number(img.height) + QStringLiteral("です。");
        // The focus moves only after the message was shown; if that fails, Require leaves the body
        // and the focus stays where it was.
        Require(ShowMessage(ctx, 1208, ctx.common.MsgResult, kProgramTitle, text, owner));
        ctx.frmMain.ledWorkArea.SetFocus();
    });
}
