// The launchers' switches: what each sets, for each launcher.

#include "launchers/LauncherCommandLine.h"

#include <gtest/gtest.h>

namespace launchercommandlinetest {
using namespace launchers;

namespace {

// One row: the arguments handed to ParseLauncherCommandLine and the request they must give.
// jobFile and folder hold the expected bytes after conversion from QString, so they are compared
// byte for byte and not as text.
struct Case {
    const char* name;
    LauncherKind kind;
    QStringList args;
    QByteArray jobFile;
    QByteArray folder;
    // The whole expected value, not a mask. As the rows show, /c turns 8 into 4, even with an
    // empty value; in ombrel /p turns 2 into 1 and /s turns 16 into 32, while quessa has 1 from
    // the start and neither letter changes it. So ombrel goes from 26 (2 + 8 + 16) to 21 (1 + 4 +
    // 16) with /c and /p.
    std::int32_t flags;
};

constexpr auto Q = LauncherKind::Quessa;
constexpr auto O = LauncherKind::Ombrel;

TEST(LauncherCommandLine, Table) {
    // Longer than the 253 bytes a value may have. The limit counts bytes in code page 932: 252
    // letters and one double-byte character make 254, and a cut at 253 would leave half a
    // character, so that row expects the 252 letters alone.
    const QByteArray longValue(300, 'a');
    const Case cases[] = {
        {"quessa, nothing", Q, {}, "", "", 9},
        {"ombrel, nothing", O, {}, "", "", 26},
        {"ombrel, no switch at all", O, {"job.xml", "folder"}, "", "", 26},
        {"ombrel, job, folder and p", O, {"/x/w/TEMP/job.xml", "/c/w/TEMP", "/p"},
         "/w/TEMP/job.xml", "/w/TEMP", 21},
        {"values in the next argument", O, {"/x", "job.xml", "/c", "w dir"},
         "job.xml", "w dir", 2 | 4 | 16},
        {"a next argument that begins with / and a letter is a value", O, {"/x", "/w/job.xml"},
         "/w/job.xml", "", 26},
        {"a value that is a bare switch is not taken", O, {"/c", "/p"}, "", "", 1 | 4 | 16},
        {"p and s take no value", O, {"/p", "/x/w/job.xml", "/s", "/c/w"}, "/w/job.xml", "/w", 1 | 4 | 32},
        {"a bare switch of another letter takes nothing", Q, {"/q", "/x/w/job.xml"}, "/w/job.xml", "", 9},
        {"values kept exactly, spaces and quotes", Q, {"/x job file.xml ", "/c\"quoted\""},
         " job file.xml ", "\"quoted\"", 1 | 4},
        {"quessa ignores s", Q, {"/s"}, "", "", 9},
        {"ombrel s", O, {"/s"}, "", "", 2 | 8 | 32},
        {"p changes nothing in quessa", Q, {"/p"}, "", "", 9},
        {"upper-case letters are ignored", O, {"/S", "/X/job.xml", "/C/f"}, "", "", 26},
        {"other letters are ignored", O, {"/q", "/zvalue"}, "", "", 26},
        {"a later switch overwrites", Q, {"/x/a.xml", "/x/b.xml", "/c/f1", "/c/f2"}, "/b.xml", "/f2", 1 | 4},
        {"an empty folder still counts as given", Q, {"/c"}, "", "", 1 | 4},
        {"long values are cut to 253 bytes", Q, {"/x" + QString::fromLatin1(longValue)},
         longValue.left(253), "", 9},
        {"Japanese in code page 932", Q, {QStringLiteral("/c/作業")}, "", "/\x8d\xec\x8b\xc6", 1 | 4},
        {"a double-byte character is never split",
         Q, {"/x" + QString(252, QLatin1Char('a')) + QStringLiteral("作")},
         QByteArray(252, 'a'), "", 9},
    };
    for (const auto& c : cases) {
        const LauncherRequest r = ParseLauncherCommandLine(c.kind, c.args);
        EXPECT_EQ(r.jobFile, c.jobFile) << c.name;
        EXPECT_EQ(r.folder, c.folder) << c.name;
        EXPECT_EQ(r.flags, c.flags) << c.name;
    }
}

// Job files and folders under folders whose names begin with a letter
// ("/tmp", "/lib", "/data", "/dev", "/c", "/x") are the values of their
// switches when given as the next argument, in both launchers; and in the
// switch's own argument as well.
TEST(LauncherCommandLine, APathAfterABareSwitchIsItsValue) {
    // The last three are spelled like switches, so a value such as /c/TEMP can be told from a /c
    // switch only by its place after a bare switch that takes a value.
    const char* const folders[] = {"/tmp", "/lib", "/data", "/dev", "/c", "/x", "/p"};
    for (const char* folder : folders) {
        const QString base = QString::fromLatin1(folder);
        const QString job = base + "/TEMP/TempToDll.xml", work = base + "/TEMP";
        const QStringList forms[] = {
            {"/x", job, "/c", work, "/p"},
            {"/p", "/c", work, "/x", job},
            {"/x" + job, "/c" + work, "/p"},
        };
        for (const LauncherKind kind : {Q, O}) {
            for (const QStringList& args : forms) {
                const LauncherRequest r = ParseLauncherCommandLine(kind, args);
                EXPECT_EQ(r.jobFile, job.toLatin1()) << args.join(u' ').toStdString();
                EXPECT_EQ(r.folder, work.toLatin1()) << args.join(u' ').toStdString();
                // The job file sets no bit, so the three forms agree: 5 for quessa and 21 for
                // ombrel, where /p gives the 1.
                EXPECT_EQ(r.flags, kind == Q ? (1 | 4) : (1 | 4 | 16)) << args.join(u' ').toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace launchercommandlinetest
