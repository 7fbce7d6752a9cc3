// The numbered-message library: a modal message box with the wording and
// buttons of each message number. Texts come in code page 932.

#include "MessageCatalogue.h"

#include "platform/system/CodePage.h"
#include "platform/system/NamedWindows.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cstdint>

namespace {

// A null pointer becomes an empty string, so a caller may pass no title or no extra text.
QString Decode(const char* text) {
    return text == nullptr ? QString() : CodePage::FromSystem(QByteArray(text));
}

// The top-level window the program named by `owner` (its "lxWindowHandle"
// property), else the active window.
QWidget* FindOwner(std::int32_t owner) {
    // With 0 the box gets no parent at all; the active window stands in only for a nonzero number
    // that names no window.
    if (owner == 0) return nullptr;
    if (QWidget* named = WindowNamed(owner)) return named;
    return QApplication::activeWindow();
}

QMessageBox::Icon ToIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        // Warning leaves the switch for the return below, which also covers a value outside the
        // enum.
        case MessageIcon::Warning: break;
    }
    return QMessageBox::Warning;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t PublicShowMessage(
    std::int32_t number, const char* title, const char* text, std::int32_t owner) {
    // A message box needs a QApplication. With no application object, or one without widgets, the
    // call returns -1 before any text is looked up.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return -1;
    try {
        const MessageEntry message = LookUpMessage(number);
        QMessageBox box(ToIcon(message.icon), Decode(title), ComposeMessageText(message, Decode(text)),
                        QMessageBox::NoButton, FindOwner(owner));
        switch (message.buttons) {
            case MessageButtons::Ok:
                box.addButton(QMessageBox::Ok);
                break;
            case MessageButtons::YesNo:
                // Only the label changes: the button stays the standard Yes, so exec() still
                // reports QMessageBox::Yes.
                box.addButton(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
                box.addButton(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
                break;
            case MessageButtons::YesNoCancel:
                box.addButton(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
                box.addButton(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
                box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
                break;
        }
        switch (box.exec()) {
            case QMessageBox::Yes: return 6;
            case QMessageBox::No: return 7;
            case QMessageBox::Cancel: return 2;
            // An OK box ends here with 1. A three-button box closed with any other result counts
            // as cancelled and gives 2, so it is never taken for consent.
            default: return message.buttons == MessageButtons::YesNoCancel ? 2 : 1;
        }
    } catch (...) {
        // No exception may cross the C interface, so a failure gives the same -1 as a missing
        // QApplication.
        return -1;
    }
}
