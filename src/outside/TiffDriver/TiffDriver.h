#pragma once

// The file-writing printer driver: a CUPS backend that turns the first page
// of a PDF job into a TIFF file. Where the file goes is not part of the job:
// the submitting user's shared-memory block (TsComMem) names the folder and
// the base name, so a job writes only where its own user asked, and as that
// user.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace tiffdriver {

// The resolution of the pages the driver writes, in dots per inch.
inline constexpr int kDriverDpi = 200;

// The CUPS scheme (and program name) of the backend.
inline constexpr const char* kScheme = "velmoratiff";

// Where one job's page goes.
struct Target {
    QString folder;    // native, absolute, without a trailing separator
    QString baseName;  // without extension
    QString FilePath() const { return folder + QLatin1Char('/') + baseName + QStringLiteral(".tif"); }
};

// The folder and base name of a block, decoded from code page 932. The
// folder may end in "/" or "\" and may use "\" as separator; it must be
// absolute. The base name must be a plain file name. False with `error`
// set when either is unusable.
bool TargetFromBlock(const QByteArray& folder, const QByteArray& baseName, Target& target,
                     QString& error);

// Page 1 of `pdf` rendered at `dpi`, as 24-bit RGB.
bool RenderFirstPage(const QByteArray& pdf, int dpi, QImage& page, QString& error);

// Writes `page` as an LZW-compressed 24-bit RGB TIFF with its
// resolution (`dpi`, in inches) to `path`: through a temporary file in the
// same folder, renamed into place, so a file at `path` is always whole.
bool WriteTiff(const QImage& page, int dpi, const QString& path, QString& error);

// The whole backend: `args` as CUPS passes them (program, job id, user,
// title, copies, options, [file]); messages for the scheduler's log go to
// `log`. Returns a CUPS backend exit code. `document` is read from the
// file argument, else from standard input.
int RunBackend(const std::vector<std::string>& args, std::FILE* log);

}  // namespace tiffdriver
