#include "CompImagePaths.h"

#include "common/Errors.h"
#include "platform/system/CodePage.h"
#include "platform/system/CompImageLibrary.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString kWork = QStringLiteral("/srv/velmora/work");

// A path inside the work folder is stored relative to it with "\"; any
// other absolute path as it is; a text that is no path stays as it stands.
// Each stored form reads back as what was stored.
TEST(CompImagePaths, StoredFormsAndTheirWayBack) {
    struct Case {
        const char16_t* path;
        const char16_t* stored;
    } cases[] = {
        {u"/srv/velmora/work/TIFF/請求書.tif", u"TIFF\\請求書.tif"},
        {u"/srv/velmora/work/logo.bmp", u"logo.bmp"},
        // Without an extension: marked as a path, unlike the placeholder.
        {u"/srv/velmora/work/README", u".\\README"},
        {u"/srv/velmora/work/IMAGE/社印", u"IMAGE\\社印"},
        {u"/srv/velmora/work/a/./b/../c.tif", u"a\\c.tif"},
        {u"/srv/velmora/workshop/x.tif", u"/srv/velmora/workshop/x.tif"},  // no prefix match
        {u"/srv/velmora/work", u"/srv/velmora/work"},
        {u"/data/画像/社印.bmp", u"/data/画像/社印.bmp"},
        {u"画像項目", u"画像項目"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf16(c.path);
        const QString stored = CompImagePaths::Relative(kWork, path);
        EXPECT_EQ(stored, QString::fromUtf16(c.stored)) << path.toStdString();
        bool ok = false;
        EXPECT_EQ(CompImagePaths::Absolute(kWork, stored, ok), QDir::cleanPath(path));
        EXPECT_TRUE(ok);
    }
}

TEST(CompImagePaths, ReadingAcceptsBothSeparators) {
    bool ok = false;
    EXPECT_EQ(CompImagePaths::Absolute(kWork, "TIFF/請求書.tif", ok), kWork + "/TIFF/請求書.tif");
    EXPECT_EQ(CompImagePaths::Absolute(kWork, "TIFF\\請求書.tif", ok), kWork + "/TIFF/請求書.tif");
    EXPECT_EQ(CompImagePaths::Absolute(kWork, "..\\TIFF\\a.tif", ok), "/srv/velmora/TIFF/a.tif");
    EXPECT_EQ(CompImagePaths::Absolute(kWork, "\\data\\a.tif", ok), "/data/a.tif");
    EXPECT_EQ(CompImagePaths::Absolute(kWork, "", ok), "");
    EXPECT_TRUE(ok);
    // A relative form cannot be resolved without a work folder.
    EXPECT_EQ(CompImagePaths::Absolute("", "TIFF\\a.tif", ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(CompImagePaths::Absolute("", "/data/a.tif", ok), "/data/a.tif");
    EXPECT_TRUE(ok);
    EXPECT_EQ(CompImagePaths::Converted("C:\\lay\\a.lay"), "C:/lay/a.lay");
}

// Reading is the inverse of storing: a relative text with neither a
// separator nor an extension is no path (the placeholder of an image field
// without picture) and stays as it stands, with or without a work folder;
// every other relative form is taken from the work folder.
TEST(CompImagePaths, ATextThatNamesNoFileStaysAsItStands) {
    struct Case {
        const char16_t* stored;
        const char16_t* work;  // the resolved form with the work folder
        const char16_t* none;  // ... and without one (nullptr: not resolved)
    } cases[] = {
        {u"画像項目", u"画像項目", u"画像項目"},
        {u"logo", u"logo", u"logo"},
        {u"logo.bmp", u"/srv/velmora/work/logo.bmp", nullptr},
        {u".\\README", u"/srv/velmora/work/README", nullptr},
        {u"IMAGE\\社印", u"/srv/velmora/work/IMAGE/社印", nullptr},
        {u"IMAGE/社印", u"/srv/velmora/work/IMAGE/社印", nullptr},
        {u"/data/社印", u"/data/社印", u"/data/社印"},
        {u"\\data\\社印", u"/data/社印", u"/data/社印"},
    };
    for (const Case& c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        bool ok = false;
        EXPECT_EQ(CompImagePaths::Absolute(kWork, stored, ok), QString::fromUtf16(c.work))
            << stored.toStdString();
        EXPECT_TRUE(ok);
        const QString resolved = CompImagePaths::Absolute("", stored, ok);
        EXPECT_EQ(ok, c.none != nullptr) << stored.toStdString();
        if (c.none) {
            EXPECT_EQ(resolved, QString::fromUtf16(c.none)) << stored.toStdString();
        }
    }
}

TEST(CompImagePaths, FillNeedsRoomForTheTextAndItsNul) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(CompImagePaths::Fill("abcd", 4, buffer));
    EXPECT_EQ(buffer[0], 'x');
    ASSERT_TRUE(CompImagePaths::Fill("abc", 4, buffer));
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("abc\0", 4));
    ASSERT_TRUE(CompImagePaths::Fill("a", 4, buffer));
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("a\0\0\0", 4));
}

// The library itself, bound by name, with the work folder from the
// registry's "DataPath".
class LxCompImageLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile registry(dir.filePath("registry.ini"));
        ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
        registry.write(CodePage::ToSystem("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" +
                                          work + "\r\n"));
        registry.close();
        saved = qgetenv("VELMORA_REGISTRY");
        qputenv("VELMORA_REGISTRY", QFile::encodeName(registry.fileName()));
    }
    void TearDown() override { qputenv("VELMORA_REGISTRY", saved); }

    std::int32_t Call(std::int32_t (CompImageLibrary::*entry)(const char*, std::int32_t, char*),
                      const QString& in, std::int32_t length, QString& out) {
        std::vector<char> buffer(static_cast<size_t>(length), 'x');
        const std::int32_t result =
            (library.*entry)(CodePage::ToSystem(in).constData(), length, buffer.data());
        out = CodePage::FromSystem(QByteArray(buffer.data(), length).split('\0').first());
        return result;
    }

    QTemporaryDir dir;
    QString work = dir.filePath("作業");
    QByteArray saved;
    DynamicCompImageLibrary library{QStringLiteral(LX_LIBRARY_DIR)};
};

TEST_F(LxCompImageLibrary, StoresAndResolvesAgainstTheInstallationsWorkFolder) {
    QString out;
    EXPECT_EQ(Call(&CompImageLibrary::LxGetRelPath, work + "/TIFF/請求書.tif", 520, out), 1);
    EXPECT_EQ(out, "TIFF\\請求書.tif");
    EXPECT_EQ(Call(&CompImageLibrary::LxGetAbsPath, "TIFF\\請求書.tif", 520, out), 1);
    EXPECT_EQ(out, work + "/TIFF/請求書.tif");
    EXPECT_EQ(Call(&CompImageLibrary::LxGetRelPath, "/opt/社印.bmp", 520, out), 1);
    EXPECT_EQ(out, "/opt/社印.bmp");
    // The placeholder of an image field without picture, both ways.
    EXPECT_EQ(Call(&CompImageLibrary::LxGetRelPath, "画像項目", 520, out), 1);
    EXPECT_EQ(out, "画像項目");
    EXPECT_EQ(Call(&CompImageLibrary::LxGetAbsPath, "画像項目", 520, out), 1);
    EXPECT_EQ(out, "画像項目");
    EXPECT_EQ(Call(&CompImageLibrary::LxConvertPath, "LAY\\a.lay", 256, out), 0);
    EXPECT_EQ(out, "LAY/a.lay");

    // A result that does not fit the buffer is a failure.
    EXPECT_EQ(Call(&CompImageLibrary::LxGetAbsPath, "TIFF\\請求書.tif", 8, out), 0);
    EXPECT_EQ(Call(&CompImageLibrary::LxConvertPath, "LAY\\a.lay", 4, out), -1);
    EXPECT_EQ(library.LxGetRelPath(nullptr, 520, nullptr), 0);

    // The calls the layout files use: any path fits.
    const QString deep = work + "/" + QString(300, u'深') + "/a.tif";
    EXPECT_EQ(CompImage::RelPath(&library, deep), QString(300, u'深') + "\\a.tif");
    EXPECT_EQ(CompImage::AbsPath(&library, QString(300, u'深') + "\\a.tif"), deep);
}

// The registry is read again whenever it changed: written again at once
// after a call, and written again in place long after the last change with
// its modification time put back (same size, same file).
TEST_F(LxCompImageLibrary, AChangedRegistryIsSeenByTheNextCall) {
    const QString registry = dir.filePath("registry.ini");
    const auto name = [&](const char* folder) {
        QFile file(registry);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));  // in place: the same file
        file.write(CodePage::ToSystem("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" +
                                      dir.filePath(QString::fromUtf8(folder)) + "\r\n"));
    };
    const auto resolved = [&] {
        QString out;
        EXPECT_EQ(Call(&CompImageLibrary::LxGetAbsPath, "TIFF\\a.tif", 520, out), 1);
        return out;
    };
    name("作業A");
    EXPECT_EQ(resolved(), dir.filePath("作業A/TIFF/a.tif"));
    name("作業B");
    EXPECT_EQ(resolved(), dir.filePath("作業B/TIFF/a.tif")) << "written again at once";

    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(resolved(), dir.filePath("作業B/TIFF/a.tif"));
    const QByteArray path = QFile::encodeName(registry);
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    name("作業C");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    EXPECT_EQ(resolved(), dir.filePath("作業C/TIFF/a.tif")) << "written again with its old time";
}

TEST_F(LxCompImageLibrary, WithoutAWorkFolderARelativeFormCannotBeResolved) {
    qputenv("VELMORA_REGISTRY", QFile::encodeName(dir.filePath("missing.ini")));
    QString out;
    EXPECT_EQ(Call(&CompImageLibrary::LxGetAbsPath, "TIFF\\a.tif", 520, out), 0);
    EXPECT_EQ(Call(&CompImageLibrary::LxGetAbsPath, "/data/a.tif", 520, out), 1);
    EXPECT_EQ(Call(&CompImageLibrary::LxGetRelPath, "/data/a.tif", 520, out), 1);
    EXPECT_EQ(out, "/data/a.tif");
}

TEST(LxCompImageBinding, NoLibraryServiceIsAnUnexpectedError) {
    EXPECT_THROW(CompImage::AbsPath(nullptr, "a"), RuntimeError);
    EXPECT_THROW(CompImage::RelPath(nullptr, "/a"), RuntimeError);
}

}  // namespace

namespace {

// The sheet of a page by its size in millimetres at a resolution, as a
// scanner gives it (pixels rounded to whole ones).
std::int32_t Pixels(double mm, std::int32_t dpi) {
    return static_cast<std::int32_t>(std::lround(mm * dpi / 25.4));
}

TEST(LxGetPaperSize, NamesTheNearestSheetAtTheImagesResolution) {
    DynamicCompImageLibrary library{QStringLiteral(LX_LIBRARY_DIR)};
    struct Case {
        double w, h;
        std::int32_t dpi;
        const char* name;
    } cases[] = {
        {210, 297, 100, "A4"}, {210, 297, 200, "A4"}, {210, 297, 254, "A4"}, {210, 297, 300, "A4"},
        {210, 297, 400, "A4"}, {297, 210, 200, "A4"},  // landscape
        {297, 420, 200, "A3"}, {148, 210, 300, "A5"}, {841, 1189, 100, "A0"}, {74, 105, 400, "A7"},
        {257, 364, 200, "B4"}, {182, 257, 300, "B5"}, {128, 182, 200, "B6"}, {1030, 1456, 100, "B0"},
        {215.9, 279.4, 200, "Letter"}, {215.9, 355.6, 300, "Legal"}, {279.4, 215.9, 400, "Letter"},
        // A scan a few millimetres off is still the sheet.
        {212, 300, 200, "A4"}, {207, 294, 300, "A4"},
        // Nothing near.
        {100, 100, 200, ""}, {230, 297, 200, ""}, {210, 330, 200, ""}, {2000, 3000, 100, ""},
    };
    for (const Case& c : cases) {
        std::array<char, 128> name{};
        name.fill('x');
        std::int32_t length = -5;
        const std::int32_t result =
            library.LxGetPaperSize(Pixels(c.w, c.dpi), Pixels(c.h, c.dpi), c.dpi, name.data(), &length, -1, -1);
        EXPECT_EQ(result, 0) << c.w << "x" << c.h << " at " << c.dpi;
        EXPECT_EQ(QByteArray(name.data(), length), QByteArray(c.name)) << c.w << "x" << c.h << " at " << c.dpi;
        EXPECT_EQ(name[static_cast<size_t>(length)], '\0');
    }
}

TEST(LxGetPaperSize, ASizeOrResolutionThatIsNoPositiveNumberFails) {
    DynamicCompImageLibrary library{QStringLiteral(LX_LIBRARY_DIR)};
    std::array<char, 128> name{};
    std::int32_t length = 0;
    EXPECT_EQ(library.LxGetPaperSize(1654, 2339, 0, name.data(), &length, -1, -1), -1);
    EXPECT_EQ(library.LxGetPaperSize(0, 2339, 200, name.data(), &length, -1, -1), -1);
    EXPECT_EQ(library.LxGetPaperSize(1654, -1, 200, name.data(), &length, -1, -1), -1);
    EXPECT_EQ(library.LxGetPaperSize(1654, 2339, 200, nullptr, &length, -1, -1), -1);
    EXPECT_EQ(library.LxGetPaperSize(1654, 2339, 200, name.data(), nullptr, -1, -1), -1);
}

}  // namespace
