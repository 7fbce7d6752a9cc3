#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>

class LayoutFieldModel;
class ResolvedFonts;

// The pictures of the image fields of one work area. Each picture file is
// decoded once for as long as it stays the same (its path, size and change
// time), however many fields name it; the drawing of an image field at one
// size, fit, turn and zoom is made once and shared by every field that
// draws the same, so that 50 fields naming one picture cost one decode and
// one scaling per zoom.
class FieldPictureCache {
public:
    // What identifies one version of a picture file; `readable` is false for
    // a file that is missing or cannot be decoded.
    struct FileStamp {
        qint64 size = -1;
        qint64 changedMs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    // The file's stamp as it is now (looked up on the file system).
    static FileStamp StampOf(const QString& path);

    // The decoded picture of `path`, decoded again only when the file's
    // stamp differs from the one it was decoded with; a null image when the
    // file cannot be read.
    const QImage& Decoded(const QString& path, const FileStamp& stamp);

    // The image field's body (as `PaintFieldBody` draws it, element pixels
    // on transparency) with its picture of `stamp`; a null image when the
    // picture cannot be read, so that the caller draws the placeholder.
    QImage Body(const LayoutFieldModel& element, const FileStamp& stamp, ResolvedFonts& fonts);

    // Lets go of the bodies no element holds any more.
    void DropUnusedBodies();

    // How many times a file was decoded, and a body drawn.
    int Decodes() const { return decodes_; }
    int BodiesDrawn() const { return bodiesDrawn_; }

private:
    struct Decode {
        FileStamp stamp;
        QImage image;
    };
    QHash<QString, Decode> decoded_;
    QHash<QString, QImage> bodies_;
    int decodes_ = 0;
    int bodiesDrawn_ = 0;
};
