#pragma once

// A one-page PDF written byte by byte, for tests that need a PDF without a
// toolkit to draw it: a page of `width` x `height` points (A4 unless given;
// any size, fractions and sizes no sheet has included) whose content stream
// is `content` (PDF page operators, points from the bottom-left corner).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

namespace velmora::testsupport {

inline QByteArray OnePagePdf(const QByteArray& content, double width = 595, double height = 842) {
    std::vector<qsizetype> offsets;
    QByteArray pdf = "%PDF-1.4\n";
    const auto object = [&](const QByteArray& body) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(static_cast<qlonglong>(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(width, 'f', 3) + ' ' +
           QByteArray::number(height, 'f', 3) + "] /Contents 4 0 R >>");
    object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(static_cast<qlonglong>(offsets.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype at : offsets) {
        pdf += QByteArray::number(static_cast<qlonglong>(at)).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(static_cast<qlonglong>(offsets.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(static_cast<qlonglong>(xref)) + "\n%%EOF\n";
    return pdf;
}

// A black square 2 inches wide whose top-left corner is 1 inch from the
// page's left edge and about 1.36 inches from its top: at 200 dpi it covers
// the pixels (200..600, 272..672), at 288 dpi (288..864, 392..968).
inline QByteArray SquarePdf() { return OnePagePdf("0 0 0 rg 72 600 144 144 re f"); }

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace velmora::testsupport
