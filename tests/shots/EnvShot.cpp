// Saves a picture of the print composition settings dialog with one
// composition type chosen (0 normal, 1 an added page from a file, 2 a
// reduction), and with "vague" its second tab:
//   shot_env <0|1|2|vague> <out.png>

#include "fakes/TestContext.h"
#include "mainwindow/FrmEnv.h"

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: shot_env <0|1|2|vague> <out.png>\n");
        return 2;
    }
    const bool vague = std::strcmp(argv[1], "vague") == 0;
    const QString type = vague ? QStringLiteral("1") : QString::fromLatin1(argv[1]);
    TestContext t;
    t.WriteFile(QStringLiteral("PrintInfo.ini"),
                QStringLiteral("[Print]\r\nPrintCompType=") + type +
                    QStringLiteral("\r\nPrintAddPageType=1\r\nPrintAddPageFilePath=") + t.Path(QStringLiteral("TIFF/cover.tif")) +
                    QStringLiteral("\r\nPrintAddNotFileType=0\r\nPrintAddPageOrder=0\r\nPrintVaguePutField=1\r\n"
                                   "PrintPercent=75\r\nPrintPercentPosi=5\r\n"));
    FrmEnv dialog(t.ctx);
    dialog.FormLoad();
    if (vague) dialog.SSTab1->setCurrentIndex(1);
    dialog.show();
    QApplication::processEvents();
    if (!dialog.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
