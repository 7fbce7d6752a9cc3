/*
 * Two tables keep an image field from being decoded or drawn twice. The caller takes a stamp of
 * the picture file and passes it to the drawing step, which fetches the decoded picture by path
 * and stamp, then looks for a finished body under a key built from stamp, layout and look. Bodies
 * for old keys stay until the unused ones are dropped.
 */
#include "platform/controls/widgets/FieldPictureCache.h"

#include "platform/controls/LayoutFieldModel.h"
#include "platform/controls/widgets/FieldPainter.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <sys/stat.h>

FieldPictureCache::FileStamp FieldPictureCache::StampOf(const QString& path) {
    if (path.isEmpty()) return {};
    // The time straight from the file system: one taken as a local time
    // looks up the time zone each time (a stat of the zone file), which
    // costs more than the stat of the picture.
    struct stat st {};
    // A directory or other non-regular file gets the same default stamp, size -1, as a missing
    // one.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Whole milliseconds: 5 s and 250000000 ns give 5250.
    return FileStamp{static_cast<qint64>(st.st_size),
                     static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000};
}

const QImage& FieldPictureCache::Decoded(const QString& path, const FileStamp& stamp) {
    auto it = decoded_.find(path);
    // A null image counts as a hit too, so an undecodable file is not retried until its stamp
    // changes.
    if (it != decoded_.end() && it->stamp == stamp) return it->image;
    Decode fresh{stamp, QImage()};
    if (stamp.size >= 0) {
        QImageReader reader(path);
        fresh.image = reader.read();
        ++decodes_;
    }
    // This replaces the path's older entry, and may move others, so a reference returned earlier
    // must not be kept across calls.
    it = decoded_.insert(path, std::move(fresh));
    return it->image;
}

QImage FieldPictureCache::Body(const LayoutFieldModel& e, const FileStamp& stamp, ResolvedFonts& fonts) {
    const QImage& picture = Decoded(e.DispImage, stamp);
    if (picture.isNull()) return {};
    const FieldElementLayout& l = e.Layout();
    const int width = l.ElementWidth(), height = l.ElementHeight();
    if (!l.valid || width <= 0 || height <= 0) return {};
    // Everything the drawing of an image field reads.
    const QString key = QStringLiteral("%1|%2|%3|%4x%5|%6,%7,%8,%9|%10|%11|%12")
                            .arg(e.DispImage)
                            .arg(stamp.size)
                            .arg(stamp.changedMs)
                            .arg(width)
                            .arg(height)
                            .arg(l.margin.Left)
                            .arg(l.margin.Top)
                            .arg(l.show.Width)
                            .arg(l.show.Height)
                            .arg(e.FitMode)
                            .arg(e.RotationAngle)
                            .arg(e.Zoom);
    const auto it = bodies_.constFind(key);
    if (it != bodies_.constEnd()) return *it;
    QImage body(width, height, QImage::Format_ARGB32_Premultiplied);
    body.fill(Qt::transparent);
    {
        // The painter must end before the body is shared with the table.
        QPainter painter(&body);
        PaintFieldBody(painter, e, &picture, fonts);
    }
    ++bodiesDrawn_;
    bodies_.insert(key, body);
    return body;
}

void FieldPictureCache::DropUnusedBodies() {
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        // Held by this table alone.
        if (it->isDetached()) {
            // A count of one means no caller still shares the pixels.
            it = bodies_.erase(it);
        } else {
            ++it;
        }
    }
}
