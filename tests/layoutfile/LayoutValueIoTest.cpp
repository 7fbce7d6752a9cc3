#include "fakes/TestContext.h"
#include "context/DefProp.h"
#include "layoutfile/FieldKeyValues.h"
#include "layoutfile/LayoutValueIo.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

class LayoutValueIoTest : public ::testing::Test {
   protected:
    TestContext t;
    QString file = t.Path("a.lay");

    bool Write(const QString& key, const QString& value) {
        bool ok = false;
        EXPECT_TRUE(WriteLayoutValue(t.ctx, file, "0", key, value, ok));
        return ok;
    }
    QString Read(const QString& key) {
        QString value = "untouched";
        EXPECT_TRUE(ReadLayoutValue(t.ctx, file, "0", key, value));
        return value;
    }
};

// Values come back whole, whatever their length: 128 full-width characters
// (256 bytes), a path of 600 characters, 40,000 bytes (20,000 full-width
// characters, and 40,000 letters) and 10 MB.
TEST_F(LayoutValueIoTest, LongValuesAreReadWhole) {
    const QString values[] = {
        QString(128, u'あ'), "C:\\" + QString(596, u'p') + ".tif", QString(20000, u'字'),
        QString(40000, u'x'), QString(5000000, u'字'),
    };
    for (size_t i = 0; i < std::size(values); ++i) {
        const QString key = QString("k%1").arg(i);
        ASSERT_TRUE(Write(key, values[i])) << i;
        EXPECT_EQ(Read(key), values[i]) << i;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// A value the reader could not take back whole is refused, as the file
// refuses a line break: `ok` false and the file as it was.
TEST_F(LayoutValueIoTest, ValuesThatWouldNotReadBackAreRefused) {
    ASSERT_TRUE(Write("keep", "1"));
    const QByteArray before = t.ReadBytes("a.lay");
    for (const QString& value : {QString("a\r\nb"), QString("a\nb"), QString("a\rb"),
                                 QString::fromUtf16(u"Caf\u00e9"), QString::fromUtf16(u"\U0001F600")}) {
        EXPECT_FALSE(Write("bad", value)) << value.left(8).toStdString();
    }
    EXPECT_EQ(t.ReadBytes("a.lay"), before);
    EXPECT_FALSE(t.ReadBytes("a.lay").contains('?'));
    EXPECT_EQ(Read("bad"), "");
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(LayoutValueIoTest, NameListsInFileOrder) {
    t.WriteFile("a.lay", "[config]\r\nb=1\r\na=2\r\n[0]\r\n[Print]\r\nx=\r\n");
    QStringList names;
    ASSERT_TRUE(ReadSectionNames(t.ctx, file, names));
    EXPECT_EQ(names, QStringList({"config", "0", "Print"}));
    ASSERT_TRUE(ReadKeyNames(t.ctx, file, "config", names));
    EXPECT_EQ(names, QStringList({"b", "a"}));
    ASSERT_TRUE(ReadKeyNames(t.ctx, file, "0", names));
    EXPECT_TRUE(names.isEmpty());
    ASSERT_TRUE(ReadKeyNames(t.ctx, t.Path("missing.lay"), "config", names));
    EXPECT_TRUE(names.isEmpty());
}

// A field section stops at the first key the file refuses: `ok` false, the
// keys after it missing, every line of the file intact.
TEST_F(LayoutValueIoTest, AFieldSectionStopsAtARefusedValue) {
    DefProp f;
    f.FieldKind = FieldKindCode::String;
    f.DispString = "一行目\r\n二行目";
    bool ok = true;
    WriteFieldSection(t.ctx, file, "0", f, ok);
    EXPECT_FALSE(ok);
    QStringList keys;
    ASSERT_TRUE(ReadKeyNames(t.ctx, file, "0", keys));
    EXPECT_EQ(keys.size(), 20);  // the ten common keys and "フォント種類" .. "優先サイズ"
    EXPECT_EQ(keys.back(), "優先サイズ");
    EXPECT_FALSE(CodePage::FromSystem(t.ReadBytes("a.lay")).contains("二行目"));

    f.DispString = "一行";
    WriteFieldSection(t.ctx, file, "0", f, ok);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(ReadKeyNames(t.ctx, file, "0", keys));
    EXPECT_EQ(keys.size(), 26);
}

}  // namespace
