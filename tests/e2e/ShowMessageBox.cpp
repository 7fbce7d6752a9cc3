// Shows one numbered message through the message library, as the editor
// shows it, and ends with the library's result: show_message_box <number>
// [text]. The tests compare the editor's boxes on the screen with it.

#include "platform/system/CodePage.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>

extern "C" std::int32_t PublicShowMessage(std::int32_t number, const char* title, const char* text,
                                          std::int32_t owner);

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool ok = false;
    const int number = arguments.value(1).toInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "usage: show_message_box <number> [text]\n");
        return 2;
    }
    const QByteArray title = CodePage::ToSystem(QStringLiteral("Pelma Velmora"));
    const QByteArray text = CodePage::ToSystem(arguments.value(2));
    return PublicShowMessage(number, title.constData(), text.constData(), 0);
}
