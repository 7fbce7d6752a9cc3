// Holds a text as another program on the screen does, for the tests that put
// it into the editor's boxes without typing it: the text is the clipboard's
// and the X selection's (a paste from a box's menu, Ctrl+V, the middle
// button), and it stands selected in a small window of its own, from where
// the mouse drags it into a box.
//
// text_source <text> <x> <y> shows that window at (x, y), without taking the
// keys, and prints "ready" once it holds the text and its window is shown.
// It runs until it is ended.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QWindow>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool xOk = false;
    bool yOk = false;
    const int x = arguments.value(2).toInt(&xOk);
    const int y = arguments.value(3).toInt(&yOk);
    if (arguments.size() != 4 || !xOk || !yOk) {
        std::fprintf(stderr, "usage: text_source <text> <x> <y>\n");
        return 2;
    }
    const QString text = arguments.value(1);

    QLineEdit source;
    source.setAttribute(Qt::WA_ShowWithoutActivating);
    source.setText(text);
    source.setDragEnabled(true);
    source.selectAll();
    source.setGeometry(x, y, 160, 30);
    source.show();
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
    QApplication::clipboard()->setText(text, QClipboard::Selection);
    while (source.windowHandle() == nullptr || !source.windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
