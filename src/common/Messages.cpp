#include "common/Messages.h"

#include "common/Errors.h"
#include "context/EditorContext.h"
#include "platform/system/CodePage.h"

#include <algorithm>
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

QString NoticeName(QStringView name) {
    if (name.isEmpty()) return QStringLiteral("（名前なし）");
    QString shown;
    if (name.size() <= kNoticeNameLength) {
        shown = name.toString();
    } else {
        // The start and the end, neither cut inside a surrogate pair.
        constexpr qsizetype kTail = 9;
        qsizetype head = kNoticeNameLength - 1 - kTail;
        if (name.at(head - 1).isHighSurrogate()) --head;
        qsizetype tail = name.size() - kTail;
        if (name.at(tail).isLowSurrogate()) ++tail;
        shown = name.left(head).toString();
        shown += u'…';
        shown += name.mid(tail);
    }
    for (QChar& c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar(0xFFFD);
    }
    return shown;
}

namespace {

template <class Shown>
QString ListForNotice(const QStringList& items, QStringView separator, Shown&& shown) {
    QString list;
    const qsizetype listed = std::min(items.size(), kNoticeNamesListed);
    for (qsizetype i = 0; i < listed; ++i) {
        if (i > 0) list += separator;
        list += shown(items[i]);
    }
    if (items.size() > listed) list += QStringLiteral(" ほか %1 個").arg(items.size() - listed);
    return list;
}

}  // namespace

QString NoticeList(const QStringList& items, QStringView separator) {
    return ListForNotice(items, separator, [](const QString& item) { return item; });
}

QString NoticeNameList(const QStringList& names, QStringView separator) {
    return ListForNotice(names, separator, [](const QString& name) { return NoticeName(name); });
}
