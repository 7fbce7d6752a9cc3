#include "fields/CopyPaste.h"

#include "common/Messages.h"
#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldRecord.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using List = std::vector<std::int16_t>;

class CopyPaste : public ::testing::Test {
protected:
    CopyPaste() { SetUpWorkArea(t); }

    FieldSlot& Slot(std::int16_t n) { return t.ctx.fields.FieldTable[static_cast<std::size_t>(n)]; }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }

    List Fields(bool selectedOnly = false) {
        List list;
        std::int16_t count = 0;
        EXPECT_TRUE(GetTrgField(t.ctx, selectedOnly, list, count, true));
        list.resize(static_cast<std::size_t>(count));
        return list;
    }

    // The fields made by the last paste: the topmost `count` ones.
    List Pasted(std::size_t count) {
        const List all = Fields();
        return List(all.end() - static_cast<std::ptrdiff_t>(count), all.end());
    }

    std::int16_t Add(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::int16_t group = 0) {
        const std::int16_t n = AddField(t, kind, x, y, w, h);
        Slot(n).GroupNo = group;
        return n;
    }

    // Fields of every kind, bottom to top: a snapped string and a line of
    // group 3, a stamp with the vague flag of group 5, an ungrouped
    // rectangle and a circle of group 5. Their union is 10..170 x 20..150.
    List MixedSet() {
        const std::int16_t guide = AddGuideline(t, GuideDirection::Vertical, 20);
        const std::int16_t s = Add(FieldKindCode::String, 20, 30, 40, 10, 3);
        E(s).AbsorbState = AbsorbEdge::Left;
        Slot(s).VGuideNo = guide;
        E(s).FieldName = QStringLiteral("氏名");
        E(s).FontBold = true;
        E(s).ForeColor = 0x0000FF;
        const std::int16_t l = Add(FieldKindCode::Line, 50, 20, 30, 40, 3);
        E(l).ArrowType = 3;
        const std::int16_t st = Add(FieldKindCode::Stamp, 100, 100, 20, 20, 5);
        E(st).VagueFlag = true;
        E(st).TopString = QStringLiteral("上段");
        E(st).BottomFieldName = QStringLiteral("承認者");
        E(st).StampDateType = 2;
        const std::int16_t r = Add(FieldKindCode::Rectangle, 10, 120, 30, 30, 0);
        const std::int16_t c = Add(FieldKindCode::Circle, 150, 100, 20, 20, 5);
        return {s, l, st, r, c};
    }

    TestContext t;
};

TEST_F(CopyPaste, CopyTakesEveryMemberAndTheGroupButNoSnapLinksOrVagueFlag) {
    const List set = MixedSet();
    ASSERT_TRUE(CopyField(t.ctx, set));
    ASSERT_EQ(t.ctx.fields.CopyCount, 5);
    ASSERT_EQ(t.ctx.fields.CopyBuffer.size(), 5u);
    for (std::size_t i = 0; i < set.size(); ++i) {
        DefProp expected;
        ReadFieldRecord(E(set[i]), Slot(set[i]), expected);
        expected.AbsorbState = 0;
        expected.HGuideNo = 0;
        expected.VGuideNo = 0;
        expected.VagueFlag = false;
        EXPECT_EQ(t.ctx.fields.CopyBuffer[i], expected) << i;
    }
    const std::vector<std::int16_t> groups{3, 3, 5, 0, 5};
    for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(t.ctx.fields.CopyBuffer[i].GroupNo, groups[i]);
    // The records are the buffer's own: changing a field does not reach them.
    E(set[0]).FieldName = QStringLiteral("別名");
    EXPECT_EQ(t.ctx.fields.CopyBuffer[0].FieldName, "氏名");
}

TEST_F(CopyPaste, PasteLandsCentredAboveAllSelectedUnsnappedAndRegrouped) {
    const List set = MixedSet();
    const std::int16_t other = Add(FieldKindCode::Rectangle, 180, 250, 10, 10, 7);
    ASSERT_TRUE(ChangeSelectMode(t.ctx, other, true));
    ASSERT_TRUE(CopyField(t.ctx, set));
    ASSERT_TRUE(DeleteField(t.ctx, {set[1]}));  // a copied field may go away
    const std::int16_t before = t.ctx.fields.FieldCount;

    ASSERT_TRUE(PasteField(t.ctx));
    ASSERT_EQ(t.ctx.fields.FieldCount, before + 5);
    const List pasted = Pasted(5);
    EXPECT_EQ(Fields(true), pasted);
    EXPECT_FALSE(Slot(other).Selected);

    // The union 10..170 x 20..150 is centred on the view (105, 79 mm).
    std::int16_t x = 0, y = 0;
    ASSERT_TRUE(GetFieldCenterPos(t.ctx, 160, 130, x, y));
    ASSERT_EQ(x, 25);
    ASSERT_EQ(y, 14);
    const std::int32_t dx = 15, dy = -6;
    const std::int32_t expectedGroups[] = {8, 8, 9, 0, 9};  // above the highest group, 7
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        const std::int16_t n = pasted[i];
        const DefProp& copied = t.ctx.fields.CopyBuffer[i];
        EXPECT_EQ(Slot(n).Order, before + static_cast<std::int16_t>(i));
        EXPECT_EQ(Slot(n).GroupNo, expectedGroups[i]) << i;
        EXPECT_EQ(E(n).FieldKind, copied.FieldKind);
        EXPECT_EQ(E(n).PosX, copied.PosX + dx) << i;
        EXPECT_EQ(E(n).PosY, copied.PosY + dy) << i;
        EXPECT_EQ(E(n).AbsorbState, 0);
        EXPECT_EQ(Slot(n).HGuideNo, -1);
        EXPECT_EQ(Slot(n).VGuideNo, -1);
        EXPECT_FALSE(E(n).VagueFlag);
        EXPECT_TRUE(E(n).Visible());
        EXPECT_EQ(E(n).Zoom, 100);
    }
    // A line moves its end point too; the other kinds keep their size.
    EXPECT_EQ(E(pasted[1]).FieldWidth, 30 + dx);
    EXPECT_EQ(E(pasted[1]).FieldHeight, 40 + dy);
    EXPECT_EQ(E(pasted[0]).FieldWidth, 40);
    EXPECT_EQ(E(pasted[0]).FieldName, "氏名");
    EXPECT_TRUE(E(pasted[0]).FontBold);
    EXPECT_EQ(E(pasted[2]).TopString, "上段");
    EXPECT_EQ(E(pasted[2]).BottomFieldName, "承認者");

    // The same copy again: on the same place, with groups of its own.
    ASSERT_TRUE(PasteField(t.ctx));
    const List again = Pasted(5);
    const std::int32_t againGroups[] = {10, 10, 11, 0, 11};
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(E(again[i]).PosX, E(pasted[i]).PosX);
        EXPECT_EQ(E(again[i]).PosY, E(pasted[i]).PosY);
        EXPECT_EQ(Slot(again[i]).GroupNo, againGroups[i]);
    }
    EXPECT_EQ(Fields(true), again);
    EXPECT_EQ(t.ctx.fields.CopyCount, 5);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(CopyPaste, EachCopiedGroupBecomesOneGroupWhereverItsMembersLie) {
    // Copied groups 3, 3, 5, 0, 5: group 5 is split by an ungrouped field.
    const std::int16_t groups[] = {3, 3, 5, 0, 5};
    List set;
    for (std::int16_t i = 0; i < 5; ++i) set.push_back(Add(FieldKindCode::Rectangle, 10 + 12 * i, 10, 10, 10, groups[i]));
    ASSERT_TRUE(CopyField(t.ctx, set));
    ASSERT_TRUE(PasteField(t.ctx));
    std::vector<std::int16_t> got;
    for (std::int16_t n : Pasted(5)) got.push_back(Slot(n).GroupNo);
    EXPECT_EQ(got, (std::vector<std::int16_t>{6, 6, 7, 0, 7}));

    // With 32767 in use the new groups take the lowest free numbers.
    Slot(set[3]).GroupNo = 32767;
    Slot(set[0]).GroupNo = 1;
    ASSERT_TRUE(PasteField(t.ctx));
    got.clear();
    for (std::int16_t n : Pasted(5)) got.push_back(Slot(n).GroupNo);
    EXPECT_EQ(got, (std::vector<std::int16_t>{2, 2, 4, 0, 4}));
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(CopyPaste, APasteAfterScrollingLandsInTheVisiblePartAndStaysOnTheImage) {
    const std::int16_t n = Add(FieldKindCode::Rectangle, 10, 10, 20, 10);
    ASSERT_TRUE(CopyField(t.ctx, {n}));
    struct Case {
        float left, top;        // the image's displayed origin
        std::int32_t x, y;  // where the pasted field lands
    };
    const Case cases[] = {
        {0, 0, 95, 74},
        {-200, -300, 148, 154},  // centred on (158, 159)
        {-400, -600, 190, 233},  // centred on (211, 238): pulled back to the right edge
    };
    for (const Case& c : cases) {
        t.ctx.frmMain.ledWorkArea.ImageDisplayLeft = c.left;
        t.ctx.frmMain.ledWorkArea.ImageDisplayTop = c.top;
        ASSERT_TRUE(PasteField(t.ctx));
        const std::int16_t p = Pasted(1)[0];
        EXPECT_EQ(E(p).PosX, c.x) << c.left;
        EXPECT_EQ(E(p).PosY, c.y) << c.top;
    }

    // A pasted field takes the zoom the zoom tool shows.
    ZoomTo(t, 200);
    ASSERT_TRUE(PasteField(t.ctx));
    EXPECT_EQ(E(Pasted(1)[0]).Zoom, 200);
}

TEST_F(CopyPaste, AtTheLimitMessage1217AsksAndYesPastesTheBottomMostThatFit) {
    for (int i = 0; i < 280; ++i) Add(FieldKindCode::Rectangle, (i % 20) * 10, (i / 20) * 10, 5, 5);
    List copied = Fields();
    copied.resize(20);
    ASSERT_TRUE(CopyField(t.ctx, copied));
    const std::vector<DefProp> records = t.ctx.fields.CopyBuffer;

    // 280 + 20: all pasted without a question.
    ASSERT_TRUE(PasteField(t.ctx));
    EXPECT_EQ(t.ctx.fields.FieldCount, 300);
    EXPECT_TRUE(t.messages->calls.empty());

    // The table full: asked, and whatever the answer nothing is pasted and
    // the buffer is kept.
    for (const std::int32_t answer : {MsgButton::Yes, MsgButton::No}) {
        t.messages->answers.push_back(answer);
        ASSERT_TRUE(PasteField(t.ctx));
        EXPECT_EQ(t.ctx.fields.FieldCount, 300);
        EXPECT_EQ(t.ctx.fields.CopyCount, 20);
        EXPECT_EQ(t.ctx.fields.CopyBuffer, records);
    }
    ASSERT_EQ(t.messages->Numbers(), (std::vector<std::int32_t>{1217, 1217}));
    EXPECT_FALSE(t.messages->calls[0].text.has_value());
    EXPECT_EQ(t.messages->calls[0].owner, 1);

    // 290 + 20: No pastes nothing; Yes the first ten records, and the
    // buffer keeps only those for good.
    List last = Fields();
    last.erase(last.begin(), last.end() - 10);
    ASSERT_TRUE(DeleteField(t.ctx, last));
    t.messages->answers.push_back(MsgButton::No);
    ASSERT_TRUE(PasteField(t.ctx));
    EXPECT_EQ(t.ctx.fields.FieldCount, 290);
    EXPECT_EQ(t.ctx.fields.CopyCount, 20);

    t.messages->answers.push_back(MsgButton::Yes);
    ASSERT_TRUE(PasteField(t.ctx));
    EXPECT_EQ(t.ctx.fields.FieldCount, 300);
    ASSERT_EQ(t.ctx.fields.CopyCount, 10);
    EXPECT_EQ(t.ctx.fields.CopyBuffer, std::vector<DefProp>(records.begin(), records.begin() + 10));
    EXPECT_EQ(t.messages->Numbers().size(), 4u);
    const List pasted = Pasted(10);
    EXPECT_EQ(Fields(true), pasted);
    for (std::size_t i = 1; i < pasted.size(); ++i) {
        EXPECT_EQ(E(pasted[i]).PosX - E(pasted[0]).PosX, records[i].PosX - records[0].PosX);
    }
}

TEST_F(CopyPaste, AQuestionThatCannotBeAskedPastesNothing) {
    for (int i = 0; i < 290; ++i) Add(FieldKindCode::Circle, (i % 20) * 10, (i / 20) * 10, 5, 5);
    List copied = Fields();
    copied.resize(20);
    ASSERT_TRUE(CopyField(t.ctx, copied));
    // An earlier question was answered Yes; this one is never shown.
    t.ctx.common.MsgResult = MsgButton::Yes;
    t.messages->answers.push_back(std::nullopt);
    EXPECT_FALSE(PasteField(t.ctx));
    EXPECT_EQ(t.ctx.fields.FieldCount, 290);
    EXPECT_EQ(t.ctx.fields.CopyCount, 20);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1217});
    EXPECT_EQ(t.boxes->calls.size(), 1u);  // the fallback box instead
}

TEST_F(CopyPaste, AFailedCopyLeavesTheBufferAndItsCountAsTheyWere) {
    const std::int16_t a = Add(FieldKindCode::Circle, 10, 10, 10, 10);
    const std::int16_t b = Add(FieldKindCode::Rectangle, 30, 10, 10, 10);
    ASSERT_TRUE(CopyField(t.ctx, {a}));
    const std::vector<DefProp> before = t.ctx.fields.CopyBuffer;

    EXPECT_FALSE(CopyField(t.ctx, {b, 250}));  // element 250 is not loaded
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" CopyField"));
    EXPECT_EQ(t.ctx.fields.CopyCount, 1);
    EXPECT_EQ(t.ctx.fields.CopyBuffer, before);
}

TEST_F(CopyPaste, AnEmptyBufferPastesNothing) {
    Add(FieldKindCode::Circle, 10, 10, 10, 10);
    ASSERT_TRUE(PasteField(t.ctx));
    EXPECT_EQ(t.ctx.fields.FieldCount, 1);
    EXPECT_TRUE(t.messages->calls.empty());
}

// A paste that fails after it has reserved the slots of its fields gives
// every one of them back: no slot stays reserved and no element loaded.
TEST_F(CopyPaste, APasteThatFailsPartWayFreesEverySlotItReserved) {
    const List set = MixedSet();
    ASSERT_TRUE(CopyField(t.ctx, set));
    // A copied field far beyond any page: the set's extent overflows the
    // centring, after all five slots are reserved.
    t.ctx.fields.CopyBuffer[2].PosX = 40000;
    const std::int16_t countBefore = t.ctx.fields.FieldCount;

    EXPECT_FALSE(PasteField(t.ctx));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" PasteField"));
    EXPECT_EQ(Fields(), set);
    EXPECT_EQ(t.ctx.fields.FieldCount, countBefore);
    for (std::size_t n = 0; n < t.ctx.fields.FieldTable.size(); ++n) {
        const bool original = std::find(set.begin(), set.end(), static_cast<std::int16_t>(n)) != set.end();
        EXPECT_EQ(t.ctx.fields.FieldTable[n].Order == SlotOrder::Free, !original) << n;
        if (!original && n > 0) {
            EXPECT_FALSE(t.ctx.frmMain.LayoutField.Exists(static_cast<int>(n))) << n;
        }
    }

    // The freed slots take the next paste.
    t.ctx.fields.CopyBuffer[2].PosX = 100;
    t.messages->calls.clear();
    ASSERT_TRUE(PasteField(t.ctx));
    EXPECT_EQ(t.ctx.fields.FieldCount, countBefore + 5);
    EXPECT_TRUE(t.messages->calls.empty());
}

}  // namespace
