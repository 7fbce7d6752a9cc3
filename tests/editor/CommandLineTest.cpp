#include "editor/CommandLine.h"

#include "fakes/TestContext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct CommandCase {
    const char* name;
    QStringList arguments;
    const char* layout;
    const char* image;
    const char* folder;
};

// Every rule of the switches in argument form: the letters and their case,
// values in the same or the next argument, "/" inside values, blanks,
// repeated and unknown letters, consumed and refused next arguments.
TEST(GetCommand, ReadsTheSwitchesOfTheArgumentVector) {
    const CommandCase cases[] = {
        {"no arguments", {}, "", "", "LAY"},
        {"layout and image, the value's blank removed",
         {"/l", "C:\\Work\\A.lay ", "/t", "C:\\Work\\B.tif"}, "C:/Work/A.lay", "C:/Work/B.tif", "LAY"},
        {"an upper-case letter is no switch", {"/L", "C:\\A.lay", "/T", "b.tif", "/D", "x"}, "", "", "LAY"},
        {"the last occurrence wins", {"/l", "a.lay", "/l", "b.lay"}, "b.lay", "", "LAY"},
        {"the layout folder", {"/d", "Sales"}, "", "", "LAY\\Sales"},
        {"the last folder wins", {"/dSales", "/d", "Kei"}, "", "", "LAY\\Kei"},
        {"no blank after the letter", {"/lC:\\A.lay"}, "C:/A.lay", "", "LAY"},
        {"a path with / in the switch's argument", {"/l/home/u/a.lay"}, "/home/u/a.lay", "", "LAY"},
        {"a path with / as the next argument", {"/l", "/home/u/a.lay"}, "/home/u/a.lay", "", "LAY"},
        {"a value in one argument keeps its /", {"/t C:/lay/x.tif"}, "", "C:/lay/x.tif", "LAY"},
        {"a next argument that is a bare switch is not consumed", {"/l", "/t", "x.tif"}, "", "x.tif", "LAY"},
        {"an empty value before a bare switch", {"/t", "/l", "a.lay"}, "a.lay", "", "LAY"},
        {"a next argument that is a switch with a value is a value", {"/t", "/lx.lay"}, "", "/lx.lay", "LAY"},
        {"a path starting with a switch letter is a value", {"/l", "/tmp/a.lay"}, "/tmp/a.lay", "", "LAY"},
        {"a bare switch of an unknown letter takes nothing", {"/x", "/l/a.lay"}, "/a.lay", "", "LAY"},
        {"an upper-case bare switch takes nothing", {"/L", "/ta.tif"}, "", "a.tif", "LAY"},
        {"a switch at the end has an empty value", {"/t"}, "", "", "LAY"},
        {"an empty folder value", {"/d"}, "", "", "LAY\\"},
        {"blanks around the value and inside it", {"/l   a b.lay  "}, "a b.lay", "", "LAY"},
        {"blanks around the next argument", {"/l", "  spaced.lay "}, "spaced.lay", "", "LAY"},
        {"a rest of blanks is an empty value", {"/l  ", "x.lay"}, "", "", "LAY"},
        {"only U+0020 is a blank", {"/l\tA.lay\t"}, "\tA.lay\t", "", "LAY"},
        {"quotation marks stay in the value", {"/l\"a b.lay\""}, "\"a b.lay\"", "", "LAY"},
        {"other arguments and letters are ignored",
         {"a.lay", "/x", "foo", "-l", "b.lay", "/", "//l", "l.lay"}, "", "", "LAY"},
        {"a consumed argument is not read as a switch", {"/d", "x", "/t", "/l"}, "", "", "LAY\\x"},
        {"the next argument is consumed once", {"/l", "a.lay", "b.lay", "/t", "c.tif"}, "a.lay", "c.tif", "LAY"},
        {"full-width characters", {"/l", "帳票\\Ａ.lay"}, "帳票/Ａ.lay", "", "LAY"},
    };
    for (const CommandCase& c : cases) {
        TestContext t;
        t.ctx.editor.CommandArguments = c.arguments;
        t.ctx.editor.LayoutDataFolder = QStringLiteral("old");
        QString layout = QStringLiteral("x"), image = QStringLiteral("y");
        ASSERT_TRUE(GetCommand(t.ctx, layout, image)) << c.name;
        EXPECT_EQ(layout, QString::fromUtf8(c.layout)) << c.name;
        EXPECT_EQ(image, QString::fromUtf8(c.image)) << c.name;
        EXPECT_EQ(t.ctx.editor.LayoutDataFolder, QString::fromUtf8(c.folder)) << c.name;
        EXPECT_TRUE(t.messages->calls.empty()) << c.name;
    }
}

// Paths under folders whose names begin with a switch letter ("/tmp",
// "/lib", "/data", "/dev", "/dist") name themselves when given as the
// argument after their switch, for each switch; and in the switch's own
// argument as well.
TEST(GetCommand, APathAfterABareSwitchIsItsValue) {
    const char* const folders[] = {"/tmp", "/lib", "/data", "/dev", "/dist", "/l", "/t"};
    for (const char* folder : folders) {
        const QString base = QString::fromLatin1(folder);
        const QString layout = base + "/x.lay", image = base + "/page.tif", sub = base + "/sub";
        const QStringList forms[] = {
            {"/l", layout, "/t", image, "/d", sub},
            {"/d", sub, "/t", image, "/l", layout},
            {"/l" + layout, "/t" + image, "/d" + sub},
        };
        for (const QStringList& arguments : forms) {
            TestContext t;
            t.ctx.editor.CommandArguments = arguments;
            QString readLayout, readImage;
            ASSERT_TRUE(GetCommand(t.ctx, readLayout, readImage)) << arguments.join(u' ').toStdString();
            EXPECT_EQ(readLayout, layout) << arguments.join(u' ').toStdString();
            EXPECT_EQ(readImage, image) << arguments.join(u' ').toStdString();
            EXPECT_EQ(t.ctx.editor.LayoutDataFolder, "LAY\\" + sub) << arguments.join(u' ').toStdString();
        }
    }
}

// Only the last occurrence of a letter is converted, in the order l, t, d.
TEST(GetCommand, ConvertsOnlyTheLastOccurrenceOfEachLetter) {
    TestContext t;
    int calls = 0;
    t.compImage->onCall = [&] { ++calls; };
    t.ctx.editor.CommandArguments = {"/d", "a", "/t", "b.tif", "/l", "c.lay", "/l", "d.lay", "/d", "e"};
    QString layout, image;
    ASSERT_TRUE(GetCommand(t.ctx, layout, image));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(layout, "d.lay");
    EXPECT_EQ(image, "b.tif");
    EXPECT_EQ(t.ctx.editor.LayoutDataFolder, "LAY\\e");
}

// A converter that writes its result the way a C library may: the bytes of
// the path, one NUL, and whatever it likes behind it; or no NUL at all, or
// a failure.
class ScriptedConverter final : public CompImageLibrary {
public:
    std::int32_t LxGetRelPath(const char*, std::int32_t, char*) override { return 0; }
    std::int32_t LxGetAbsPath(const char*, std::int32_t, char*) override { return 0; }
    std::int32_t LxGetPaperSize(std::int32_t, std::int32_t, std::int32_t, char*, std::int32_t*, std::int32_t,
                                std::int32_t) override {
        return 0;
    }
    std::int32_t LxPutThumbnail(const char*, const char*, const char*) override { return 0; }
    std::int32_t LxCheckAcrobatExec(std::int32_t) override { return 0; }
    std::int32_t LxGetAcrobatVersion(char*, std::int32_t) override { return 0; }
    std::int32_t LxConvertPath(const char* path, std::int32_t length, char* buffer) override {
        ++calls;
        const std::string text(path);
        if (text == "fail") return -1;
        if (text == "unended") {
            std::memset(buffer, 'x', static_cast<std::size_t>(length));
            return 0;
        }
        std::strncpy(buffer, path, static_cast<std::size_t>(length));
        if (text == "tail") std::memcpy(buffer, "tl\0behind the end", 18);
        if (text == "blank") std::memcpy(buffer, "bl  \0 x", 8);
        return 0;
    }
    int calls = 0;
};

// Each converted path is cut at its first NUL (with no blanks after it),
// and never takes the tail of an earlier, longer one.
TEST(GetCommand, CutsEachConvertedPathAtItsFirstNul) {
    TestContext t;
    auto converter = std::make_unique<ScriptedConverter>();
    t.ctx.services.compImage = std::move(converter);
    t.ctx.editor.CommandArguments = {"/l", "/home/someone/a/long/path/to/a.lay", "/t", "b.tif", "/d", "tail"};
    QString layout, image;
    ASSERT_TRUE(GetCommand(t.ctx, layout, image));
    EXPECT_EQ(layout, "/home/someone/a/long/path/to/a.lay");
    EXPECT_EQ(image, "b.tif");
    EXPECT_EQ(t.ctx.editor.LayoutDataFolder, "LAY\\tl");

    t.ctx.editor.CommandArguments = {"/l", "blank"};
    ASSERT_TRUE(GetCommand(t.ctx, layout, image));
    EXPECT_EQ(layout, "bl");
}

// A conversion that fails, leaves no NUL or is given a path longer than
// the buffer makes GetCommand false without a message; the later switches
// are not converted.
TEST(GetCommand, AFailedConversionIsFalseWithoutAMessage) {
    struct Case {
        const char* name;
        QStringList arguments;
        int calls;
    };
    const QString tooLong = QString(5000, u'a');
    const Case cases[] = {
        {"the converter fails", {"/l", "fail", "/t", "b.tif"}, 1},
        {"the result has no end", {"/t", "unended", "/d", "x"}, 1},
        {"the folder fails last", {"/l", "a.lay", "/t", "b.tif", "/d", "fail"}, 3},
        {"a path longer than the buffer", {"/l", tooLong, "/t", "b.tif"}, 0},
    };
    for (const Case& c : cases) {
        TestContext t;
        auto converter = std::make_unique<ScriptedConverter>();
        ScriptedConverter* library = converter.get();
        t.ctx.services.compImage = std::move(converter);
        t.ctx.editor.CommandArguments = c.arguments;
        QString layout, image;
        EXPECT_FALSE(GetCommand(t.ctx, layout, image)) << c.name;
        EXPECT_EQ(library->calls, c.calls) << c.name;
        EXPECT_TRUE(t.messages->calls.empty()) << c.name;
    }
}

}  // namespace
