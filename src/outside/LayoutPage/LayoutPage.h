#pragma once

#include "context/ThumbnailWriter.h"
#include "platform/system/ResolvedFonts.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QPainter;
struct EditorContext;

// The page of a print job as the engines see it: the job file names a
// layout (beside it in the job's folder) and a base image; the layout is
// read with the editor's own readers and drawn with the field painter.
namespace LayoutPage {

// What a job file names.
struct Job {
    QString layoutName;  // the layout file's name less ".lay"
    QString imagePath;   // the base image (a PDF's converted TIFF)
};

// Reads the job file (code page 932 XML); nothing when it cannot be read or
// names no layout.
std::optional<Job> ReadJob(const QString& jobFile);

// Why a page could not be made.
enum class Failure : std::int32_t {
    None = 0,
    JobFile = 1,     // the job file is missing or unreadable
    Layout = 2,      // the layout file is missing or refused
    BaseImage = 3,   // the base image cannot be read or has no resolution
    Fields = 4,      // a field could not be read or laid out
    Printer = 5,     // no printer, or the printer refused the page
    Display = 6,     // no display to show the preview window on
};

// Why a page could not be made, the file that was concerned (the job file,
// the layout or the base image) and, where the reader gave one, its reason.
struct Problem {
    Failure failure = Failure::None;
    QString file;
    QString detail;
};

// The problem in words for the user: what could not be read or laid out,
// the file, and the reader's reason.
QString Describe(const Problem& problem);

class Page;

// The page of the job `jobFile`, whose layout lies in `folder`: the base
// image and every field read, nothing laid out or drawn yet. A base image
// that is a PDF is its first page, rendered as the editor makes a base image
// of it (RenderPdfBaseImage) by the renderer module beside this code. With
// `longestSidePx` the page is drawn only that small (on its longest side,
// at the resolution that gives it): the base image is then read and kept at
// that size alone, and the last few such pictures are kept per file (its
// identity, size and times) for the next page drawn at the same size.
std::unique_ptr<Page> Load(const QString& jobFile, const QString& folder, Problem& problem,
                           int longestSidePx = 0);

class Page {
public:
    ~Page();
    // The page's size in millimetres (the base image at its resolution).
    QSizeF SizeMm() const;
    // The base image's resolution in dots per inch.
    double ImageDpi() const;
    // The layout file the page was read from.
    QString LayoutFile() const;
    // What of the layout file's fields the page leaves out (the sections
    // past the number the editor holds, and those its reader cannot place
    // by their names), in words for the user; empty when it holds them all.
    QString LeftOut() const;
    // Lays the fields out for drawing at `dpi`; false (Failure::Fields) when
    // a field cannot be laid out. Paint and Render lay out for their own
    // resolution when it differs, so an engine prepares for the resolution
    // it draws at and the fields are laid out once.
    bool Prepare(double dpi);
    // Draws the page (base image, then every field in z-order, stamp dates
    // and the date and user-name fields filled) into `painter`, whose device
    // has `dpi` dots per inch, with the page's top-left corner at the origin.
    void Paint(QPainter& painter, double dpi) const;
    // The page drawn into a picture at `dpi`.
    QImage Render(double dpi) const;

    struct State;
    explicit Page(std::unique_ptr<State> state);

private:
    std::unique_ptr<State> state_;
};

// The page of the layout open in the editor `editor`, as a page read from
// its saved file shows it, drawn only `longestSidePx` small: the base image
// the editor holds, reduced to that size (a page whose decoder reduces while
// it decodes, and a PDF's converted page, are read small from their file,
// as Load does), and copies of the editor's fields as they stand, fitted by
// the editor's text measurer and drawn in `fonts`, which must outlive the
// page. Nothing, with the problem, when the page cannot be made.
std::unique_ptr<Page> FromEditor(EditorContext& editor, int longestSidePx, ResolvedFonts& fonts, Problem& problem);

// The longest side of a thumbnail, in pixels.
inline constexpr int kThumbnailSide = 200;
// What a thumbnail whose bitmap could not be written gives.
inline constexpr std::int32_t kThumbnailNotWritten = 6;

// Draws `page` as a thumbnail, at most kThumbnailSide pixels on its longest
// side, into the bitmap file `bitmap` (replaced whole), which takes the mode
// of `modeOf`. 0 when written; else a Failure, or kThumbnailNotWritten.
std::int32_t WriteThumbnail(Page& page, const QString& bitmap, const QString& modeOf);

// The editor's thumbnails: each drawn from what the editor holds
// (FromEditor), in fonts held from one save to the next.
class EditorThumbnails final : public ThumbnailWriter {
public:
    std::int32_t Write(EditorContext& ctx, const QString& bitmap, const QString& modeOf) override;

private:
    ResolvedFonts fonts_;
};

// Makes sure a Qt application exists for the engines' windows and painting
// (a program that calls an engine may have none).
void EnsureApplication();
// Whether EnsureApplication made the application (its caller had none).
bool MadeApplication();

}  // namespace LayoutPage
