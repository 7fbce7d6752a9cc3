#pragma once

// The file-writing printer driver: a CUPS backend that turns the first page
// of a PDF job into a TIFF file. Where the file goes is not part of the job:
// the job carries the ticket of a shared block (TsComMem), and the block
// names the folder and the base name. The driver writes only for a job whose
// ticket matches a block whose announcing program still runs and bound that
// job to it (its number on the scheduler that runs the driver, and the
// digest of its document), once per block, and as the block's owner; the
// user name a job gives is not used.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace tiffdriver {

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

// Page 1 of `pdf` as 24-bit RGB, at the resolution the editor's own PDF
// route gives a page of its size (ScaleForPdfPage: large sheets at lower
// resolutions), which `dpi` receives. False with `error` set when the PDF
// cannot be read, the page is refused by the rule of every PDF route
// (PdfPageAsBaseImage: no usable size, or too large), or poppler did not
// render the whole page.
bool RenderFirstPage(const QByteArray& pdf, QImage& page, double& dpi, QString& error);

// Writes `page` as an LZW-compressed 24-bit RGB TIFF with its resolution
// (`dpi`, in inches) to `path`, readable by its owner only: through a
// temporary file "<name>.XXXXXX.part" in the same folder, renamed into place,
// so a file at `path` is always whole. Temporary files of `path` that a
// writer left behind when it was killed are removed first.
bool WriteTiff(const QImage& page, double dpi, const QString& path, QString& error);

// The whole backend: `args` as CUPS passes them (program, job id, user,
// title, copies, options, [file]); messages for the scheduler's log go to
// `log`. Returns a CUPS backend exit code. `document` is read from the
// file argument, else from standard input.
int RunBackend(const std::vector<std::string>& args, std::FILE* log);

}  // namespace tiffdriver
