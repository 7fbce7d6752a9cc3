// Turns the user manual from Markdown into the PDF file the Help command
// opens: manual_pdf <manual.md> <LxEditorUM.pdf>. Runs at build time on any
// platform plugin (offscreen on a machine without a display).

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: manual_pdf <manual.md> <manual.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "manual_pdf: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument manual;
    manual.setDefaultFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
    manual.setMarkdown(QString::fromUtf8(source.readAll()));

    // Written whole or not at all: a failed run leaves no half manual.
    QSaveFile target(QString::fromLocal8Bit(argv[2]));
    if (!target.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "manual_pdf: cannot write %s\n", argv[2]);
        return 1;
    }
    {
        QPdfWriter pdf(&target);
        pdf.setTitle(QStringLiteral("Pelma Velmora ユーザーマニュアル"));
        pdf.setCreator(QStringLiteral("Velmora"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
        manual.print(&pdf);
    }
    if (!target.commit()) {
        std::fprintf(stderr, "manual_pdf: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
