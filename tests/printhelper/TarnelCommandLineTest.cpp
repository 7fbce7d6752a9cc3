// Every command-line case: the document path, the switches and their values,
// and the refusals with their codes.

#include "printhelper/TarnelCommandLine.h"

#include <gtest/gtest.h>

using tarnel::ParseCommandLine;
using tarnel::TarnelCommand;

namespace {

// Runs ParseCommandLine over argument lists and compares the return code and the parsed command
// with expected values. The first test walks a table of Case rows, one argument list each,
// covering accepted and refused input. The second builds its own argument lists from folder names
// that can be mistaken for switches. No state passes between parses, since each gets a new
// TarnelCommand and detail string.
struct Case {
    const char* name;
    QStringList args;
    // 0 for an accepted line. The rows expect 3021 for no argument, an empty one or three
    // switches, and 3020 for a missing closing quote or a wait mode that is missing or not a
    // digit.
    std::int32_t code;
    // Compared only when code is 0, as are the two fields below; refused rows leave all three at
    // empty or 0.
    QString path;
    std::int32_t waitMode;
    QString output;
};

TEST(TarnelCommandLine, Table) {
    // Rows are filled by position, so a new field in Case belongs at its end, or the existing
    // values shift.
    const Case cases[] = {
        {"no arguments", {}, 3021, {}, 0, {}},
        {"one empty argument", {""}, 3021, {}, 0, {}},
        {"path alone", {"/d/a.pdf"}, 0, "/d/a.pdf", 0, {}},
        {"path alone keeps its spaces", {" /d/a b.pdf "}, 0, " /d/a b.pdf ", 0, {}},
        {"path words join", {"/d/my", "doc.pdf"}, 0, "/d/my doc.pdf", 0, {}},
        {"quoted path", {"\"/d/my doc.pdf\""}, 0, "/d/my doc.pdf", 0, {}},
        {"text after the closing quote is dropped", {"\"/d/a.pdf\"x"}, 0, "/d/a.pdf", 0, {}},
        {"quoted path without its closing quote", {"\"/d/a.pdf"}, 3020, {}, 0, {}},
        {"wait mode in the switch", {"/d/a.pdf", "/o1"}, 0, "/d/a.pdf", 1, {}},
        {"wait mode in the next argument", {"/d/a.pdf", "/o", "1"}, 0, "/d/a.pdf", 1, {}},
        {"wait mode 7 counts as 0", {"/d/a.pdf", "/o7"}, 0, "/d/a.pdf", 0, {}},
        {"wait mode with a letter", {"/d/a.pdf", "/ox"}, 3020, {}, 0, {}},
        {"wait mode with nothing", {"/d/a.pdf", "/o"}, 3020, {}, 0, {}},
        {"wait mode whose next argument is a bare switch", {"/d/a.pdf", "/o", "/p", "x.tif"}, 3020, {}, 0, {}},
        {"two wait modes: the first wins", {"/d/a.pdf", "/o1", "/o0"}, 0, "/d/a.pdf", 1, {}},
        {"output path with slashes", {"/d/a.pdf", "/p/out/r.tif"}, 0, "/d/a.pdf", 0, "/out/r.tif"},
        {"output path in the next argument", {"/d/a.pdf", "/p", "out/r.tif"}, 0, "/d/a.pdf", 0, "out/r.tif"},
        {"an output path in the next argument that begins with a letter", {"/d/a.pdf", "/p", "/out/r.tif"}, 0,
         "/d/a.pdf", 0, "/out/r.tif"},
        {"an output path before a bare switch is empty", {"/d/a.pdf", "/p", "/o", "1"}, 0, "/d/a.pdf", 1, {}},
        {"a bare switch of another letter takes nothing", {"/d/a.pdf", "/q", "/p/x.tif"}, 0, "/d/a.pdf", 0,
         "/x.tif"},
        {"quoted output path", {"/d/a.pdf", "/p\"/o u/r.tif\""}, 0, "/d/a.pdf", 0, "/o u/r.tif"},
        {"output path words join", {"/d/a.pdf", "/p/o", "u/r.tif"}, 0, "/d/a.pdf", 0, "/o u/r.tif"},
        {"output path without its closing quote", {"/d/a.pdf", "/p\"/o/r.tif"}, 3020, {}, 0, {}},
        {"both switches", {"/d/a.pdf", "/p/o/r.tif", "/o1"}, 0, "/d/a.pdf", 1, "/o/r.tif"},
        {"three switches", {"/d/a.pdf", "/o1", "/p/x.tif", "/q"}, 3021, {}, 0, {}},
        {"upper-case switches are ignored", {"/d/a.pdf", "/O1", "/P/x.tif"}, 0, "/d/a.pdf", 0, {}},
        {"other switches are ignored", {"/d/a.pdf", "/zz"}, 0, "/d/a.pdf", 0, {}},
        {"path trimmed when switches follow", {" /d/a.pdf ", "/o1"}, 0, "/d/a.pdf", 1, {}},
        {"a slash and no letter is a word", {"/d/a", "/1", "b.pdf"}, 0, "/d/a /1 b.pdf", 0, {}},
        {"a first argument that looks like a switch is the path", {"/o1"}, 0, "/o1", 0, {}},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so a value parsed for one row cannot satisfy the next.
        TarnelCommand command;
        QString detail;
        const std::int32_t code = ParseCommandLine(c.args, command, detail);
        EXPECT_EQ(code, c.code) << c.name;
        // A refusal must come with some explanation, whatever its wording; the command's fields
        // are not looked at then.
        if (code != 0) {
            EXPECT_FALSE(detail.isEmpty()) << c.name;
            continue;
        }
        // An exact match, spaces included: " /d/a b.pdf " alone keeps its outer spaces, while "
        // /d/a.pdf " followed by "/o1" must come back as "/d/a.pdf".
        EXPECT_EQ(command.documentPath, c.path) << c.name;
        EXPECT_EQ(command.waitMode, c.waitMode) << c.name;
        EXPECT_EQ(command.outputPath, c.output) << c.name;
    }
}

// An output path under a folder whose name begins with a letter ("/tmp",
// "/lib", "/data", "/dev", "/o", "/p") keeps its whole path when given as the
// argument after "/p", before or after the wait mode; and in the switch's
// own argument as well. The document lies in the same folder.
TEST(TarnelCommandLine, AnOutputPathAfterABareSwitchIsItsValue) {
    // "/o" and "/p" are the hardest: there the folder is spelled like a switch.
    const char* const folders[] = {"/tmp", "/lib", "/data", "/dev", "/o", "/p"};
    for (const char* folder : folders) {
        const QString base = QString::fromLatin1(folder);
        // For "/p" the output is "/p/out/page.tif". After a bare "/p" it must come back whole, and
        // joined to the switch as "/p/p/out/page.tif" it must lose only the first "/p".
        const QString document = base + "/a.pdf", output = base + "/out/page.tif";
        const struct {
            QStringList args;
            std::int32_t waitMode;
        } forms[] = {
            {{document, "/p", output}, 0},
            {{document, "/o", "1", "/p", output}, 1},
            {{document, "/p", output, "/o1"}, 1},
            {{document, "/p" + output, "/o", "1"}, 1},
        };
        for (const auto& form : forms) {
            TarnelCommand command;
            QString detail;
            // The joined arguments label a failure, since these forms have no name.
            EXPECT_EQ(ParseCommandLine(form.args, command, detail), 0) << form.args.join(u' ').toStdString();
            EXPECT_EQ(command.documentPath, document) << form.args.join(u' ').toStdString();
            EXPECT_EQ(command.outputPath, output) << form.args.join(u' ').toStdString();
            EXPECT_EQ(command.waitMode, form.waitMode) << form.args.join(u' ').toStdString();
        }
    }
}

}  // namespace
