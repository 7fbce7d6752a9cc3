/*
 * Exercises look-ups in a registry kept as text, with bracketed key paths as section headers and
 * name=value lines below them. Most tests write such a text through a TestContext and then query
 * the store that the context's services hold; one builds a store directly on a path with no file.
 * Together they fix how paths are normalised, how stored text becomes bytes and which value is
 * returned when sections repeat. A failed look-up gives an empty optional or false, not an
 * exception.
 */
#include "platform/system/RegistryStore.h"

#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(RegistryStore, MatchesKeyPathsWithoutCaseAndWithCollapsedSeparators) {
    TestContext t;
    t.SetRegistry(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\n"
        "DataPath=/srv/work\r\n"
        "Version=\"2.1\\0junk\"\r\n");
    const RegistryStore& reg = *t.ctx.services.registry;
    struct Case {
        const char* path;
        bool found;
    } cases[] = {
        {"SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", true},
        {"SOFTWARE\\\\Orvik\\PelmaSolution\\Velmora", true},
        {"software\\orvik\\pelmasolution\\velmora\\", true},
        {"SOFTWARE\\ORVIK\\PelmaSolution", false},
        {"SOFTWARE\\ORVIK\\PelmaSolution\\Sorvel", false},
    };
    // A path must match the whole section path: the parent of a section does not yield its value,
    // nor does a sibling.
    for (const Case& c : cases) {
        EXPECT_EQ(reg.QueryValue(HKEY_LOCAL_MACHINE, c.path, "DataPath").has_value(), c.found) << c.path;
    }
    // Value names ignore case as key paths do.
    EXPECT_EQ(*reg.QueryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", "datapath"),
              QByteArray("/srv/work"));
    // The length is passed because the data holds a NUL byte: 3 bytes of "2.1", the NUL and 4 of
    // "junk" make 8. Without it the expected array would end after "2.1".
    EXPECT_EQ(*reg.QueryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", "Version"),
              QByteArray("2.1\0junk", 8));
    // The root is part of the match: the same path and name under another root find nothing.
    EXPECT_FALSE(reg.QueryValue(static_cast<std::int32_t>(0x80000001u),
                                "SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", "DataPath"));
    EXPECT_TRUE(reg.KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORVIK\\PelmaSolution\\Velmora"));
}

// Opening a store on an absent file does not fail; each look-up simply reports that nothing is
// there.
TEST(RegistryStore, AMissingFileHoldsNoKeys) {
    RegistryStore reg("/nonexistent/registry.ini");
    EXPECT_FALSE(reg.KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));
    EXPECT_FALSE(reg.QueryValue(HKEY_LOCAL_MACHINE, "SOFTWARE", "x"));
}

// Written without a root prefix; the tests below also use it as a section header, which is then
// found under HKEY_LOCAL_MACHINE.
const QString kVelmoraKey = QStringLiteral("SOFTWARE\\ORVIK\\PelmaSolution\\Velmora");

TEST(RegistryStore, AcceptsEitherSeparatorAndTheMachinePrefixes) {
    TestContext t;
    t.SetRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=/srv/work\r\n");
    const RegistryStore& reg = *t.ctx.services.registry;
    // A machine prefix counts only as a whole leading component, which is why "HKLMSOFTWARE"
    // fails. It is dropped once, so the doubled prefix leaves "HKLM\SOFTWARE\..." and matches no
    // section. Leading, trailing and mixed separators collapse, but a space inside a name is kept
    // and makes a different key.
    const struct {
        const char* path;
        bool found;
    } cases[] = {
        {"HKLM\\SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", true},
        {"hklm\\software\\orvik\\pelmasolution\\velmora", true},
        {"HKEY_LOCAL_MACHINE/SOFTWARE/ORVIK/PelmaSolution/Velmora", true},
        {"/SOFTWARE//ORVIK\\/PelmaSolution\\Velmora//", true},
        {"\\\\HKLM\\\\SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", true},
        {"HKLM\\HKLM\\SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", false},  // one prefix only
        {"HKEY_CURRENT_USER\\SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", false},
        {"HKLMSOFTWARE\\ORVIK\\PelmaSolution\\Velmora", false},
        {"SOFTWARE\\ORVIK\\PelmaSolution\\Velmora\\Sub", false},
        {"SOFTWARE\\ORVIK\\Pelma Solution\\Velmora", false},
    };
    for (const auto& c : cases) {
        // KeyExists and QueryValue must agree on every spelling, so that a key reported as present
        // can also be read.
        EXPECT_EQ(reg.KeyExists(HKEY_LOCAL_MACHINE, c.path), c.found) << c.path;
        EXPECT_EQ(reg.QueryValue(HKEY_LOCAL_MACHINE, c.path, "DataPath").has_value(), c.found) << c.path;
    }
}

TEST(RegistryStore, AQuotedValueTakesEveryEscapeAndAPlainValueNone) {
    // The outer quotes come off before the escapes are read. For the stored text "\q\" this leaves
    // \q\, where \q gives q and the final backslash, with nothing after it, stays. A value counts
    // as quoted only with both an opening and a closing quote, so a lone quote and "half keep
    // theirs. Text outside ASCII is expected in the bytes of the system code page.
    const struct {
        const char16_t* stored;
        QByteArray data;
    } cases[] = {
        {u"\"a\\tb\"", QByteArray("a\tb")},
        {u"\"a\\rb\"", QByteArray("a\rb")},
        {u"\"a\\nb\"", QByteArray("a\nb")},
        {u"\"C:\\\\Data\\\\\"", QByteArray("C:\\Data\\")},
        {u"\"say \\\"hi\\\"\"", QByteArray("say \"hi\"")},
        {u"\"2.1\\0junk\"", QByteArray("2.1\0junk", 8)},
        {u"\"\\q\\\"", QByteArray("q\\")},  // another letter stands for itself; a last "\" too
        {u"\"  padded  \"", QByteArray("  padded  ")},
        {u"\"日本\\t語\"", CodePage::ToSystem(QString::fromUtf16(u"日本\t語"))},
        {u"C:\\Data\\new", QByteArray("C:\\Data\\new")},  // unquoted: as it stands
        {u"\"half", QByteArray("\"half")},
        {u"\"", QByteArray("\"")},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        // A fresh context for each case keeps one stored value from hiding the next, as the first
        // of two equal names would win.
        TestContext t;
        t.SetRegistry("[" + kVelmoraKey + "]\r\nValue=" + stored + "\r\n");
        const auto data = t.ctx.services.registry->QueryValue(HKEY_LOCAL_MACHINE, kVelmoraKey, "Value");
        // This stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(data.has_value()) << stored.toStdString();
        EXPECT_EQ(*data, c.data) << stored.toStdString();
    }
}

TEST(RegistryStore, SectionsNamingOneKeyPathAreMergedAndTheFirstValueWins) {
    TestContext t;
    // The sections of the key are interleaved with one for Sorvel, whose Version=9.9 stands before
    // the key's own 2.1. If the merge mixed up keys, the look-up of Version would return 9.9.
    t.SetRegistry(
        "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\n"
        "DataPath=/srv/work\r\n"
        "[SOFTWARE\\Orvik\\PelmaSolution\\Sorvel]\r\n"
        "Version=9.9\r\n"
        "[software\\\\orvik\\pelmasolution\\\\VELMORA]\r\n"
        "Version=2.1\r\n"
        "DataPath=/elsewhere\r\n"
        "[HKLM/SOFTWARE/ORVIK/PelmaSolution/Velmora/]\r\n"
        "Build_Number=0001\r\n"
        "[software\\orvik\\pelmasolution\\velmora]\r\n"
        "Language=ja\r\n"
        "Build_Number=0002\r\n"
        "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\n"
        "Version=3.0\r\n"
        "Extra=\"x\\ty\"\r\n");
    const RegistryStore& reg = *t.ctx.services.registry;
    const struct {
        const char* name;
        std::optional<QByteArray> data;
    } cases[] = {
        {"DataPath", QByteArray("/srv/work")},  // in the first and the third: the first wins
        {"Version", QByteArray("2.1")},         // the doubled-separator, mixed-case section
        {"Build_Number", QByteArray("0001")},   // the prefixed section with "/"
        {"Language", QByteArray("ja")},         // a header that differs only in case
        {"Extra", QByteArray("x\ty")},          // the same header written again: merged too
        {"Missing", std::nullopt},
    };
    for (const auto& c : cases) {
        // Whole optionals are compared, so the "Missing" row checks for absence in the same way as
        // the others check their data.
        EXPECT_EQ(reg.QueryValue(HKEY_LOCAL_MACHINE, kVelmoraKey, c.name), c.data) << c.name;
    }
    // The neighbouring key keeps its own value after the merge.
    EXPECT_EQ(reg.QueryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORVIK\\PelmaSolution\\Sorvel", "Version"),
              QByteArray("9.9"));
}

}  // namespace
