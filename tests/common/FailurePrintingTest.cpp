// What a failing expectation shows of the values the tests compare most:
// the texts of the messages and boxes, and texts in vectors, as readable
// text instead of the bytes of the objects.

#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PrintCase {
    const char* name;
    std::string printed;
    std::string expected;
    // googletest finds this overload when it prints the parameter. Without it a failing case would
    // show the bytes of the object instead of its name.
    friend void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }
};

// The values are printed while the table is built, before main runs, so PrintToString and the code
// page conversion have to work during static initialisation. Texts come out in quotes and
// converted back from the code page, an absent one as (null). A text of 1000 characters is cut
// after 400 and followed by its full length. The state of the main window is mentioned only when
// it was disabled.
const PrintCase kPrintedValues[] = {
    {"AText", ::testing::PrintToString(QStringLiteral("保存しますか?")), "\"保存しますか?\""},
    {"ATextInAVector", ::testing::PrintToString(std::vector<QString>{QStringLiteral("あ"), QStringLiteral("b")}),
     "{ \"あ\", \"b\" }"},
    {"ATextList", ::testing::PrintToString(QStringList{QStringLiteral("枠")}), "{ \"枠\" }"},
    {"AnOverlongTextIsCutWithItsLength", ::testing::PrintToString(QString(1000, u'a')),
     "\"" + std::string(400, 'a') + "\"... (1000 characters)"},
    {"ABox", ::testing::PrintToString(BoxCall{QStringLiteral("Pelma Velmora"), QStringLiteral("表示できません"), false, 7}),
     "{box, title \"Pelma Velmora\", text \"表示できません\", owner 7}"},
    {"AnErrorBox", ::testing::PrintToString(BoxCall{QStringLiteral("ｴﾗｰ"), QStringLiteral("x"), true, 0}),
     "{error box, title \"ｴﾗｰ\", text \"x\", owner 0}"},
    {"AMessage",
     ::testing::PrintToString(MessageCall{301, CodePage::ToSystem(QStringLiteral("Pelma Velmora")),
                                          CodePage::ToSystem(QStringLiteral("予期しないエラー ShowField")), 1, false}),
     "{message 301, title \"Pelma Velmora\", text \"予期しないエラー ShowField\", owner 1, main window disabled}"},
    {"AMessageWithoutTexts", ::testing::PrintToString(MessageCall{1101, std::nullopt, std::nullopt, 1, true}),
     "{message 1101, title (null), text (null), owner 1}"},
};

class FailurePrinting : public ::testing::TestWithParam<PrintCase> {};

TEST_P(FailurePrinting, ShowsReadableText) {
    // The work was done when the table was built, so all that is left here is the comparison.
    EXPECT_EQ(GetParam().printed, GetParam().expected);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits,
// without spaces.
INSTANTIATE_TEST_SUITE_P(Values, FailurePrinting, ::testing::ValuesIn(kPrintedValues),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
