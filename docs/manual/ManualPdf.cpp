// Turns the user manual from Markdown into the PDF file the Help command
// opens: manual_pdf <manual.md> <LxEditorUM.pdf> [<pictures folder>]. Runs
// at build time on any platform plugin (offscreen on a machine without a
// display). The manual's pictures (`![caption](name.png)`) are read from the
// pictures folder and fitted to the width of the page; a picture that is
// not there is left out, with a warning, so the manual still builds. The
// text layer holds the manual's own characters, so that a viewer finds and
// copies what the pages show.

#include "PdfTextLayer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The widest picture, in the document's units (pixels of a 96-dpi screen):
// about 160 mm, inside the 170 mm between the margins.
constexpr double kMaxPictureWidth = 600;

// Gives every picture of the manual its image from `folder`, no wider than
// the page; removes the ones that are not there.
void PlacePictures(QTextDocument& manual, const QDir& folder) {
    struct Picture {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Picture> pictures;
    for (QTextBlock block = manual.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat()) {
                pictures.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
            }
        }
    }
    // From the end, so that a removal moves no picture still to come.
    for (auto p = pictures.rbegin(); p != pictures.rend(); ++p) {
        QTextCursor cursor(&manual);
        cursor.setPosition(p->position);
        cursor.setPosition(p->position + p->length, QTextCursor::KeepAnchor);
        const QImage image(folder.filePath(p->format.name()));
        if (image.isNull()) {
            std::fprintf(stderr, "manual_pdf: warning: no picture %s, left out\n",
                         qPrintable(folder.filePath(p->format.name())));
            cursor.removeSelectedText();
            continue;
        }
        manual.addResource(QTextDocument::ImageResource, QUrl(p->format.name()), image);
        // A paragraph of pictures goes whole onto the next page rather than
        // across the page break.
        QTextBlockFormat paragraph = cursor.blockFormat();
        paragraph.setNonBreakableLines(true);
        cursor.setBlockFormat(paragraph);
        const double width = std::min<double>(image.width(), kMaxPictureWidth);
        p->format.setWidth(width);
        p->format.setHeight(width * image.height() / image.width());
        cursor.setCharFormat(p->format);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: manual_pdf <manual.md> <manual.pdf> [<pictures folder>]\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "manual_pdf: cannot read %s\n", argv[1]);
        return 1;
    }
    // The PDF writer finds the text of a glyph through the font's character
    // map. Shaped runs (those of Latin letters and the digits after them)
    // can come out in glyphs no character maps to, which then have no text:
    // "A4" would read "A". The manual's scripts need no shaping, so its
    // glyphs are taken straight from the character map.
    QFont font(QStringLiteral("Noto Sans CJK JP"), 10);
    font.setStyleStrategy(QFont::PreferNoShaping);
    QTextDocument manual;
    manual.setDefaultFont(font);
    manual.setMarkdown(QString::fromUtf8(source.readAll()));
    PlacePictures(manual, QDir(argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString()));

    QByteArray written;
    {
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(QStringLiteral("Pelma Velmora ユーザーマニュアル"));
        pdf.setCreator(QStringLiteral("Velmora"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
        manual.print(&pdf);
    }
    QFont bold = font;
    bold.setBold(true);
    MendTextLayer(written, TextLayerRepairs(manual.toPlainText(),
                                            {QRawFont::fromFont(font), QRawFont::fromFont(bold)}));

    // Written whole or not at all: a failed run leaves no half manual.
    QSaveFile target(QString::fromLocal8Bit(argv[2]));
    if (!target.open(QIODevice::WriteOnly) || target.write(written) != written.size() || !target.commit()) {
        std::fprintf(stderr, "manual_pdf: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
