/*
 * Builds TIFF, JPEG and BMP files in memory, writes each to a scratch folder and checks what
 * ReadImageFileHeader makes of it. A readable header must give size, total bits per pixel and dots
 * per inch, and everything else must give an empty optional. Both tests walk a table whose case
 * name is printed on failure.
 */
#include "fakes/ImageFileBytes.h"
#include "fakes/TestContext.h"
#include "platform/controls/ImageFileHeader.h"

#include <gtest/gtest.h>

namespace imagefileheadertest {
using namespace ImageFileBytes;

namespace {

TEST(ImageFileHeader, SizeDepthAndResolutionComeFromTheHeader) {
    struct Case {
        const char* name;
        QByteArray bytes;
        ImageFileInfo expected;  // Width, Height, Bits, XRes, YRes
    };
    // Resolutions end up as whole dots per inch, whatever unit the file uses. TIFF: 11811/100 per
    // centimetre x 2.54 = 299.9994, so 300, and 4001/20 = 200.05 gives 200. JPEG: 40 x 2.54 =
    // 101.6 gives 102. BMP counts per metre: 3780 x 0.0254 = 96.01 gives 96. Without a usable unit
    // or value the result is 0. Three samples of 8 bits make 24, and a BMP height of -100 is
    // reported as 100.
    const Case cases[] = {
        {"bilevel 200 dpi", Tiff(1654, 2339, 1, 1, TiffResolution{2, 200, 200, 1}), {1654, 2339, 1, 200, 200}},
        {"grey, unit inch by default", Tiff(8, 4, 8, 1, TiffResolution{0, 400, 400, 1}), {8, 4, 8, 400, 400}},
        {"colour, per centimetre", Tiff(8, 4, 8, 3, TiffResolution{3, 11811, 11811, 100}), {8, 4, 24, 300, 300}},
        {"different axes, rounded", Tiff(8, 4, 1, 1, TiffResolution{2, 4001, 1999, 20}), {8, 4, 1, 200, 100}},
        {"no resolution tags", Tiff(8, 4, 1, 1, std::nullopt), {8, 4, 1, 0, 0}},
        {"resolution without a unit", Tiff(8, 4, 1, 1, TiffResolution{1, 300, 300, 1}), {8, 4, 1, 0, 0}},
        {"zero resolution", Tiff(8, 4, 1, 1, TiffResolution{2, 0, 0, 1}), {8, 4, 1, 0, 0}},
        {"pixels not read", Tiff(100000, 100000, 24, 1, TiffResolution{2, 300, 300, 1}, false),
         {100000, 100000, 24, 300, 300}},
        {"jpeg per inch", JpegHeader(640, 480, 3, true, 1, 300, 150), {640, 480, 24, 300, 150}},
        {"grey jpeg per centimetre", JpegHeader(64, 48, 1, true, 2, 40, 40), {64, 48, 8, 102, 102}},
        {"jpeg with an aspect ratio only", JpegHeader(64, 48, 3, true, 0, 1, 1), {64, 48, 24, 0, 0}},
        {"jpeg without JFIF", JpegHeader(64, 48, 3, false, 0, 0, 0), {64, 48, 24, 0, 0}},
        {"bmp 96 dpi", Bmp(150, 100, 8, 3780, 3780), {150, 100, 8, 96, 96}},
        {"bmp top-down", Bmp(150, -100, 24, 5906, 5906), {150, 100, 24, 150, 150}},
        {"bmp without resolution", Bmp(150, 100, 1, 0, 0), {150, 100, 1, 0, 0}},
    };
    TestContext t;
    for (const Case& c : cases) {
        // The name has no extension, so the format has to be told from the bytes.
        const std::optional<ImageFileInfo> info = ReadImageFileHeader(t.WriteBytes("file", c.bytes));
        // Stops here on an empty result, because the lines below dereference it.
        ASSERT_TRUE(info.has_value()) << c.name;
        EXPECT_EQ(info->Width, c.expected.Width) << c.name;
        EXPECT_EQ(info->Height, c.expected.Height) << c.name;
        EXPECT_EQ(info->Bits, c.expected.Bits) << c.name;
        EXPECT_EQ(info->XRes, c.expected.XRes) << c.name;
        EXPECT_EQ(info->YRes, c.expected.YRes) << c.name;
    }
}

TEST(ImageFileHeader, FilesWithoutAReadableHeaderAreRefused) {
    const QByteArray tiff = Tiff(8, 4, 1, 1, TiffResolution{2, 200, 200, 1});
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", "not an image"},
        {"tiff cut inside its directory", tiff.left(20)},
        {"tiff of width 0", Tiff(0, 4, 1, 1, std::nullopt)},
        {"jpeg cut before its frame", JpegHeader(64, 48, 3, true, 1, 300, 300).left(20)},
        {"bmp of an impossible depth", Bmp(10, 10, 3, 0, 0)},
        {"bmp cut short", Bmp(10, 10, 8, 0, 0).left(30)},
        {"png", QByteArray("\x89PNG\r\n\x1A\n", 8)},
    };
    TestContext t;
    for (const auto& c : cases) {
        EXPECT_FALSE(ReadImageFileHeader(t.WriteBytes("file", c.bytes)).has_value()) << c.name;
    }
    // A file that does not exist gives the same empty result, not an exception.
    EXPECT_FALSE(ReadImageFileHeader(t.Path("missing.tif")).has_value());
}

}  // namespace
}  // namespace imagefileheadertest
