/*
 * Covers the writer of the XML print job file and the queries about what is installed. The writer
 * tests compare raw bytes, because encoding, line ends and quoting are part of the format. The
 * query tests fill the registry text or the printer list of a TestContext and read an
 * out-parameter. A query takes missing data as an ordinary answer and returns true, whereas the
 * writer returns false and records a message when it cannot write its file.
 */
#include "common/PrintJob.h"

#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(WriteTempXMLFile, WritesTheTwelveLinesExactly) {
    TestContext t;
    const QString path = t.Path("TempToDll.xml");
    ASSERT_TRUE(WriteTempXMLFile(t.ctx, path, "A001", "C:\\img\\a.tif"));
    // The layout name is passed before the image path but stands after it in the file. The writer
    // itself puts the quotation marks around the path, and the last line also ends in CR LF.
    EXPECT_EQ(t.ReadBytes("TempToDll.xml"),
              QByteArray("<?xml version=\"1.0\" encoding=\"shift-jis\"?>\r\n"
                         "<Plot>\r\n"
                         "<DrawingList>\r\n"
                         "<Drawing>\r\n"
                         "<SerialNo>1</SerialNo>\r\n"
                         "<FileName Type=\"0\">\"C:\\img\\a.tif\"</FileName>\r\n"
                         "<Copies>1</Copies>\r\n"
                         "<Layout>A001</Layout>\r\n"
                         "</Drawing>\r\n"
                         "</DrawingList>\r\n"
                         "<PrintJobList Mode=\"1\" />\r\n"
                         "</Plot>\r\n"));
}

TEST(WriteTempXMLFile, EscapesMarkupCharactersAndWritesCodePage932) {
    TestContext t;
    ASSERT_TRUE(WriteTempXMLFile(t.ctx, t.Path("j.xml"), QStringLiteral("見積&<請求>"),
                                 QStringLiteral("/img/\"a\".tif")));
    const QByteArray bytes = t.ReadBytes("j.xml");
    // The expected text is converted to the system code page, matching the shift-jis declaration
    // in the first line. Markup characters of the layout name are escaped, while the Japanese ones
    // are written as plain code page bytes.
    EXPECT_TRUE(bytes.contains(CodePage::ToSystem(QStringLiteral("<Layout>見積&amp;&lt;請求&gt;</Layout>\r\n"))));
    // Quotation marks inside the path become &quot;, while the surrounding pair stays literal.
    EXPECT_TRUE(bytes.contains("<FileName Type=\"0\">\"/img/&quot;a&quot;.tif\"</FileName>\r\n"));
    // The file must not begin with a UTF-8 byte order mark, which would contradict the declared
    // encoding.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
}

TEST(WriteTempXMLFile, ReplacesAnOlderFile) {
    TestContext t;
    // The old content is longer than the new job, so the check of the ending below would fail if
    // the file were overwritten without being cut.
    t.WriteFile("j.xml", QString(5000, u'x'));
    ASSERT_TRUE(WriteTempXMLFile(t.ctx, t.Path("j.xml"), "L", "F"));
    EXPECT_TRUE(t.ReadBytes("j.xml").startsWith("<?xml"));
    EXPECT_TRUE(t.ReadBytes("j.xml").endsWith("</Plot>\r\n"));
}

TEST(WriteTempXMLFile, AReadOnlyJobFileOrAMissingFolderIsAnUnexpectedError) {
    TestContext t;
    const QString ro = t.WriteFile("ro.xml", "old");
    QFile::setPermissions(ro, QFileDevice::ReadOwner);
    EXPECT_FALSE(WriteTempXMLFile(t.ctx, ro, "L", "F"));
    // A refused write leaves the old job as it was.
    EXPECT_EQ(t.ReadBytes("ro.xml"), QByteArray("old"));
    // The writer does not create TEMP; the folder has to exist before the call.
    EXPECT_FALSE(WriteTempXMLFile(t.ctx, t.Path("TEMP/j.xml"), "L", "F"));
    // The two causes give different messages, in the order of the calls.
    EXPECT_EQ(t.messages->Texts(),
              QStringList({QStringLiteral("書き込みできません。 WriteTempXMLFile"),
                           QStringLiteral("パスが見つかりません。 WriteTempXMLFile")}));
}

TEST(InstallationQueries, VersionAndBuildComeFromTheDoubledSeparatorKey) {
    TestContext t;
    t.SetRegistry(
        "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\n"
        "Version=3.2.1\r\n"
        "Build_Number=\"0042\\0\\0\"\r\n");
    QString version = "x";
    QString build = "x";
    ASSERT_TRUE(GetVersion(t.ctx, version));
    ASSERT_TRUE(GetBuild(t.ctx, build));
    EXPECT_EQ(version, "3.2.1");
    EXPECT_EQ(build, "0042");  // cut at its first NUL
}

TEST(InstallationQueries, MissingOrOversizedValuesGiveEmptyTexts) {
    TestContext t;
    QString version = "x";
    ASSERT_TRUE(GetVersion(t.ctx, version));  // no registry file at all
    EXPECT_EQ(version, "");
    // The values sit on either side of the limit: 127 bytes and a NUL fill a buffer of 128
    // exactly, while 128 bytes would need 129. A value that is too long is not shortened but gives
    // an empty text.
    t.SetRegistry(QStringLiteral("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nVersion=%1\r\nBuild_Number=%2\r\n")
                      .arg(QString(128, u'9'), QString(127, u'8')));
    // Reset because the first query already left it empty, which would hide a call that writes
    // nothing.
    version = "x";
    QString build;
    ASSERT_TRUE(GetVersion(t.ctx, version));
    ASSERT_TRUE(GetBuild(t.ctx, build));
    EXPECT_EQ(version, "");  // 128 bytes and the NUL do not fit the buffer
    EXPECT_EQ(build, QString(127, u'8'));
    EXPECT_TRUE(t.messages->calls.empty());
}

// Only the presence of the value counts: the key alone is not enough, while a Version with empty
// text is.
TEST(InstallationQueries, PdfOptionNeedsTheVersionValue) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\n", false},
        {"[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=1.0\r\n", true},
        {"[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=\r\n", true},
    };
    for (const auto& [registry, expected] : cases) {
        // A new context for each case keeps the registry text of one from reaching the next.
        TestContext t;
        t.SetRegistry(registry);
        bool installed = !expected;
        ASSERT_TRUE(CheckPDFOption(t.ctx, installed));
        EXPECT_EQ(installed, expected) << registry;
    }
}

// The driver's printer is found among the printers as the print server
// finds a destination: by its whole name, its ASCII letters in any case;
// letters outside ASCII (and anything else) must be the same.
TEST(InstallationQueries, TheDriverPrinterIsFoundAsTheServerFindsIt) {
    // Longer and shorter names fail in both directions, so neither a prefix nor a part is enough.
    // "Q%41" does not match "QA", so percent sequences are compared as plain characters, though
    // "q%41" still matches "Q%41" by letter case.
    struct Case {
        const char* driver;
        QStringList printers;
        bool expected;
    } cases[] = {
        {"ORVIK Tessaline", {}, false},
        {"ORVIK Tessaline", {"Office", "ORVIK Tessaline"}, true},
        {"ORVIK Tessaline", {"orvik tessaline"}, true},
        {"velmoratiff", {"Office", "VelmoraTiff"}, true},
        {"VELMORATIFF", {"VelmoraTiff"}, true},
        {"ORVIK Tessaline", {"ORVIK Tessaline 2"}, false},
        {"ORVIK Tessaline 2", {"ORVIK Tessaline"}, false},
        {"経理部", {"Office", "経理部"}, true},
        {"経理部", {"経理"}, false},
        {"Qé", {"QÉ"}, false},
        {"Q%41", {"QA"}, false},
        {"q%41", {"Q%41"}, true},
    };
    for (const Case& c : cases) {
        // Adds the driver and printer names to any failure inside this pass of the loop.
        SCOPED_TRACE(std::string(c.driver) + " among " + c.printers.join(u',').toStdString());
        TestContext t;
        // The name to look for comes from the editor settings in the context and not from an
        // argument.
        t.ctx.editor.DriverPrinterName = QString::fromUtf8(c.driver);
        t.printers->printers = c.printers;
        bool installed = !c.expected;
        ASSERT_TRUE(CheckTSL(t.ctx, installed));
        EXPECT_EQ(installed, c.expected);
    }
}

}  // namespace
