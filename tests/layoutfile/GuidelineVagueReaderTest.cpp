#include "layoutfile/GuidelineVagueReader.h"

#include "layoutfile/FieldSectionReader.h"
#include "layoutfile/LayoutFixture.h"
#include "layoutfile/LayoutValueIo.h"
#include "overlays/Guidelines.h"
#include "overlays/OverlayState.h"
#include "overlays/VagueArea.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace {

class GuidelineVagueReaderTest : public ::testing::Test {
protected:
    LayoutFixture f;
    TestContext& t = f.t;
    QString file = t.Path("in.lay");
    std::vector<FieldShowPos> vague;
    std::int16_t vagueCount = -1;
    std::vector<std::int16_t> guideNos;
    std::int16_t guideCount = -1;

    bool ReadVague(const QString& lines) {
        t.WriteFile("in.lay", "[vaguearea]\r\n" + lines);
        return SetLoadVague(t.ctx, file, vague, vagueCount);
    }
    bool ReadGuidelines(const QString& lines) {
        t.WriteFile("in.lay", "[guideline]\r\n" + lines);
        return LoadGuideline(t.ctx, file, guideNos, guideCount);
    }
    const GuidelineInfo& Guide(int slot) { return t.ctx.overlays.GuidelineTable.at(static_cast<size_t>(slot)); }
};

// ------------------------------------------------------------ vague area

TEST_F(GuidelineVagueReaderTest, TheVagueAreasValuesGiveItsCornerAndShowPosition) {
    struct Case {
        const char* lines;
        std::int32_t origin;
        std::optional<std::array<double, 4>> shown;  // x, y, width, height from the top-left
    } cases[] = {
        // No vague area: both sizes 0 (or missing); the corner is set all the same.
        {"位置X=0\r\n位置Y=0\r\n幅=0\r\n高さ=0\r\n", 0, std::nullopt},
        {"位置X=-0\r\n位置Y=0\r\n幅=0\r\n高さ=0\r\n", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"位置X=-5\r\n位置Y=-7\r\n", 3, std::nullopt},
        // Only both sizes 0 mean none.
        {"位置X=10\r\n位置Y=20\r\n幅=0\r\n高さ=20\r\n", 0, {{10, 20, 0, 20}}},
        // The marks, on a 210 x 297 mm image.
        {"位置X=-80\r\n位置Y=30\r\n幅=60\r\n高さ=40\r\n", 2, {{130, 30, 60, 40}}},
        {"位置X=20\r\n位置Y=-280\r\n幅=170\r\n高さ=60\r\n", 1, {{20, 17, 170, 60}}},
        {"位置X=-15\r\n位置Y=-20\r\n幅=10\r\n高さ=10\r\n", 3, {{195, 277, 10, 10}}},
        // -0 is no mark here, unlike in a field section.
        {"位置X=-0\r\n位置Y=5\r\n幅=30\r\n高さ=10\r\n", 0, {{0, 5, 30, 10}}},
        // Trimmed; fractions round half to even.
        {"位置X= 12.5 \r\n位置Y=13.5\r\n幅=30\r\n高さ=10\r\n", 0, {{12, 14, 30, 10}}},
        // A size below 0, which the writer never puts down, reads as 0.
        {"位置X=10\r\n位置Y=10\r\n幅=-30\r\n高さ=20\r\n", 0, {{10, 10, 0, 20}}},
        {"位置X=10\r\n位置Y=10\r\n幅=-30\r\n高さ=-20\r\n", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        LayoutFixture fresh;
        fresh.SetZoomText("75%");
        LayoutFieldModel& area = fresh.ctx.frmMain.VagueArea[0];
        area.Origin = 1;
        fresh.t.WriteFile("in.lay", QString("[vaguearea]\r\n") + c.lines);
        ASSERT_TRUE(SetLoadVague(fresh.ctx, fresh.t.Path("in.lay"), vague, vagueCount));
        EXPECT_EQ(area.Origin, c.origin);
        ASSERT_EQ(vagueCount, c.shown ? 1 : 0);
        ASSERT_EQ(vague.size(), static_cast<size_t>(vagueCount));
        if (c.shown) {
            const FieldShowPos& p = vague[0];
            EXPECT_EQ(p.index, 0);
            EXPECT_EQ((std::array<double, 4>{p.x, p.y, p.width, p.height}), *c.shown);
            EXPECT_EQ(area.FieldKind, FieldKindCode::Rectangle);
            EXPECT_EQ(area.CompPattern, 1);
            EXPECT_EQ(area.Zoom, 75);
        }
        // Nothing shown and no slot taken: ShowVagueArea does that.
        EXPECT_FALSE(area.Visible());
        EXPECT_FALSE(fresh.ctx.overlays.VagueAreaTable[0].Used());
        EXPECT_TRUE(fresh.t.messages->calls.empty());
    }
}

// The file's marks give the rectangle; the editor's corner setting says how
// the area holds it, and so how it is written again.
TEST_F(GuidelineVagueReaderTest, TheReadAreaIsHeldAndWrittenInTheEditorsCorner) {
    f.SetZoomText("100%");
    t.ctx.editor.VagueOrigin = 1;
    ASSERT_TRUE(ReadVague("位置X=-80\r\n位置Y=30\r\n幅=60\r\n高さ=40\r\n"));
    ASSERT_TRUE(ShowVagueArea(t.ctx, vague, true, false));
    const LayoutFieldModel& area = t.ctx.frmMain.VagueArea[0];
    EXPECT_EQ(std::vector<int>({area.Origin, area.PosX, area.PosY, area.FieldWidth, area.FieldHeight}),
              std::vector<int>({1, 130, 267, 60, 40}));
    bool ok = false;
    ASSERT_TRUE(f.Write("out.lay", ok));
    ASSERT_TRUE(ok);
    QString x, y;
    ASSERT_TRUE(ReadLayoutValue(t.ctx, t.Path("out.lay"), "vaguearea", "位置X", x));
    ASSERT_TRUE(ReadLayoutValue(t.ctx, t.Path("out.lay"), "vaguearea", "位置Y", y));
    EXPECT_EQ(QStringList({x, y}), QStringList({"130", "-267"}));
}

TEST_F(GuidelineVagueReaderTest, AVagueValueThatIsNoWholeNumberFailsWithMessage301) {
    for (const char* lines : {"位置X=abc\r\n", "高さ=99999999999\r\n", "幅=12mm\r\n",
                              // the distance of -2147483648 does not fit
                              "位置X=-2147483648\r\n幅=5\r\n高さ=5\r\n"}) {
        SCOPED_TRACE(lines);
        LayoutFixture fresh;
        fresh.t.WriteFile("in.lay", QString("[vaguearea]\r\n") + lines);
        EXPECT_FALSE(SetLoadVague(fresh.ctx, fresh.t.Path("in.lay"), vague, vagueCount));
        EXPECT_EQ(vagueCount, 0);
        ASSERT_EQ(fresh.t.messages->Numbers(), std::vector<std::int32_t>({301}));
        EXPECT_TRUE(fresh.t.messages->Texts()[0].endsWith(" SetLoadVague"));
    }
}

// ------------------------------------------------------------ guidelines

TEST_F(GuidelineVagueReaderTest, EachGuidelineTakesTheSlotOfItsNumber) {
    const QString whole = "1," + QString(300, u'0') + "25";  // no 256-byte cut
    ASSERT_TRUE(ReadGuidelines("ガイドライン7=0,80\r\n"
                               "ガイドライン1=1,50\r\n"
                               "ガイドライン3=2,50\r\n"      // direction 2
                               "ガイドライン4=1,50,7\r\n"    // three parts
                               "ガイドライン5=150\r\n"       // one part
                               "ガイドライン6=\r\n"
                               "ガイドライン02=1,10\r\n"     // not the key of number 2
                               "ガイドライン12=0,40\r\n"     // beyond the ten slots: never read
                               "ガイドライン8=" + whole + "\r\n"
                               "ガイドライン9= 0 , -3 \r\n"));
    EXPECT_EQ(guideNos, std::vector<std::int16_t>({1, 7, 8, 9}));
    EXPECT_EQ(guideCount, 4);
    const struct {
        int slot;
        std::int32_t direction, pos;
    } loaded[] = {{1, 1, 50}, {7, 0, 80}, {8, 1, 25}, {9, 0, -3}};
    for (const auto& l : loaded) {
        SCOPED_TRACE(l.slot);
        const GuidelineInfo& g = Guide(l.slot);
        EXPECT_EQ(g.UniqueNo, l.slot);
        EXPECT_EQ(g.Order, GuideOrder::Reserved);
        EXPECT_EQ(g.Direction, l.direction);
        EXPECT_EQ(g.Pos, l.pos);
        EXPECT_FALSE(t.ctx.frmMain.Guideline[static_cast<std::int16_t>(l.slot)].Visible());
    }
    for (int slot : {0, 2, 3, 4, 5, 6}) EXPECT_FALSE(Guide(slot).Used()) << slot;

    // Shown, they rank by number, whatever the order of the keys; the
    // position below 0 is brought onto the image.
    ASSERT_TRUE(ShowGuideline(t.ctx, guideNos, true, false));
    EXPECT_EQ(std::vector<int>({Guide(1).Order, Guide(7).Order, Guide(8).Order, Guide(9).Order}),
              std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(Guide(9).Pos, 0);
    EXPECT_TRUE(t.messages->calls.empty());
}

// A field's links: "水平ガイドライン", "垂直ガイドライン", "吸着状態".
struct Link {
    std::int16_t h, v;
    std::int32_t absorb;
    bool operator==(const Link&) const = default;

    friend void PrintTo(const Link& l, std::ostream* os) {
        *os << "{" << l.h << ", " << l.v << ", " << l.absorb << "}";
    }
};

// Links of fields to guidelines that the file does not hold are cleared
// with the snap bits of their axis; so are links to numbers beyond the
// table or below -1 and links to a guideline of the other direction.
TEST_F(GuidelineVagueReaderTest, LinksToGuidelinesThatAreNotThereAreCleared) {
    const struct {
        Link file, read;
    } cases[] = {
        {{0, 3, 15}, {0, 3, 15}},     // both guidelines there
        {{5, 3, 5}, {-1, 3, 1}},      // 5 is no guideline: the Y bit goes
        {{0, 7, 15}, {0, -1, 12}},    // no key for 7: the X bits go
        {{9, 9, 15}, {-1, -1, 0}},
        {{12, -1, 12}, {-1, -1, 0}},  // at or above the table's ten slots
        {{-1, -5, 3}, {-1, -1, 0}},   // below -1
        {{3, 0, 15}, {-1, -1, 0}},    // 3 is vertical, 0 horizontal
        {{-1, -1, 6}, {-1, -1, 6}},   // snap bits without a link stay
    };
    QString text = "[guideline]\r\nガイドライン0=0,30\r\nガイドライン3=1,45\r\nガイドライン5=2,50\r\n";
    std::vector<std::int16_t> sections;
    for (std::int16_t i = 0; i < static_cast<std::int16_t>(std::size(cases)); ++i) {
        const Link& l = cases[i].file;
        text += QString("[%1]\r\n属性=四角\r\n吸着状態=%2\r\n水平ガイドライン=%3\r\n垂直ガイドライン=%4\r\n")
                    .arg(i)
                    .arg(l.absorb)
                    .arg(l.h)
                    .arg(l.v);
        sections.push_back(i);
    }
    t.WriteFile("in.lay", text);
    std::vector<FieldShowPos> positions;
    std::vector<std::int16_t> groups;
    std::int16_t count = 0;
    ASSERT_TRUE(SetLoadField(t.ctx, file, sections, positions, count, groups));
    ASSERT_EQ(count, static_cast<std::int16_t>(std::size(cases)));
    ASSERT_TRUE(LoadGuideline(t.ctx, file, guideNos, guideCount));
    EXPECT_EQ(guideNos, std::vector<std::int16_t>({0, 3}));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::int16_t n = positions[i].index;
        const FieldSlot& s = t.ctx.fields.FieldTable.at(static_cast<size_t>(n));
        const Link got{s.HGuideNo, s.VGuideNo, t.ctx.frmMain.LayoutField[n].AbsorbState};
        EXPECT_EQ(got, cases[i].read) << "field " << i;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// A direction or a position that is no number ends the read with message
// 301; the slots of the guidelines read before are free again.
TEST_F(GuidelineVagueReaderTest, AGuidelineThatIsNoNumberFailsWithMessage301) {
    for (const char* value : {"a,50", ",50", "1,abc", "0,99999999999"}) {
        SCOPED_TRACE(value);
        LayoutFixture fresh;
        fresh.t.WriteFile("in.lay", QString("[guideline]\r\nガイドライン0=0,10\r\nガイドライン2=1,20\r\n"
                                            "ガイドライン4=") + value + "\r\n");
        EXPECT_FALSE(LoadGuideline(fresh.ctx, fresh.t.Path("in.lay"), guideNos, guideCount));
        EXPECT_TRUE(guideNos.empty());
        EXPECT_EQ(guideCount, 0);
        for (const GuidelineInfo& g : fresh.ctx.overlays.GuidelineTable) EXPECT_EQ(g, GuidelineInfo{});
        for (int n = 1; n < fresh.ctx.frmMain.Guideline.Size(); ++n) {
            EXPECT_FALSE(fresh.ctx.frmMain.Guideline.Exists(n)) << n;
            EXPECT_FALSE(fresh.ctx.frmMain.GuidelineSelect.Exists(n)) << n;
        }
        EXPECT_FALSE(fresh.ctx.frmMain.Guideline[0].Visible());
        ASSERT_EQ(fresh.t.messages->Numbers(), std::vector<std::int32_t>({301}));
        EXPECT_TRUE(fresh.t.messages->Texts()[0].endsWith(" LoadGuideline"));
    }
}

}  // namespace
