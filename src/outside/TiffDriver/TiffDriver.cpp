#include "TiffDriver.h"

#include "CommonMemoryBlock.h"
#include "platform/system/CodePage.h"

#include <QFile>

#include <poppler-qt6.h>
#include <tiffio.h>

#include <cups/backend.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tiffdriver {
namespace {

// A document larger than this is refused rather than read into memory.
constexpr qint64 kLargestDocument = qint64(512) * 1024 * 1024;

void Log(std::FILE* log, const QString& text) {
    std::fprintf(log, "ERROR: %s\n", text.toLocal8Bit().constData());
    std::fflush(log);
}

bool ReadAll(int fd, QByteArray& bytes, QString& error) {
    bytes.clear();
    char buffer[65536];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = QStringLiteral("cannot read the job's document: ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (bytes.size() + n > kLargestDocument) {
            error = QStringLiteral("the job's document is larger than %1 bytes").arg(kLargestDocument);
            return false;
        }
        bytes.append(buffer, n);
    }
}

// Takes on the job's user for everything after the document is read: the
// page is rendered and written with that user's rights, groups and primary
// group only. A backend that is not root can act only for its own user.
bool BecomeUser(const passwd& user, QString& error) {
    const uid_t me = geteuid();
    if (me != 0) {
        if (me == user.pw_uid) return true;
        error = QStringLiteral("the driver runs as uid %1 and cannot write for user %2")
                    .arg(me)
                    .arg(QString::fromLocal8Bit(user.pw_name));
        return false;
    }
    if (initgroups(user.pw_name, user.pw_gid) != 0 || setgid(user.pw_gid) != 0 || setuid(user.pw_uid) != 0) {
        error = QStringLiteral("cannot take on user %1: %2")
                    .arg(QString::fromLocal8Bit(user.pw_name), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The change must be for good: root must not be reachable again.
    if (user.pw_uid != 0 && setuid(0) == 0) {
        error = QStringLiteral("could not give up root for user %1").arg(QString::fromLocal8Bit(user.pw_name));
        return false;
    }
    return true;
}

}  // namespace

bool TargetFromBlock(const QByteArray& folderBytes, const QByteArray& baseBytes, Target& target,
                     QString& error) {
    QString folder = CodePage::FromSystem(folderBytes);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    if (!folder.startsWith(QLatin1Char('/'))) {
        error = QStringLiteral("the announced folder \"%1\" is not an absolute path").arg(folder);
        return false;
    }
    const QString base = CodePage::FromSystem(baseBytes);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..") ||
        base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\'))) {
        error = QStringLiteral("the announced file name \"%1\" is not a plain name").arg(base);
        return false;
    }
    target.folder = folder == QLatin1String("/") ? QString() : folder;
    target.baseName = base;
    return true;
}

bool RenderFirstPage(const QByteArray& pdf, int dpi, QImage& page, QString& error) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->isLocked()) {
        error = QStringLiteral("the job's document is not a PDF that can be opened");
        return false;
    }
    if (document->numPages() < 1) {
        error = QStringLiteral("the job's PDF has no page");
        return false;
    }
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    const std::unique_ptr<Poppler::Page> first = document->page(0);
    if (!first) {
        error = QStringLiteral("page 1 of the job's PDF cannot be read");
        return false;
    }
    const QImage rendered = first->renderToImage(dpi, dpi);
    if (rendered.isNull()) {
        error = QStringLiteral("page 1 of the job's PDF cannot be rendered at %1 dpi").arg(dpi);
        return false;
    }
    page = rendered.convertToFormat(QImage::Format_RGB888);
    return !page.isNull();
}

bool WriteTiff(const QImage& page, int dpi, const QString& path, QString& error) {
    const QImage rgb = page.format() == QImage::Format_RGB888 ? page : page.convertToFormat(QImage::Format_RGB888);
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX.part";
    const int fd = mkstemps(temp.data(), 5);
    if (fd < 0) {
        error = QStringLiteral("cannot create a file beside %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    fchmod(fd, 0644);
    bool ok = false;
    if (TIFF* tif = TIFFFdOpen(fd, temp.constData(), "w")) {
        const auto width = static_cast<std::uint32_t>(rgb.width());
        const auto height = static_cast<std::uint32_t>(rgb.height());
        ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height) &&
             TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) &&
             TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
             TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
             TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
             TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0)) &&
             TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
             TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpi)) &&
             TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
        for (std::uint32_t row = 0; ok && row < height; ++row) {
            // libtiff does not change the row it is given.
            ok = TIFFWriteScanline(tif, const_cast<uchar*>(rgb.constScanLine(static_cast<int>(row))), row, 0) == 1;
        }
        ok = ok && TIFFFlush(tif) == 1;
        TIFFClose(tif);  // closes fd
    } else {
        close(fd);
    }
    if (ok && rename(temp.constData(), target.constData()) != 0) {
        error = QStringLiteral("cannot put the page in place as %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        unlink(temp.constData());
        return false;
    }
    if (!ok) {
        error = QStringLiteral("cannot write the TIFF for %1").arg(path);
        unlink(temp.constData());
        return false;
    }
    return true;
}

int RunBackend(const std::vector<std::string>& args, std::FILE* log) {
    if (args.size() == 1) {
        // CUPS asks each backend without arguments which devices it offers.
        std::printf("direct %s \"Velmora TIFF driver\" \"Velmora TIFF driver\"\n", kScheme);
        return CUPS_BACKEND_OK;
    }
    if (args.size() != 6 && args.size() != 7) {
        Log(log, QStringLiteral("usage: %1 job-id user title copies options [file]").arg(QLatin1String(kScheme)));
        return CUPS_BACKEND_FAILED;
    }
    const std::string& userName = args[2];
    const passwd* found = getpwnam(userName.c_str());
    if (found == nullptr) {
        Log(log, QStringLiteral("the job's user %1 is not known here; nothing written").arg(QString::fromLocal8Bit(userName.c_str())));
        return CUPS_BACKEND_FAILED;
    }
    const passwd user = *found;

    // The user's own block says where the page goes; without one (or with a
    // block that another user holds) the job writes nothing.
    tscommem::BlockContents block;
    if (!tscommem::ReadCommonMemory(user.pw_uid, block)) {
        Log(log, QStringLiteral("user %1 has announced no output file; nothing written")
                     .arg(QString::fromLocal8Bit(userName.c_str())));
        return CUPS_BACKEND_FAILED;
    }
    Target target;
    QString error;
    if (!TargetFromBlock(QByteArray::fromStdString(block.folder), QByteArray::fromStdString(block.baseName), target, error)) {
        Log(log, error + QStringLiteral("; nothing written"));
        return CUPS_BACKEND_FAILED;
    }

    QByteArray document;
    int fd = 0;
    if (args.size() == 7) {
        fd = open(args[6].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Log(log, QStringLiteral("cannot open the job's document: ") + QString::fromLocal8Bit(std::strerror(errno)));
            return CUPS_BACKEND_FAILED;
        }
    }
    const bool read = ReadAll(fd, document, error);
    if (fd != 0) close(fd);
    if (!read) {
        Log(log, error);
        return CUPS_BACKEND_FAILED;
    }

    if (!BecomeUser(user, error)) {
        Log(log, error + QStringLiteral("; nothing written"));
        return CUPS_BACKEND_FAILED;
    }
    QImage page;
    if (!RenderFirstPage(document, kDriverDpi, page, error) || !WriteTiff(page, kDriverDpi, target.FilePath(), error)) {
        Log(log, error);
        return CUPS_BACKEND_FAILED;
    }
    std::fprintf(log, "INFO: page 1 written to %s\n", QFile::encodeName(target.FilePath()).constData());
    return CUPS_BACKEND_OK;
}

}  // namespace tiffdriver
