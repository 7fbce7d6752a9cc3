#include "common/Messages.h"

#include "common/Errors.h"
#include "context/EditorContext.h"
#include "platform/system/CodePage.h"

#include <optional>

namespace {

const QString kCannotShow = QStringLiteral("メッセージを表示できません。");

}  // namespace

bool ShowMessage(EditorContext& ctx, std::int32_t number, std::int32_t& result,
                 const QString& title, const QString& text, WindowHandle owner) {
    // An empty title or text reaches the library as a null pointer.
    const QByteArray titleBytes = CodePage::ToSystem(title);
    const QByteArray textBytes = CodePage::ToSystem(text);
    const char* titleArg = title.isEmpty() ? nullptr : titleBytes.constData();
    const char* textArg = text.isEmpty() ? nullptr : textBytes.constData();

    // The window is left as it was found: a message put up while another one
    // is put up (by a handler that runs as the window is disabled) leaves it
    // disabled for the outer one. Enabled there, it would take input under
    // the outer message, and the widgets the window's widget had not
    // disabled yet would stay disabled.
    std::optional<std::int32_t> shown;
    const bool wasEnabled = ctx.frmMain.window.Enabled();
    ctx.frmMain.window.SetEnabled(false);
    try {
        if (ctx.services.messageLibrary) {
            shown = ctx.services.messageLibrary->PublicShowMessage(number, titleArg, textArg, owner);
        }
    } catch (...) {
        shown.reset();
    }
    ctx.frmMain.window.SetEnabled(wasEnabled);

    if (!shown || *shown == -1) {
        try {
            if (ctx.services.messageBoxes) ctx.services.messageBoxes->ShowExclamation(title, kCannotShow);
        } catch (...) {
        }
        return false;
    }
    result = *shown;
    return true;
}

void ShowMainMessage(EditorContext& ctx, std::int32_t number, const QString& text) {
    Require(ShowMessage(ctx, number, ctx.common.MsgResult, kProgramTitle, text, MainWindowHandle(ctx)));
}

void ShowRestartWarning(EditorContext& ctx, const QString& title) {
    try {
        if (ctx.services.messageBoxes) {
            ctx.services.messageBoxes->ShowExclamation(
                title, QStringLiteral("アプリケーションが正常に動作しない可能性があります。\r\n"
                                      "アプリケーションを起動し直して下さい。"));
        }
    } catch (...) {
    }
}

void ShowProgramNotice(EditorContext& ctx, const QString& text) {
    try {
        if (ctx.services.messageBoxes) {
            ctx.services.messageBoxes->ShowExclamationOver(MainWindowHandle(ctx), kProgramTitle, text);
        }
    } catch (...) {
    }
}

void ReportUnexpected(EditorContext& ctx, WindowHandle owner, const QString& description,
                      const char* procedure) {
    try {
        ShowMessage(ctx, 301, ctx.common.MsgResult, kProgramTitle,
                    description + u' ' + QString::fromLatin1(procedure), owner);
    } catch (...) {
    }
}

WindowHandle MainWindowHandle(const EditorContext& ctx) {
    return ctx.frmMain.window.hWnd;
}
