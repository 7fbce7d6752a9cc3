// Shows one message as the editor shows it and ends when it is closed:
// show_message_box <number> [text] shows the numbered message through the
// message library and ends with the library's result; show_message_box
// --box <text> shows the program's own fixed box under the program title.
// The tests compare the editor's boxes on the screen with it.

#include "platform/system/CodePage.h"
#include "platform/system/QtMessageBoxes.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>

extern "C" std::int32_t PublicShowMessage(std::int32_t number, const char* title, const char* text,
                                          std::int32_t owner);

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString title = QStringLiteral("Pelma Velmora");
    if (arguments.value(1) == QStringLiteral("--box") && arguments.size() == 3) {
        QtMessageBoxes().ShowExclamation(title, arguments.value(2));
        return 0;
    }
    bool ok = false;
    const int number = arguments.value(1).toInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "usage: show_message_box <number> [text] | --box <text>\n");
        return 2;
    }
    const QByteArray titleBytes = CodePage::ToSystem(title);
    const QByteArray text = CodePage::ToSystem(arguments.value(2));
    return PublicShowMessage(number, titleBytes.constData(), text.constData(), 0);
}
