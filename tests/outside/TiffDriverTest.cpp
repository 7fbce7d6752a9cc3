// The file-writing printer driver, run by a private CUPS scheduler as the
// backend of a queue of its own: it writes page 1 of a job where the
// submitting user's shared block says, and nothing for anyone else.

#include "CommonMemoryBlock.h"
#include "PrivateCupsServer.h"
#include "TestPdf.h"
#include "TiffDriver.h"
#include "TsComMem.h"

#include <QDir>
#include <QLibrary>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cups/ipp.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstring>
#include <memory>

using velmora::testsupport::PrivateCupsServer;

namespace {

constexpr const char* kQueue = "VelmoraTiff";
constexpr std::int32_t kDriverMessage = 1124;

// What a written TIFF holds.
struct TiffFacts {
    bool opened = false;
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0, unit = 0;
    float xres = 0, yres = 0;
    std::vector<std::uint8_t> rows;  // RGB, row after row
    std::uint8_t Grey(std::uint32_t x, std::uint32_t y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return static_cast<std::uint8_t>((rows[at] + rows[at + 1] + rows[at + 2]) / 3);
    }
};

TiffFacts ReadTiff(const QString& path) {
    TiffFacts f;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (tif == nullptr) return f;
    f.opened = true;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &f.height);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &f.bits);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &f.unit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &f.xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &f.yres);
    if (f.samples == 3 && f.bits == 8) {
        f.rows.resize(static_cast<std::size_t>(f.width) * f.height * 3);
        for (std::uint32_t y = 0; y < f.height; ++y) {
            if (TIFFReadScanline(tif, f.rows.data() + static_cast<std::size_t>(y) * f.width * 3, y, 0) != 1) {
                f.rows.clear();
                break;
            }
        }
    }
    TIFFClose(tif);
    return f;
}

// The calling user's block, released at the end of the test.
class OwnBlock {
public:
    OwnBlock() { created = TSLCreateCommonMemory(&handle) == 0; }
    ~OwnBlock() {
        if (created) TSLFreeCommonMemory(handle);
    }
    bool Announce(const QString& folder, const QByteArray& baseName) {
        return TSLSetCommonMemory(0, kDriverMessage, QFile::encodeName(folder).constData(), baseName.constData()) == 0;
    }
    std::int32_t handle = 0;
    bool created = false;
};

// A block under `uid`'s name that the calling user holds: complete, naming
// `folder`, but not the named user's own.
class ForeignBlock {
public:
    ForeignBlock(uid_t uid, const QString& folder) : name_(tscommem::BlockName(uid)) {
        shm_unlink(name_.c_str());
        const int fd = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return;
        if (ftruncate(fd, sizeof(tscommem::CommonMemoryRecord)) == 0) {
            void* map = mmap(nullptr, sizeof(tscommem::CommonMemoryRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED) {
                auto* r = static_cast<tscommem::CommonMemoryRecord*>(map);
                std::memcpy(r->magic, "TSCMEM1", 8);
                r->ownerUid = uid;
                r->messageNumber = kDriverMessage;
                std::strncpy(r->folder, QFile::encodeName(folder + u'/').constData(), sizeof r->folder - 1);
                std::strncpy(r->baseName, "page", sizeof r->baseName - 1);
                r->complete = 1;
                munmap(map, sizeof(tscommem::CommonMemoryRecord));
                made = true;
            }
        }
        close(fd);
    }
    ~ForeignBlock() { shm_unlink(name_.c_str()); }
    bool made = false;

private:
    std::string name_;
};

class TiffDriverQueue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<PrivateCupsServer>();
        QString error;
        if (!server_->Start(error) ||
            !server_->AddBackendQueue(QString::fromLatin1(kQueue), QStringLiteral(VELMORA_TIFF_BACKEND),
                                      QString::fromLatin1(tiffdriver::kScheme), error)) {
            startError_ = error;
            server_.reset();
        }
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        // A test that needs the real scheduler fails with the reason when it
        // cannot have it.
        ASSERT_TRUE(server_) << "the private CUPS scheduler with the driver's queue did not start: "
                             << startError_.toStdString();
        ASSERT_TRUE(out_.isValid());
        ASSERT_TRUE(velmora::testsupport::WriteFile(pdf_, velmora::testsupport::SquarePdf()));
    }

    // Prints `file` to the driver's queue (as `user` when given) and waits
    // for the job to end; its IPP state.
    int Print(const QString& file, const QString& user = QString()) {
        QString error;
        const auto id = server_->PrintFile(file, error, QString::fromLatin1(kQueue), QStringLiteral("page"), user);
        EXPECT_TRUE(id) << error.toStdString();
        if (!id) return 0;
        const auto result = server_->WaitForJobEnd(*id);
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        return result.state;
    }

    QStringList Written() const { return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden); }

    static inline std::unique_ptr<PrivateCupsServer> server_;
    static inline QString startError_;
    QTemporaryDir out_;
    QTemporaryDir in_;
    QString pdf_ = in_.filePath(QStringLiteral("square.pdf"));
};

TEST_F(TiffDriverQueue, WritesPageOneWhereTheSubmittingUsersBlockSays) {
    OwnBlock block;
    ASSERT_TRUE(block.created);
    ASSERT_TRUE(block.Announce(out_.path() + u'/', "page"));

    EXPECT_EQ(Print(pdf_), IPP_JSTATE_COMPLETED) << server_->LogTail().toStdString();

    // The one file, whole, nothing left beside it.
    EXPECT_EQ(Written(), QStringList{QStringLiteral("page.tif")});
    const QString tiff = out_.filePath(QStringLiteral("page.tif"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(tiff).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid()) << "written as the job's user";
    EXPECT_EQ(st.st_gid, getpwuid(geteuid())->pw_gid) << "with the user's own group";

    const TiffFacts f = ReadTiff(tiff);
    ASSERT_TRUE(f.opened);
    // The 595 x 842 point page at the driver's 200 dpi (1652.8 x 2338.9 pixels,
    // rounded), 24-bit, with its resolution in inches.
    EXPECT_EQ(f.width, 1653u);
    EXPECT_EQ(f.height, 2339u);
    EXPECT_EQ(f.samples, 3);
    EXPECT_EQ(f.bits, 8);
    EXPECT_EQ(f.unit, RESUNIT_INCH);
    EXPECT_FLOAT_EQ(f.xres, 200.0f);
    EXPECT_FLOAT_EQ(f.yres, 200.0f);
    ASSERT_FALSE(f.rows.empty());
    // Page 1 itself, the right way up: the square near the top left is
    // black, the page around it white.
    EXPECT_LT(f.Grey(400, 470), 30);
    EXPECT_GT(f.Grey(400, 1500), 225);
    EXPECT_GT(f.Grey(1000, 470), 225);
}

// A job whose user has not announced a place of their own, or whose
// document cannot be rendered, writes nothing and ends in error; the queue
// stays usable.
struct RefusedJob {
    const char* name;
    bool ownBlock;          // the calling user announces the folder
    bool foreignBlock;      // a block under nobody's name, held by the caller
    const char* user;       // the job's user (empty: the caller)
    bool notAPdf;           // the document is not a PDF
};

class TiffDriverRefusal : public TiffDriverQueue, public ::testing::WithParamInterface<RefusedJob> {};

TEST_P(TiffDriverRefusal, WritesNothingAndAbortsTheJob) {
    const RefusedJob& c = GetParam();
    std::optional<OwnBlock> own;
    if (c.ownBlock) {
        own.emplace();
        ASSERT_TRUE(own->created);
        ASSERT_TRUE(own->Announce(out_.path() + u'/', "page"));
    }
    std::optional<ForeignBlock> foreign;
    if (c.foreignBlock) {
        foreign.emplace(65534, out_.path());
        ASSERT_TRUE(foreign->made);
    }
    QString file = pdf_;
    if (c.notAPdf) {
        file = in_.filePath(QStringLiteral("text.pdf"));
        ASSERT_TRUE(velmora::testsupport::WriteFile(file, "not a PDF at all\n"));
    }

    EXPECT_EQ(Print(file, QString::fromLatin1(c.user)), IPP_JSTATE_ABORTED) << server_->LogTail().toStdString();
    EXPECT_TRUE(Written().isEmpty()) << Written().join(u' ').toStdString();

    // The queue still takes the next job of a user who did announce a place.
    if (!own) {
        own.emplace();
        ASSERT_TRUE(own->created);
    }
    ASSERT_TRUE(own->Announce(out_.path() + u'/', "after"));
    EXPECT_EQ(Print(pdf_), IPP_JSTATE_COMPLETED) << server_->LogTail().toStdString();
    EXPECT_TRUE(QFileInfo::exists(out_.filePath(QStringLiteral("after.tif"))));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, TiffDriverRefusal,
    ::testing::Values(RefusedJob{"NoBlock", false, false, "", false},
                      RefusedJob{"AnotherUsersJob", true, false, "nobody", false},
                      RefusedJob{"BlockHeldByAnotherUser", false, true, "nobody", false},
                      RefusedJob{"NotAPdf", true, false, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The print engine's hand-off to the driver's queue: the queue is the one
// "DrvNameTessaline" of the work folder's "PrintInfo.ini" names; the answer
// is 0 once the scheduler has the job, else the number of the message that
// says why not.
struct HandOffCase {
    const char* name;
    const char* printInfo;  // nullptr: no "PrintInfo.ini"
    bool pdfExists;
    std::int32_t answer;
    bool jobOnQueue;
};

class LxPdfToTiffHandOff : public TiffDriverQueue, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(LxPdfToTiffHandOff, AnswersAsTheQueueTakesTheJob) {
    const HandOffCase& c = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString registry = work.filePath(QStringLiteral("registry.ini"));
    ASSERT_TRUE(velmora::testsupport::WriteFile(
        registry, "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + QFile::encodeName(work.path()) + "\r\n"));
    if (c.printInfo) {
        ASSERT_TRUE(velmora::testsupport::WriteFile(work.filePath(QStringLiteral("PrintInfo.ini")), c.printInfo));
    }
    setenv("VELMORA_REGISTRY", QFile::encodeName(registry).constData(), 1);
    QLibrary engine(QStringLiteral(LX_LIBRARY_DIR "/libLxPrintImage"));
    using Entry = std::int32_t (*)(const char*, const char*);
    const auto lxPdfToTiff = reinterpret_cast<Entry>(engine.resolve("LxPdfToTiff"));
    ASSERT_NE(lxPdfToTiff, nullptr) << engine.errorString().toStdString();

    QString error;
    const QList<int> before = server_->AllJobIds(error);
    const QString file = c.pdfExists ? pdf_ : in_.filePath(QStringLiteral("gone.pdf"));
    EXPECT_EQ(lxPdfToTiff(QFile::encodeName(file).constData(), ""), c.answer);
    unsetenv("VELMORA_REGISTRY");

    const QList<int> after = server_->AllJobIds(error);
    EXPECT_EQ(after.size(), before.size() + (c.jobOnQueue ? 1 : 0));
    if (c.jobOnQueue && after.size() > before.size()) {
        // No block is announced here: the driver ends the job without a page.
        EXPECT_EQ(server_->WaitForJobEnd(after.back()).state, IPP_JSTATE_ABORTED);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, LxPdfToTiffHandOff,
    ::testing::Values(
        HandOffCase{"Submitted", "[Print]\r\nDrvNameTessaline=VelmoraTiff\r\n", true, 0, true},
        HandOffCase{"PdfMissing", "[Print]\r\nDrvNameTessaline=VelmoraTiff\r\n", false, 1219, false},
        HandOffCase{"QueueNotThere", "[Print]\r\nDrvNameTessaline=NoSuchQueue\r\n", true, 5012, false},
        HandOffCase{"NoPrintInfo", nullptr, true, 5012, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a block's texts send the page.
struct TargetCase {
    const char* name;
    QByteArray folder;
    QByteArray base;
    bool ok;
    const char* file;  // the page's path when ok
};

class TiffDriverTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TiffDriverTarget, FollowsTheAnnouncedFolderAndName) {
    const TargetCase& c = GetParam();
    tiffdriver::Target target;
    QString error;
    EXPECT_EQ(tiffdriver::TargetFromBlock(c.folder, c.base, target, error), c.ok) << error.toStdString();
    if (c.ok) EXPECT_EQ(target.FilePath(), QString::fromUtf8(c.file));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, TiffDriverTarget,
    ::testing::Values(
        TargetCase{"SlashEnded", "/work/TEMP/", "dummy", true, "/work/TEMP/dummy.tif"},
        TargetCase{"BackslashEnded", "/work/TEMP\\", "dummy", true, "/work/TEMP/dummy.tif"},
        TargetCase{"BackslashSeparators", "\\work\\TEMP\\", "dummy", true, "/work/TEMP/dummy.tif"},
        TargetCase{"Root", "/", "dummy", true, "/dummy.tif"},
        // "日本" in code page 932.
        TargetCase{"CodePageFolder", "/work/\x93\xfa\x96\x7b/", "dummy", true, "/work/日本/dummy.tif"},
        TargetCase{"RelativeFolder", "work/TEMP/", "dummy", false, ""},
        TargetCase{"EmptyFolder", "", "dummy", false, ""},
        TargetCase{"EmptyName", "/work/", "", false, ""},
        TargetCase{"NameWithSlash", "/work/", "../etc/x", false, ""},
        TargetCase{"NameWithBackslash", "/work/", "..\\x", false, ""},
        TargetCase{"DotDot", "/work/", "..", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
