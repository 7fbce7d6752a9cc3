#include "platform/system/FontconfigFontSource.h"

#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

std::vector<FontReport> AllReports() {
    std::vector<FontReport> reports;
    FontconfigFontSource source;
    source.EnumerateFonts([&](const FontReport& r) {
        reports.push_back(r);
        return true;
    });
    return reports;
}

// The machine's fonts, as the editor's font lists take them: the Japanese
// faces the editor needs are there as TrueType faces of the Shift-JIS set.
TEST(FontconfigFontSource, ReportsEachFamilyOncePerCharacterSet) {
    const std::vector<FontReport> reports = AllReports();
    ASSERT_FALSE(reports.empty());
    std::set<std::pair<QByteArray, std::uint8_t>> seen;
    bool japanese = false;
    for (const FontReport& r : reports) {
        EXPECT_FALSE(r.faceName.isEmpty());
        EXPECT_TRUE(seen.insert({r.faceName, r.charSet}).second) << r.faceName.constData();
        // The name survives the code page.
        EXPECT_EQ(CodePage::ToSystem(CodePage::FromSystem(r.faceName)), r.faceName);
        if (CodePage::FromSystem(r.faceName) == "Noto Sans CJK JP") {
            EXPECT_EQ(r.fontType, FontTypeBit::TrueType);
            japanese = japanese || r.charSet == FontCharSet::ShiftJis;
        }
    }
    EXPECT_TRUE(japanese);
}

TEST(FontconfigFontSource, StopsWhenTheCallbackSaysSo) {
    FontconfigFontSource source;
    int calls = 0;
    source.EnumerateFonts([&](const FontReport&) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
}

}  // namespace
