// What every client of the print server goes by: the server's rule for its
// destinations' names, and the places a client's settings are read from, in
// the order libcups reads them.

#include "fakes/EnvironmentScope.h"
#include "fakes/QtPrinters.h"
#include "platform/system/CupsClientRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// Two names are one when they differ only in the case of ASCII letters;
// the bytes next to the letters, letters outside ASCII (in UTF-8 or as
// single bytes) and escapes are compared as they are.
TEST(CupsClientRules, DestinationNamesDifferOnlyInTheCaseOfAsciiLetters) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"", "", true},
        {"VelmoraTiff", "velmoratiff", true},
        {"ORVIK Tessaline", "orvik tessaline", true},
        {"ORVIK Tessaline", "ORVIK Tessaline 2", false},
        {"経理部", "経理部", true},
        {"経理部", "経理", false},
        {"Qé", "QÉ", false},
        {"Q\xe9", "Q\xc9", false},  // single bytes, as Latin-1 would fold them
        {"Q%41", "QA", false},
        {"q%41", "Q%41", true},
        {"Q@", "Q`", false},  // the bytes just before the letters, 32 apart
        {"Q[", "Q{", false},  // and just after them
        {"Z", "z", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameCupsName(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameCupsName(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

// The user's file comes first and the system's second, each where libcups
// looks for it: HOME as it is set (an empty one too), the user's account
// when it is not; CUPS_SERVERROOT as it is set, /etc/cups when it is not.
TEST(CupsClientRules, SettingsFilesAreWhereLibcupsReadsThem) {
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const QString accountHome = QFile::decodeName(user->pw_dir);
    const struct {
        const char* name;
        const char* home;
        const char* serverRoot;
        QStringList files;
    } cases[] = {
        {"AsSet", "/home/ann", "/opt/cups", {"/home/ann/.cups/lpoptions", "/opt/cups/lpoptions"}},
        {"NoServerRoot", "/home/ann", nullptr, {"/home/ann/.cups/lpoptions", "/etc/cups/lpoptions"}},
        {"EmptyServerRoot", "/home/ann", "", {"/home/ann/.cups/lpoptions", "/lpoptions"}},
        {"EmptyHome", "", nullptr, {"/.cups/lpoptions", "/etc/cups/lpoptions"}},
        {"NoHome", nullptr, nullptr, {accountHome + "/.cups/lpoptions", "/etc/cups/lpoptions"}},
    };
    for (const auto& c : cases) {
        const EnvironmentScope environment{{"HOME", c.home}, {"CUPS_SERVERROOT", c.serverRoot}};
        EXPECT_EQ(CupsClientFiles("lpoptions"), c.files) << c.name;
    }
}

// The print server's name is taken from CUPS_SERVER when it names one, else
// from the first client.conf with a ServerName line (the user's before the
// system's, the directive in any case); a commented line or one without a
// value names none.
TEST(CupsClientRules, TheServerNameComesFromTheFirstPlaceThatSetsIt) {
    const struct {
        const char* name;
        const char* server;  // CUPS_SERVER; nullptr: unset
        const char* userConf;  // nullptr: no file
        const char* systemConf;
        const char* source;  // "user", "system", "CUPS_SERVER" or "" for none
    } cases[] = {
        {"TheVariable", "localhost:631", "ServerName a\n", "ServerName b\n", "CUPS_SERVER"},
        {"AnEmptyVariableNamesNone", "", "ServerName a\n", nullptr, "user"},
        {"TheUsersFileBeforeTheSystems", nullptr, "ServerName a\n", "ServerName b\n", "user"},
        {"TheDirectiveInAnyCase", nullptr, "  servername a\n", nullptr, "user"},
        {"TheSystemsFile", nullptr, "# ServerName a\nEncryption Never\n", "ServerName b\n", "system"},
        {"AValuelessLineNamesNone", nullptr, "ServerName\n", nullptr, ""},
        {"NoFiles", nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString home = scratch.filePath(QStringLiteral("home"));
        const QString root = scratch.filePath(QStringLiteral("etc"));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.cups")) && QDir().mkpath(root));
        const QString userFile = home + QStringLiteral("/.cups/client.conf");
        const QString systemFile = root + QStringLiteral("/client.conf");
        for (const auto& [file, text] : {std::pair{userFile, c.userConf}, std::pair{systemFile, c.systemConf}}) {
            if (text == nullptr) continue;
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
        const QByteArray homeBytes = QFile::encodeName(home);
        const QByteArray rootBytes = QFile::encodeName(root);
        const EnvironmentScope environment{
            {"HOME", homeBytes.constData()}, {"CUPS_SERVERROOT", rootBytes.constData()}, {"CUPS_SERVER", c.server}};
        const QString expected = QString::fromLatin1(c.source) == QLatin1String("user")     ? userFile
                                 : QString::fromLatin1(c.source) == QLatin1String("system") ? systemFile
                                                                                           : QString::fromLatin1(c.source);
        EXPECT_EQ(CupsServerNameSource(), expected) << c.name;
    }
}

}  // namespace
