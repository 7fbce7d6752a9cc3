#include "TiffDriver.h"

#include "CommonMemoryBlock.h"
#include "TsComMem.h"
#include "common/PdfPageScale.h"
#include "platform/system/CodePage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <poppler-qt6.h>
#include <tiffio.h>

#include <cups/backend.h>
#include <cups/cups.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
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

// Takes on the block's owner for everything after the document is read:
// the block is read and the page rendered and written with that user's
// rights, groups and primary group only. A backend that is not root can act
// only for its own user.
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


// A writer's temporary file "<target>.XXXXXX.part", created with mode 0600
// and locked for as long as the writer runs: a file of that form without a
// lock was left by a writer that was killed. `temp` receives its name.
int CreateLockedPart(const QByteArray& target, QByteArray& temp) {
    // A cleaner may take a new file between its creation and its lock; it
    // is then gone, and another is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        temp = target + ".XXXXXX.part";
        const int fd = mkostemps(temp.data(), 5, O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat st {};
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Removes the temporary files of `path` that no running writer holds.
void RemoveStaleParts(const QString& path) {
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QStringList parts =
        QDir(target.absolutePath()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : parts) {
        // "<name>.XXXXXX.part" exactly.
        if (!name.startsWith(prefix) || name.size() != prefix.size() + 6 + 5) continue;
        const QByteArray part = QFile::encodeName(target.absolutePath() + QLatin1Char('/') + name);
        const int fd = open(part.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlink(part.constData());
        }
        close(fd);
    }
}

// A job id as CUPS passes it: decimal digits only, above 0, in range.
std::optional<std::int32_t> JobIdFromBackendArgument(const std::string& text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value <= 0 || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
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

bool RenderFirstPage(const QByteArray& pdf, QImage& page, double& dpi, QString& error) {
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
    // The page in whole points, scaled as the editor scales a page of that
    // size, in whole pixels; refused by the editor's own rule.
    const QSizeF points = first->pageSizeF();
    PdfPagePixels sized;
    switch (PdfPageAsBaseImage(points.width(), points.height(), sized)) {
        case PdfPageRefusal::None: break;
        case PdfPageRefusal::NoSize:
            error = QStringLiteral("page 1 of the job's PDF has no usable size");
            return false;
        case PdfPageRefusal::TooLarge:
            error = QStringLiteral("page 1 of the job's PDF (%1 x %2 points) is larger than a base image may be "
                                   "(sides of at most %3 points, at most %4 pixels at the resolution of its size)")
                        .arg(points.width())
                        .arg(points.height())
                        .arg(kLargestPdfPageSide)
                        .arg(kLargestPdfPagePixels);
            return false;
    }
    const qint64 width = sized.width;
    const qint64 height = sized.height;
    dpi = sized.scale.Dpi();
    const QImage rendered = first->renderToImage(dpi, dpi, 0, 0, static_cast<int>(width), static_cast<int>(height));
    // Poppler gives a smaller or empty picture when it cannot draw the page.
    if (rendered.isNull() || rendered.width() != width || rendered.height() != height) {
        error = QStringLiteral("page 1 of the job's PDF could not be rendered whole at %1 dpi (%2 x %3 pixels)")
                    .arg(dpi)
                    .arg(width)
                    .arg(height);
        return false;
    }
    page = rendered.convertToFormat(QImage::Format_RGB888);
    if (page.isNull()) {
        error = QStringLiteral("page 1 of the job's PDF does not fit in memory");
        return false;
    }
    return true;
}

bool WriteTiff(const QImage& page, double dpi, const QString& path, QString& error) {
    const QImage rgb = page.format() == QImage::Format_RGB888 ? page : page.convertToFormat(QImage::Format_RGB888);
    RemoveStaleParts(path);
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp;
    const int fd = CreateLockedPart(target, temp);
    if (fd < 0) {
        error = QStringLiteral("cannot create a file beside %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The lock lives on this second descriptor until the file is in place:
    // libtiff closes the first.
    const int lock = dup(fd);
    bool ok = lock >= 0;
    if (TIFF* tif = ok ? TIFFFdOpen(fd, temp.constData(), "w") : nullptr) {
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
        ok = false;
        close(fd);
    }
    if (ok && rename(temp.constData(), target.constData()) != 0) {
        error = QStringLiteral("cannot put the page in place as %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        ok = false;
    } else if (!ok) {
        error = QStringLiteral("cannot write the TIFF for %1").arg(path);
    }
    if (!ok) unlink(temp.constData());
    if (lock >= 0) close(lock);
    return ok;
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
    // The job's id, as the scheduler gives it: the block must be bound to it.
    const std::optional<std::int32_t> jobId = JobIdFromBackendArgument(args[1]);
    if (!jobId) {
        Log(log, QStringLiteral("the job id \"%1\" is not a number; nothing written").arg(QString::fromStdString(args[1])));
        return CUPS_BACKEND_FAILED;
    }
    // The scheduler that runs the job, as it tells its backends: a job of
    // the same number on another scheduler is another job.
    const char* server = std::getenv("CUPS_SERVER");
    const std::optional<tscommem::Scheduler> scheduler = tscommem::SchedulerAt(server);
    if (!scheduler) {
        Log(log, QStringLiteral("the scheduler names no local socket of its own (CUPS_SERVER \"%1\"); nothing written")
                     .arg(QString::fromLocal8Bit(server != nullptr ? server : "")));
        return CUPS_BACKEND_FAILED;
    }
    // The job's ticket names the block that says where the page goes; the
    // user name the job gives is anyone's to set and is not looked at.
    cups_option_t* options = nullptr;
    const int optionCount = cupsParseOptions(args[5].c_str(), 0, &options);
    const char* ticketText = cupsGetOption(TSL_TICKET_OPTION, optionCount, options);
    const bool hasTicket = ticketText != nullptr;
    tscommem::Ticket ticket;
    const bool readable = hasTicket && tscommem::ParseTicket(ticketText, ticket);
    cupsFreeOptions(optionCount, options);
    if (!hasTicket) {
        Log(log, QStringLiteral("the job carries no ticket of a program that announced an output file; nothing written"));
        return CUPS_BACKEND_FAILED;
    }
    // Anyone can write a ticket, and the job's messages are shown to every
    // local user: a ticket whose block is not found is refused in the same
    // words and with the same end whatever its path names (nothing, a file
    // or folder of anyone's, a link), so that the driver, which runs as root,
    // tells no one what exists where they cannot look.
    const QString noBlock = QString::fromLatin1(tscommem::ClaimResultText(tscommem::ClaimResult::NoBlock)) +
                            QStringLiteral("; nothing written");
    uid_t owner = 0;
    const passwd* found = nullptr;
    if (readable && tscommem::FindBlockOwner(ticket.blockPath, owner) == tscommem::ClaimResult::Claimed) {
        found = getpwuid(owner);
    }
    if (found == nullptr) {
        Log(log, noBlock);
        return CUPS_BACKEND_FAILED;
    }
    const passwd user = *found;

    QByteArray document;
    QString error;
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
    // The block is the job's only when its token matches, its program still
    // runs and bound this very job of this scheduler to it, the document is
    // the one that program sent, and no other job has taken it.
    tscommem::JobIdentity job{*jobId, *scheduler, {}};
    const QByteArray digest = QCryptographicHash::hash(document, QCryptographicHash::Sha256);
    std::memcpy(job.document.data(), digest.constData(), job.document.size());
    tscommem::BlockContents block;
    if (const tscommem::ClaimResult claim = tscommem::ClaimCommonMemory(ticket, owner, job, block);
        claim != tscommem::ClaimResult::Claimed) {
        Log(log, QString::fromLatin1(tscommem::ClaimResultText(claim)) + QStringLiteral("; nothing written"));
        return CUPS_BACKEND_FAILED;
    }
    Target target;
    if (!TargetFromBlock(QByteArray::fromStdString(block.folder), QByteArray::fromStdString(block.baseName), target, error)) {
        Log(log, error + QStringLiteral("; nothing written"));
        return CUPS_BACKEND_FAILED;
    }
    QImage page;
    double dpi = 0;
    if (!RenderFirstPage(document, page, dpi, error) || !WriteTiff(page, dpi, target.FilePath(), error)) {
        Log(log, error + QStringLiteral("; nothing written"));
        return CUPS_BACKEND_FAILED;
    }
    std::fprintf(log, "INFO: page 1 written to %s\n", QFile::encodeName(target.FilePath()).constData());
    return CUPS_BACKEND_OK;
}

}  // namespace tiffdriver
