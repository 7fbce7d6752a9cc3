#include "LayoutPage.h"

#include "CompImagePaths.h"

#include "common/ErrorConvention.h"
#include "common/FieldGeometry.h"
#include "common/CoordinateConversion.h"
#include "common/IniHelpers.h"
#include "context/DefProp.h"
#include "context/EditorContext.h"
#include "editor/PdfConversion.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldRecord.h"
#include "fields/FieldTable.h"
#include "layoutfile/FieldSectionReader.h"
#include "layoutfile/LayoutConfig.h"
#include "layoutfile/LayoutWriter.h"
#include "platform/controls/widgets/DisplayedPicture.h"
#include "platform/controls/widgets/FieldPainter.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CodePage.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileStamp.h"
#include "platform/system/LinuxUserNameSource.h"
#include "platform/system/PdfDocuments.h"
#include "platform/system/QtTextMeasurer.h"
#include "platform/system/ResolvedFonts.h"
#include "platform/system/RegistryStore.h"
#include "platform/system/RenderedPdfDocuments.h"
#include "platform/system/SystemClock.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>

#include <dlfcn.h>

#include <cmath>
#include <deque>
#include <mutex>

namespace LayoutPage {

// The editor's readers show no numbered message inside an engine: the
// engine tells the user what failed itself (ReportFailure). Outside the
// anonymous namespace: Page::State holds one.
class QuietMessages final : public MessageLibrary {
public:
    std::int32_t PublicShowMessage(std::int32_t number, const char*, const char* text, std::int32_t) override {
        last = number;
        lastText = text == nullptr ? QString() : CodePage::FromSystem(QByteArray(text));
        return 1;
    }
    std::int32_t last = 0;
    QString lastText;
};

namespace {

// The number of the readers' message that refuses a base image; its text
// is the reason.
constexpr std::int32_t kUnusableImage = 1206;

class QuietBoxes final : public MessageBoxes {
public:
    void ShowExclamation(const QString&, const QString&) override {}
    void ShowError(const QString&, const QString&) override {}
};

// The stored forms of paths, for the installation's work folder.
class WorkFolderPaths final : public CompImageLibrary {
public:
    explicit WorkFolderPaths(QString workFolder) : workFolder_(std::move(workFolder)) {}
    std::int32_t LxGetRelPath(const char* path, std::int32_t length, char* buffer) override {
        const QString stored = CompImagePaths::Relative(workFolder_, CodePage::FromSystem(QByteArray(path)));
        return CompImagePaths::Fill(CodePage::ToSystem(stored), length, buffer) ? 1 : 0;
    }
    std::int32_t LxGetAbsPath(const char* path, std::int32_t length, char* buffer) override {
        bool ok = true;
        const QString absolute =
            CompImagePaths::Absolute(workFolder_, CodePage::FromSystem(QByteArray(path)), ok);
        return ok && CompImagePaths::Fill(CodePage::ToSystem(absolute), length, buffer) ? 1 : 0;
    }
    std::int32_t LxConvertPath(const char* path, std::int32_t length, char* buffer) override {
        const QString converted = CompImagePaths::Converted(CodePage::FromSystem(QByteArray(path)));
        return CompImagePaths::Fill(CodePage::ToSystem(converted), length, buffer) ? 0 : -1;
    }
    std::int32_t LxGetPaperSize(std::int32_t, std::int32_t, std::int32_t, char*, std::int32_t*, std::int32_t,
                                std::int32_t) override {
        return -1;
    }
    std::int32_t LxPutThumbnail(const char*, const char*, const char*) override { return -1; }
    std::int32_t LxCheckAcrobatExec(std::int32_t) override { return 0; }
    std::int32_t LxGetAcrobatVersion(char*, std::int32_t) override { return 0; }

private:
    QString workFolder_;
};

// The editor's own services, lent to a page made from what it holds.
class LentMeasurer final : public TextMeasurer {
public:
    explicit LentMeasurer(TextMeasurer& measurer) : measurer_(measurer) {}
    TextExtent Measure(const MeasuringFont& font, const QByteArray& systemText) override {
        return measurer_.Measure(font, systemText);
    }
    bool ExtentGrowsWithSize() const override { return measurer_.ExtentGrowsWithSize(); }
    std::optional<std::int32_t> KnownFit(const FitQuestion& question) const override {
        return measurer_.KnownFit(question);
    }
    void KeepFit(const FitQuestion& question, std::int32_t firstReaching) override {
        measurer_.KeepFit(question, firstReaching);
    }

private:
    TextMeasurer& measurer_;
};

class LentClock final : public Clock {
public:
    explicit LentClock(Clock& clock) : clock_(clock) {}
    QDateTime Now() override { return clock_.Now(); }

private:
    Clock& clock_;
};

class LentUserName final : public UserNameSource {
public:
    explicit LentUserName(UserNameSource& source) : source_(source) {}
    std::optional<QString> UserName() override { return source_.UserName(); }

private:
    UserNameSource& source_;
};

QString WorkFolderOf(const RegistryStore& registry) {
    const auto value = registry.QueryValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\ORVIK\\PelmaSolution\\Velmora"),
                                           QStringLiteral("DataPath"));
    if (!value) return QString();
    const qsizetype nul = value->indexOf('\0');
    return CodePage::FromSystem(nul < 0 ? *value : value->left(nul)).trimmed();
}

QString XmlText(QString text) {
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// The folder this code was loaded from: the engine library's, or the
// program's where it is linked in. The PDF renderer module lies beside it.
QString OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&OwnFolder), &info) != 0 && info.dli_fname != nullptr) {
        const QFileInfo file(QFile::decodeName(info.dli_fname));
        if (file.isAbsolute()) return file.absolutePath();
    }
    return QCoreApplication::applicationDirPath();
}

// The first page of the PDF `path` as the editor makes a base image of it,
// through the renderer module, which is loaded only now: a page over an
// image file never maps poppler. Nothing when the file is no PDF that can
// be read, or the page or the module cannot be had; a page refused by its
// size says why in `refusal`.
std::optional<LoadedImage> PdfPage(const QString& path, QString& refusal) {
    try {
        DynamicPdfDocuments documents(OwnFolder());
        const std::unique_ptr<PdfDocument> document = documents.Open(path);
        const std::optional<PdfPageSize> size = document ? document->FirstPageSize() : std::nullopt;
        if (!size) return std::nullopt;
        return RenderPdfBaseImage(*document, *size, refusal);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

// What failed, in the words the user is told.
QString Wording(Failure failure) {
    switch (failure) {
        case Failure::None: return QString();
        case Failure::JobFile: return QStringLiteral("印刷ジョブのファイルを読み込めません。");
        case Failure::Layout: return QStringLiteral("レイアウトファイルを読み込めません。");
        case Failure::BaseImage: return QStringLiteral("ベース画像を読み込めません。");
        case Failure::Fields: return QStringLiteral("レイアウトのフィールドを配置できません。");
        case Failure::Printer: return QStringLiteral("プリンターに印刷できません。");
        case Failure::Display: return QStringLiteral("プレビューを表示する画面がありません。");
    }
    return QString();
}

// The zoom at which the fields are laid out for `dpi`, and what is left to
// scale: the elements lay out at 96 pixels per inch times zoom / 100.
std::int16_t ZoomFor(double dpi) {
    return static_cast<std::int16_t>(std::clamp(std::lround(dpi * 100.0 / 96.0), 1L, 32767L));
}

// The pixels a page of `sizeMm` covers when drawn at `dpi` from the origin.
QRectF PageRect(const QSizeF& sizeMm, double dpi) {
    return QRectF(0, 0, sizeMm.width() / 25.4 * dpi, sizeMm.height() / 25.4 * dpi);
}

// Base images read small (a saved layout's thumbnail, made at every save):
// the last few, per file and size, so that saving again over the same page
// does not decode the whole scan again. Only small pictures are kept.
class SmallPictures {
public:
    static constexpr int kMaxPixels = 512 * 512;
    static constexpr std::size_t kKept = 4;

    // The picture of `path` reduced to `size` (each pixel the average of the
    // scan's pixels it covers); null when the file cannot be decoded.
    static QImage Get(const QString& path, QSize size) {
        // A file written anew, replaced or touched no longer matches.
        const FileStamp stamp = StampOfFile(path);
        const bool keep = stamp.exists && static_cast<qint64>(size.width()) * size.height() <= kMaxPixels;
        if (keep) {
            const std::lock_guard lock(mutex_);
            for (const Entry& e : entries_) {
                if (e.path == path && e.stamp == stamp && e.picture.size() == size) return e.picture;
            }
        }
        const QImage picture = Read(path, size);
        if (keep && !picture.isNull()) {
            const std::lock_guard lock(mutex_);
            entries_.push_front(Entry{path, stamp, picture});
            if (entries_.size() > kKept) entries_.pop_back();
        }
        return picture;
    }

private:
    struct Entry {
        QString path;
        FileStamp stamp;
        QImage picture;
    };

    static QImage Read(const QString& path, QSize size) {
        QImageReader reader(path);
        // A decoder that can reduce while it decodes (JPEG) never makes the
        // whole scan; the others decode it and it is averaged down.
        if (reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(size);
        const QImage decoded = reader.read();
        if (decoded.isNull()) return {};
        return decoded.size() == size ? decoded : ScalePicture(decoded, size, true);
    }

    static inline std::mutex mutex_;
    static inline std::deque<Entry> entries_;
};

}  // namespace

namespace {
bool LayOut(Page::State& s, std::int16_t zoom);
}  // namespace

std::optional<Job> ReadJob(const QString& jobFile) {
    QFile file(jobFile);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = CodePage::FromSystem(file.readAll());
    static const QRegularExpression layout(QStringLiteral("<Layout>(.*?)</Layout>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression image(QStringLiteral("<FileName[^>]*>(.*?)</FileName>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto l = layout.match(text);
    if (!l.hasMatch()) return std::nullopt;
    Job job;
    job.layoutName = XmlText(l.captured(1).trimmed());
    if (const auto i = image.match(text); i.hasMatch()) {
        QString path = XmlText(i.captured(1).trimmed());
        if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) path = path.mid(1, path.size() - 2);
        job.imagePath = path;
    }
    if (job.layoutName.isEmpty()) return std::nullopt;
    return job;
}

struct Page::State {
    EditorContext ctx;
    QuietMessages* messages = nullptr;
    QString layoutFile;
    // What of the layout's field sections the page leaves out, in words.
    QString leftOut;
    QString imagePath;
    QImage base;     // decoded when first needed at full size
    QImage reduced;  // the base image at the size it was last drawn, when smaller
    double dpi = 0;
    QSizeF sizeMm;
    std::int16_t zoom = 100;
    bool laidOut = false;
    // Where the reader put the fields (mm from the top-left corner).
    std::vector<FieldShowPos> positions;
    // The fields in z-order, with their pictures.
    std::vector<std::int16_t> fields;
    QHash<QString, QImage> pictures;
    // The fonts the fields are drawn in, held for every paint of the page:
    // the page's own, or those of the one who made it (FromEditor).
    ResolvedFonts ownFonts;
    ResolvedFonts* fonts = &ownFonts;
};

namespace {

// Lays every field out at `zoom` (once per zoom); the first layout also
// settles the fields' z-order.
bool LayOut(Page::State& s, std::int16_t zoom) {
    if (s.laidOut && s.zoom == zoom) return true;
    for (const FieldShowPos& p : s.positions) s.ctx.frmMain.LayoutField[p.index].Zoom = zoom;
    std::vector<FieldShowPos> positions = s.positions;
    const bool first = !s.laidOut;
    // A field that cannot be shown fails the page, as an error of showing:
    // a page is never put out short of a field.
    std::vector<std::int16_t> refused;
    if (!positions.empty() && !ShowField(s.ctx, positions, first, false, refused)) return false;
    if (!refused.empty()) {
        ReportUnexpected(s.ctx, MainWindowHandle(s.ctx), QStringLiteral("表示できないフィールドを削除しました。"),
                         "ShowField");
        return false;
    }
    s.laidOut = true;
    s.zoom = zoom;
    if (first && !s.positions.empty()) {
        std::int16_t shown = 0;
        if (!GetTrgField(s.ctx, false, s.fields, shown, true)) return false;
    }
    return true;
}

}  // namespace

namespace {

// The page's size and the base image's facts from the picture's header, as
// a layout's reader takes them.
void TakeImageFacts(Page::State& s, const ImageFileInfo& info, const QString& imagePath) {
    BaseImageFacts& facts = s.ctx.editor.baseImage;
    facts.BaseImageDpi = static_cast<std::int16_t>(info.XRes);
    facts.BaseImageBpp = info.Bits;
    facts.BaseImageWidthPx = info.Width;
    facts.BaseImageHeightPx = info.Height;
    facts.DotsPerMm = info.XRes / 25.4;
    facts.BaseImageWidthMm = static_cast<std::int32_t>(std::floor(info.Width / facts.DotsPerMm + 0.5));
    facts.BaseImageHeightMm = static_cast<std::int32_t>(std::floor(info.Height / facts.DotsPerMm + 0.5));
    s.dpi = info.XRes;
    s.sizeMm = QSizeF(info.Width * 25.4 / info.XRes, info.Height * 25.4 / (info.YRes > 0 ? info.YRes : info.XRes));
    s.imagePath = imagePath;
}

// The picture's size for a page of `mm` drawn `longestSidePx` small on its
// longest side; empty for a page drawn at the output's resolution.
QSize SmallSize(const QSizeF& mm, int longestSidePx) {
    const double longest = std::max(mm.width(), mm.height());
    if (longestSidePx <= 0 || longest <= 0) return QSize();
    return PageRect(mm, longestSidePx * 25.4 / longest).toAlignedRect().size();
}

// Whether the page is drawn from a picture of that small size rather than
// from its whole picture.
bool DrawnSmall(const QSize& small, const ImageFileInfo& info) {
    return !small.isEmpty() && small.width() < info.Width && small.height() < info.Height;
}

// Takes the placed fields (`positions`, in the page's slots) for drawing:
// the date and the user's name as they are when printed, the stamps' date
// rows, the pictures of the image fields. False when a stamp's date cannot
// be had.
bool TakeFields(Page::State& s, const std::vector<FieldShowPos>& positions) {
    EditorContext& ctx = s.ctx;
    PlaceholderTexts placeholders(ctx);
    for (const FieldShowPos& p : positions) {
        LayoutFieldModel& e = ctx.frmMain.LayoutField[p.index];
        if (e.FieldKind == FieldKindCode::String) {
            // The date and the user's name as they are when printed.
            try {
                e.DispString = StringFieldText(e, placeholders);
            } catch (...) {
                // Without a user name the field keeps its stored text.
            }
        }
        if (e.FieldKind == FieldKindCode::Stamp) {
            // Rows that name the system date print today's date, as in
            // the copy the editor hands over; a layout given by another
            // program still holds the name there.
            try {
                SetStampSysDate(ctx, e.StampDateType, e.TopFieldName, e.TopString);
                SetStampSysDate(ctx, e.StampDateType, e.CenterFieldName, e.CenterString);
                SetStampSysDate(ctx, e.StampDateType, e.BottomFieldName, e.BottomString);
            } catch (...) {
                return false;
            }
        }
        if (e.FieldKind == FieldKindCode::Image && !s.pictures.contains(e.DispImage)) {
            s.pictures.insert(e.DispImage, QImage(e.DispImage));
        }
    }
    // Laid out when the resolution of the drawing is known (Prepare): a
    // layout costs as much as the reading.
    s.positions = positions;
    return true;
}

// A page's state whose messages are noted, never shown: a page is drawn for
// a program that says itself what went wrong.
std::unique_ptr<Page::State> QuietState() {
    auto state = std::make_unique<Page::State>();
    auto messages = std::make_unique<QuietMessages>();
    state->messages = messages.get();
    state->ctx.services.messageLibrary = std::move(messages);
    state->ctx.services.messageBoxes = std::make_unique<QuietBoxes>();
    return state;
}

// Reads the field sections `sections` of the layout file `layout` into the
// page's fields, as the open flow reads them.
bool ReadFields(Page::State& s, const QString& layout, const std::vector<std::int16_t>& sections) {
    if (sections.empty()) return true;
    std::vector<FieldShowPos> positions;
    std::vector<std::int16_t> groups;
    std::int16_t count = 0;
    if (!SetLoadField(s.ctx, layout, sections, positions, count, groups)) return false;
    positions.resize(static_cast<size_t>(count));
    return TakeFields(s, positions);
}

}  // namespace

Page::Page(std::unique_ptr<State> state) : state_(std::move(state)) {}
Page::~Page() = default;

QSizeF Page::SizeMm() const { return state_->sizeMm; }

bool Page::Prepare(double dpi) { return LayOut(*state_, ZoomFor(dpi)); }
double Page::ImageDpi() const { return state_->dpi; }
QString Page::LayoutFile() const { return state_->layoutFile; }
QString Page::LeftOut() const { return state_->leftOut; }

QString Describe(const Problem& problem) {
    QString what = Wording(problem.failure);
    QString detail = problem.detail;
    if (detail.isEmpty() && !problem.file.isEmpty() && !QFileInfo::exists(problem.file)) {
        detail = QStringLiteral("ファイルが見つかりません。");
    }
    for (const QString& line : {problem.file, detail}) {
        if (!line.isEmpty()) what += u'\n' + line;
    }
    return what;
}

std::unique_ptr<Page> Load(const QString& jobFile, const QString& folder, Problem& problem, int longestSidePx) {
    problem = Problem{Failure::JobFile, jobFile};
    const std::optional<Job> job = ReadJob(jobFile);
    if (!job) return nullptr;

    std::unique_ptr<Page::State> state = QuietState();
    EditorContext& ctx = state->ctx;
    ctx.services.registry = std::make_unique<RegistryStore>(RegistryStore::DefaultFile());
    ctx.frmMain.WorkFolderName = WorkFolderOf(*ctx.services.registry);
    ctx.services.compImage = std::make_unique<WorkFolderPaths>(ctx.frmMain.WorkFolderName);
    ctx.services.imageCodec = std::make_unique<QtImageCodec>();
    // The page's own measurer: the fonts its fields are fitted in are held
    // for every layout of the page (one per resolution it is drawn at) and
    // go with the page.
    ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
    ctx.services.clock = std::make_unique<SystemClock>();
    ctx.services.userName = std::make_unique<LinuxUserNameSource>();
    ctx.frmMain.ledWorkArea.SetCodec(ctx.services.imageCodec.get());

    QString layout = QDir(folder).filePath(job->layoutName + QStringLiteral(".lay"));
    if (!QFileInfo::exists(layout) && QFileInfo(QDir(folder).filePath(job->layoutName)).isFile()) {
        layout = QDir(folder).filePath(job->layoutName);
    }
    problem = Problem{Failure::Layout, layout};
    if (!QFileInfo(layout).isFile()) return nullptr;
    state->layoutFile = layout;
    std::vector<std::int16_t> sections;
    std::int16_t sectionCount = 0;
    bool ok = false;
    if (!LoadConfig(ctx, layout, job->imagePath, sections, sectionCount, ok) || !ok) {
        // The reader refuses a base image file that cannot be used.
        if (state->messages->last == kUnusableImage) {
            const std::optional<QString> image = CompImage::AbsPath(ctx.services.compImage.get(), job->imagePath);
            problem = Problem{Failure::BaseImage, image.value_or(job->imagePath), state->messages->lastText};
        }
        return nullptr;
    }
    // The fields the reader does not reach: the sections past the number it
    // holds, and those it cannot place by their names. (The page shows no
    // guideline, and the other sections a file repeats draw nothing.)
    LayoutNotLoaded fieldsLeftOut = ctx.layoutFile.NotLoaded;
    fieldsLeftOut.UnreadOtherSections.clear();
    fieldsLeftOut.GuidelinesNotRead = 0;
    state->leftOut = NotLoadedParagraphs(QFileInfo(layout).fileName(), sectionCount, fieldsLeftOut,
                                         ctx.overlays.GuidelineLimit)
                         .join(QStringLiteral("\n\n"));

    // The base image and its facts, from the file itself (a PDF's from its
    // first page as it is rendered).
    const QString imagePath = ctx.editor.baseImage.BaseImagePath;
    problem = Problem{Failure::BaseImage, imagePath};
    std::optional<ImageFileInfo> info;
    if (GetFileExt(imagePath) == u"pdf") {
        const std::optional<LoadedImage> page = PdfPage(imagePath, problem.detail);
        if (!page) return nullptr;
        info = page->info;
        if (const QImage* pixels = QtImageCodec::PixelsOf(*page)) state->base = *pixels;
        if (state->base.isNull()) return nullptr;
    } else {
        info = ctx.services.imageCodec->ReadInfo(imagePath);
    }
    if (!info || info->XRes <= 0) return nullptr;
    TakeImageFacts(*state, *info, imagePath);
    // A page drawn small only needs its picture at that size; any other is
    // decoded whole, as it is drawn at the output's resolution.
    const QSize small = SmallSize(state->sizeMm, longestSidePx);
    // (A PDF's page is rendered whole already.)
    if (state->base.isNull()) {
        if (DrawnSmall(small, *info)) {
            state->reduced = SmallPictures::Get(imagePath, small);
            if (state->reduced.isNull()) return nullptr;
        } else {
            state->base = QImage(imagePath);
            if (state->base.isNull()) return nullptr;
        }
    }

    problem = Problem{Failure::Fields, layout};
    if (!ReadFields(*state, layout, sections)) return nullptr;
    problem = Problem{};
    return std::make_unique<Page>(std::move(state));
}

std::unique_ptr<Page> FromEditor(EditorContext& editor, int longestSidePx, ResolvedFonts& fonts, Problem& problem) {
    problem = Problem{Failure::Layout, editor.layoutFile.CurrentLayoutPath};
    std::unique_ptr<Page::State> state = QuietState();
    EditorContext& ctx = state->ctx;
    if (!editor.services.textMeasurer || !editor.services.clock || !editor.services.userName) return nullptr;
    ctx.services.textMeasurer = std::make_unique<LentMeasurer>(*editor.services.textMeasurer);
    ctx.services.clock = std::make_unique<LentClock>(*editor.services.clock);
    ctx.services.userName = std::make_unique<LentUserName>(*editor.services.userName);
    state->fonts = &fonts;

    // The page as the job file of a save names it (a PDF's converted TIFF),
    // from the picture the work area holds.
    const PdfFacts& pdf = editor.editor.pdf;
    const QString imagePath = pdf.BaseImageIsPdf ? pdf.ConvertedImagePath : editor.editor.baseImage.BaseImagePath;
    problem = Problem{Failure::BaseImage, imagePath};
    const LoadedImage& held = editor.frmMain.ledWorkArea.Image();
    const QImage* pixels = QtImageCodec::PixelsOf(held);
    if (pixels == nullptr || pixels->isNull() || held.info.XRes <= 0) return nullptr;
    ctx.editor.baseImage.BaseImagePath = imagePath;
    TakeImageFacts(*state, held.info, imagePath);
    const QSize small = SmallSize(state->sizeMm, longestSidePx);
    if (!DrawnSmall(small, held.info)) {
        state->base = *pixels;
    } else if (pdf.BaseImageIsPdf || QImageReader(imagePath).supportsOption(QImageIOHandler::ScaledSize)) {
        // The file's own pixels, as its reader reduces them (or the TIFF a
        // PDF's page became, which is not the rendered page the work area
        // holds): read small, kept for the next save.
        state->reduced = SmallPictures::Get(imagePath, small);
    } else {
        state->reduced = ScalePicture(*pixels, small, true);
    }
    if (state->base.isNull() && state->reduced.isNull()) return nullptr;

    // The fields as the layout just saved gives them back, read as any
    // reader of the file reads them (a value's blanks trimmed, the reader's
    // defaults), in the file's order: the picture is the saved layout's,
    // not the one of what the editor holds.
    const QString layout = editor.layoutFile.CurrentLayoutPath;
    problem = Problem{Failure::Fields, layout};
    ctx.frmMain.WorkFolderName = editor.frmMain.WorkFolderName;
    ctx.services.compImage = std::make_unique<WorkFolderPaths>(ctx.frmMain.WorkFolderName);
    std::vector<std::int16_t> sections;
    if (!ListFieldSections(ctx, layout, sections) || !ReadFields(*state, layout, sections)) return nullptr;
    problem = Problem{};
    return std::make_unique<Page>(std::move(state));
}

void Page::Paint(QPainter& painter, double dpi) const {
    State& s = *state_;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF page = PageRect(s.sizeMm, dpi);
    painter.fillRect(page, Qt::white);
    // A 1-bit page drawn smaller than its scan is reduced as the work area
    // shows it: each pixel the share of ink in the scan's pixels it covers,
    // counted straight from the bits (a painter would first make a 32-bit
    // copy of the whole scan, ten times the work of decoding it). A page
    // read small (Load) is drawn from that picture.
    const QSize shown = painter.transform().mapRect(page).toAlignedRect().size();
    if (!s.reduced.isNull() && s.reduced.size() == shown) {
        painter.drawImage(page, s.reduced);
    } else {
        if (s.base.isNull()) s.base = QImage(s.imagePath);
        const bool mono = s.base.format() == QImage::Format_Mono || s.base.format() == QImage::Format_MonoLSB;
        if (mono && shown.width() < s.base.width() && shown.height() < s.base.height()) {
            s.reduced = ScalePicture(s.base, shown, true);
            painter.drawImage(page, s.reduced);
        } else {
            painter.drawImage(page, s.base);
        }
    }

    // The fields are laid out at the zoom nearest to the output's resolution;
    // the rest is a scale of the painter.
    if (!LayOut(s, ZoomFor(dpi))) {
        painter.restore();
        return;
    }
    const double scale = dpi / (96.0 * s.zoom / 100.0);
    for (const std::int16_t n : s.fields) {
        LayoutFieldModel& e = s.ctx.frmMain.LayoutField[n];
        const FieldSlot& slot = s.ctx.fields.FieldTable.at(static_cast<size_t>(n));
        painter.save();
        painter.scale(scale, scale);
        painter.translate(slot.CtlX, slot.CtlY);
        const QImage* picture = nullptr;
        if (e.FieldKind == FieldKindCode::Image) {
            const auto it = s.pictures.constFind(e.DispImage);
            if (it != s.pictures.constEnd() && !it->isNull()) picture = &*it;
        }
        PaintFieldElement(painter, e, picture, *s.fonts);
        painter.restore();
    }
    painter.restore();
}

QImage Page::Render(double dpi) const {
    const QSize size(std::max(1, static_cast<int>(std::lround(state_->sizeMm.width() / 25.4 * dpi))),
                     std::max(1, static_cast<int>(std::lround(state_->sizeMm.height() / 25.4 * dpi))));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, dpi);
    painter.end();
    return image;
}

std::int32_t WriteThumbnail(Page& page, const QString& bitmap, const QString& modeOf) {
    const QSizeF mm = page.SizeMm();
    const double longest = std::max(mm.width(), mm.height());
    if (longest <= 0) return static_cast<std::int32_t>(Failure::BaseImage);
    const double dpi = kThumbnailSide * 25.4 / longest;
    if (!page.Prepare(dpi)) return static_cast<std::int32_t>(Failure::Fields);
    const QImage image = page.Render(dpi);
    // Beside the user's layout: replaced whole through the one temporary
    // file every write of it uses, so that a writer killed before its rename
    // leaves no file of a new name there (the next write replaces the one it
    // left). It shows the layout, so it is readable by no more users than
    // the layout file.
    QBuffer bytes;
    if (!bytes.open(QIODevice::WriteOnly) || !image.save(&bytes, "BMP")) return kThumbnailNotWritten;
    if (!ReplaceFileContents(bitmap, bytes.data(), modeOf)) return kThumbnailNotWritten;
    return 0;
}

std::int32_t EditorThumbnails::Write(EditorContext& ctx, const QString& bitmap, const QString& modeOf) {
    try {
        Problem problem;
        const std::unique_ptr<Page> page = FromEditor(ctx, kThumbnailSide, fonts_, problem);
        if (!page) return static_cast<std::int32_t>(problem.failure);
        return WriteThumbnail(*page, bitmap, modeOf);
    } catch (...) {
        return kThumbnailNotWritten;
    }
}

namespace {
bool madeApplication = false;
}  // namespace

void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "velmora-engine";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    // The engine's process starts here (a launcher's): the process settings
    // a program makes at its start.
    LimitImageReadersToTheLargestPage();
    madeApplication = true;
}

bool MadeApplication() { return madeApplication; }

}  // namespace LayoutPage
