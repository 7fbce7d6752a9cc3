#include "properties/TextLayoutTools.h"

#include "properties/ApplyCommands.h"
#include "properties/ToolTesting.h"

#include <cmath>

namespace {

const QString kPriority = QStringLiteral("ID_PrioritySize");
const QString kLeft = QStringLiteral("ID_Left");
const QString kCenter = QStringLiteral("ID_Center");
const QString kRight = QStringLiteral("ID_Right");
const QString kRotation = QStringLiteral("ID_RotationAngle");
const QString kRotationMenu = QStringLiteral("ID_mnuRotationAngle");
const QString kText = QStringLiteral("ID_DispString");

class TextLayoutTools : public PropertyToolFixture {
protected:
    std::int16_t String(std::int32_t y = 30) { return Add(FieldKindCode::String, 20, y); }
    std::int16_t UndoLevel() { return t.ctx.fields.undo.UndoLevel; }

    // The alignment buttons' states, left to right.
    std::vector<std::int16_t> AlignStates() {
        return {T(kLeft).State(), T(kCenter).State(), T(kRight).State()};
    }
    bool AlignEnabled() { return T(kLeft).Enabled() && T(kCenter).Enabled() && T(kRight).Enabled(); }
    bool AlignDisabled() { return !T(kLeft).Enabled() && !T(kCenter).Enabled() && !T(kRight).Enabled(); }

    bool ClickAngle(const char* item) {
        t.ctx.properties.CurRotationItem = item;
        return EditSpinAngle(t.ctx);
    }

    // Texts as wide in millimetres as five times their length in bytes.
    void FiveMillimetresPerByte() {
        const double perMm = t.ctx.editor.baseImage.DotsPerMm;
        t.measurer->metrics = [perMm](const MeasuringFont&, const QByteArray& text) {
            return TextExtent{static_cast<std::int32_t>(std::floor(text.size() * 5 * perMm)), 10};
        };
    }
};

TEST_F(TextLayoutTools, TheSizePriorityShowsAndAppliesItsListIndex) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    E(a).SizePriority = 1;
    Select({a});
    EXPECT_EQ(Text(kPriority), "ﾌｨｰﾙﾄﾞ優先");
    EXPECT_EQ(Entry(PropCacheEntry::SizePriority), Number(1));
    Select({a, b});
    EXPECT_EQ(Text(kPriority), "");
    EXPECT_FALSE(Entry(PropCacheEntry::SizePriority));
    Type(kPriority, "なし");
    ASSERT_TRUE(EditSizePriority(t.ctx));
    EXPECT_EQ(E(a).SizePriority, 0);
    EXPECT_EQ(E(b).SizePriority, 0);
    EXPECT_EQ(Entry(PropCacheEntry::SizePriority), Number(0));
    // Text that is no entry is refused silently and the entry comes back.
    for (const char* refused : {"なし ", "2", ""}) {
        Type(kPriority, refused);
        ASSERT_TRUE(EditSizePriority(t.ctx)) << refused;
        EXPECT_EQ(Text(kPriority), "なし") << refused;
    }
    EXPECT_TRUE(Messages().empty());
}

// Choosing "文字優先" for a field whose own text would then run past the
// image's right edge: message 1218, the tools back to their values, and no
// refresh of the tools, which still show what was typed elsewhere.
TEST_F(TextLayoutTools, ASizePriorityThatPushesATextOffTheImageEndsAtOnce) {
    const std::int16_t n = Add(FieldKindCode::String, 150, 30, 50, 10);
    E(n).DispString = "abcdefghijklmn";  // 70 mm
    FiveMillimetresPerByte();
    Select({n});
    t.ctx.editor.LayoutModified = false;
    const std::int16_t level = UndoLevel();
    T("ID_FieldType").Edit().SetText("junk");
    Type(kPriority, "文字優先");
    ASSERT_TRUE(EditSizePriority(t.ctx));
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{1218});
    EXPECT_EQ(E(n).SizePriority, 0);
    EXPECT_EQ(Text(kPriority), "なし");
    EXPECT_EQ(Text("ID_Size"), "12pt");
    EXPECT_EQ(UndoLevel(), level);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(Text("ID_FieldType"), "junk");
}

TEST_F(TextLayoutTools, AlignmentAppliesOnlyWhileThePriorityShowsNone) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    E(a).TextAlign = 2;
    E(b).TextAlign = 2;
    struct Case {
        std::int32_t priorityA, priorityB;
    };
    // "ﾌｨｰﾙﾄﾞ優先", "文字優先" and a mix of priorities.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 2}}) {
        E(a).SizePriority = c.priorityA;
        E(b).SizePriority = c.priorityB;
        Select({a, b});
        EXPECT_TRUE(AlignDisabled());
        EXPECT_EQ(AlignStates(), (std::vector<std::int16_t>{1, 0, 0}));
        EXPECT_FALSE(Entry(PropCacheEntry::Align));
    }
    E(b).SizePriority = 0;
    Select({a, b});
    EXPECT_TRUE(AlignEnabled());
    EXPECT_EQ(AlignStates(), (std::vector<std::int16_t>{0, 0, 1}));
    EXPECT_EQ(Entry(PropCacheEntry::Align), Number(2));
    E(b).TextAlign = 1;
    Select({a, b});
    EXPECT_EQ(AlignStates(), (std::vector<std::int16_t>{0, 0, 0}));
    EXPECT_FALSE(Entry(PropCacheEntry::Align));
    // A value no button stands for is kept with none down.
    E(a).TextAlign = 5;
    E(b).TextAlign = 5;
    Select({a, b});
    EXPECT_EQ(AlignStates(), (std::vector<std::int16_t>{0, 0, 0}));
    EXPECT_EQ(Entry(PropCacheEntry::Align), Number(5));
}

TEST_F(TextLayoutTools, AClickedAlignmentIsWrittenToEverySelectedField) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    E(b).TextAlign = 1;
    Select({a, b});
    ToolbarModel& bars = t.ctx.frmMain.SSActiveToolBars1;
    bars.UserClick(kCenter);
    ASSERT_TRUE(EditAlign(t.ctx));
    EXPECT_EQ(E(a).TextAlign, 1);
    EXPECT_EQ(E(b).TextAlign, 1);
    EXPECT_EQ(AlignStates(), (std::vector<std::int16_t>{0, 1, 0}));
    bars.UserClick(kRight);
    ASSERT_TRUE(EditAlign(t.ctx));
    EXPECT_EQ(E(a).TextAlign, 2);
    // Neither left nor centre down reads as right.
    for (const QString& id : {kLeft, kCenter, kRight}) T(id).SetState(0);
    E(a).TextAlign = 0;
    Select({a});
    T(kLeft).SetState(0);
    ASSERT_TRUE(CtlOptAlign(t.ctx, ToolMode::Apply, {a}));
    EXPECT_EQ(E(a).TextAlign, 2);
    // The value shown is no change.
    Select({a});
    E(a).TextAlign = 7;  // behind the tool's back
    ASSERT_TRUE(EditAlign(t.ctx));
    EXPECT_EQ(E(a).TextAlign, 7);
}

// A click on the alignment that is already down leaves it down, so the
// text keeps its alignment; only a program write shows every button up.
TEST_F(TextLayoutTools, AClickOnTheAlignmentShownKeepsIt) {
    ToolbarModel& bars = t.ctx.frmMain.SSActiveToolBars1;
    for (const std::int16_t align : {0, 1, 2}) {
        const QString ids[] = {kLeft, kCenter, kRight};
        const std::int16_t n = String();
        E(n).TextAlign = align;
        Select({n});
        bars.UserClick(ids[align]);
        ASSERT_TRUE(EditAlign(t.ctx));
        EXPECT_EQ(E(n).TextAlign, align);
        std::vector<std::int16_t> down{0, 0, 0};
        down[static_cast<std::size_t>(align)] = 1;
        EXPECT_EQ(AlignStates(), down);
        T(ids[align]).SetState(0);
        EXPECT_EQ(AlignStates(), (std::vector<std::int16_t>{0, 0, 0}));
    }
}

// A call that finds the toggle-group guard set only clears it; a call that
// fails still releases it, so the next call works.
TEST_F(TextLayoutTools, TheToggleGroupGuardIsReleasedOnEveryPath) {
    const std::int16_t n = String();
    E(n).TextAlign = 1;
    Select({n});
    bool& busy = t.ctx.properties.ToggleGroupBusy;
    EXPECT_FALSE(busy);
    busy = true;
    T(kLeft).SetState(1);
    ASSERT_TRUE(CtlOptAlign(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).TextAlign, 1);
    EXPECT_FALSE(busy);

    // Field 250 has no element: the apply fails after the guard was set.
    T(kRight).SetState(1);
    EXPECT_FALSE(CtlOptAlign(t.ctx, ToolMode::Apply, {n, 250}));
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{301});
    EXPECT_FALSE(busy);
    EXPECT_EQ(t.ctx.properties.ToolUpdateState, ToolUpdateCode::Idle);
    ASSERT_TRUE(CtlOptAlign(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).TextAlign, 2);
}

TEST_F(TextLayoutTools, TheRotationShowsItsItemOrTheMixedPicture) {
    const std::int16_t s = String();
    const std::int16_t i = Add(FieldKindCode::Image, 80, 30);
    const std::int16_t st = Add(FieldKindCode::Stamp, 20, 80, 30, 30);
    const char* items[] = {"ID_Angle0", "ID_Angle90", "ID_Angle180", "ID_Angle270"};
    for (std::int16_t k = 0; k < 4; ++k) {
        for (const std::int16_t n : {s, i, st}) E(n).RotationAngle = static_cast<std::int16_t>(k * 90);
        Select({s, i, st});
        EXPECT_TRUE(T(kRotationMenu).Enabled());
        EXPECT_EQ(t.ctx.properties.CurRotationItem, items[k]);
        EXPECT_EQ(T(items[k]).State(), 1);
        EXPECT_EQ(T(kRotation).Picture(), T(items[k]).Picture());
        EXPECT_EQ(Entry(PropCacheEntry::SpinAngle), Number(k + 1));
    }
    E(s).RotationAngle = 0;
    Select({s, i});
    EXPECT_EQ(T(kRotation).Picture(), T("ID_Different").Picture());
    EXPECT_FALSE(Entry(PropCacheEntry::SpinAngle));
    Select({});
    EXPECT_FALSE(T(kRotationMenu).Enabled());
    EXPECT_EQ(T(kRotation).Picture(), T("ID_Different").Picture());
}

// An angle none of the four items stands for (from a layout file) shows as
// mixed, with an empty entry, whether or not an item was shown before:
// every item then applies.
TEST_F(TextLayoutTools, AnAngleNoItemStandsForShowsAsMixed) {
    const std::int16_t n = String();
    E(n).RotationAngle = 45;
    t.ctx.properties.CurRotationItem.clear();
    Select({n});
    EXPECT_EQ(T(kRotation).Picture(), T("ID_Different").Picture());
    EXPECT_FALSE(Entry(PropCacheEntry::SpinAngle));
    EXPECT_EQ(t.ctx.properties.CurRotationItem, "");
    EXPECT_TRUE(Messages().empty());
    E(n).RotationAngle = 270;
    Select({n});
    E(n).RotationAngle = 45;
    Select({n});
    EXPECT_EQ(t.ctx.properties.CurRotationItem, "ID_Angle270");
    EXPECT_FALSE(Entry(PropCacheEntry::SpinAngle));
    ASSERT_TRUE(ClickAngle("ID_Angle270"));
    EXPECT_EQ(E(n).RotationAngle, 270);
}

TEST_F(TextLayoutTools, RotatingEndsTheSnappingAndKeepsTheFieldOnTheImage) {
    // 20 wide and 50 high at 180 mm: turned, its 50 mm run across the image.
    const std::int16_t n = Add(FieldKindCode::String, 180, 30, 20, 50);
    Select({n});
    for (const char* item : {"ID_Angle180", "ID_Angle90"}) {
        E(n).AbsorbState = 5;
        FieldSlotAt(t.ctx, n).HGuideNo = 2;
        FieldSlotAt(t.ctx, n).VGuideNo = 3;
        ASSERT_TRUE(ClickAngle(item)) << item;
        EXPECT_EQ(E(n).AbsorbState, 0) << item;
        EXPECT_EQ(FieldSlotAt(t.ctx, n).HGuideNo, -1) << item;
        EXPECT_EQ(FieldSlotAt(t.ctx, n).VGuideNo, -1) << item;
    }
    EXPECT_EQ(E(n).RotationAngle, 90);
    EXPECT_EQ(Place(n), (Mm{160, 30, 20, 50}));
    EXPECT_EQ(Entry(PropCacheEntry::SpinAngle), Number(2));
    // The item the entry holds writes nothing.
    E(n).RotationAngle = 0;  // behind the tool's back
    ASSERT_TRUE(ClickAngle("ID_Angle90"));
    EXPECT_EQ(E(n).RotationAngle, 0);
}

TEST_F(TextLayoutTools, TheDisplayTextShowsAndAppliesTheCommonText) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    E(a).DispString = "abc";
    E(b).DispString = "ABC";
    Select({a});
    EXPECT_EQ(Text(kText), "abc");
    EXPECT_EQ(Entry(PropCacheEntry::Value), std::optional<PropToolValue>(QStringLiteral("abc")));
    // Letter case counts.
    Select({a, b});
    EXPECT_EQ(Text(kText), "");
    EXPECT_FALSE(Entry(PropCacheEntry::Value));
    Type(kText, "新しい");
    ASSERT_TRUE(EditValue(t.ctx));
    EXPECT_EQ(E(a).DispString, "新しい");
    EXPECT_EQ(E(b).DispString, "新しい");
    // An empty text is refused silently.
    Type(kText, "");
    ASSERT_TRUE(EditValue(t.ctx));
    EXPECT_EQ(E(a).DispString, "新しい");
    EXPECT_EQ(Text(kText), "新しい");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TextLayoutTools, ALongTextIsCutTo128CharactersAfterItsMessage) {
    const std::int16_t n = String();
    Select({n});
    Type(kText, QString(128, u'あ'));
    ASSERT_TRUE(EditValue(t.ctx));
    EXPECT_EQ(E(n).DispString, QString(128, u'あ'));
    EXPECT_TRUE(Messages().empty());
    Type(kText, QString(129, u'い'));
    ASSERT_TRUE(EditValue(t.ctx));
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{1203});
    EXPECT_EQ(t.messages->Texts()[0], "文字数が制限を越えています。");
    EXPECT_EQ(E(n).DispString, QString(128, u'い'));
}

// A text accepted for one field but too large for another is written to
// neither: message 1208 once.
TEST_F(TextLayoutTools, ATextTooLargeForOneFieldIsWrittenToNone) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    E(b).FontName = "Big";
    t.measurer->metrics = [](const MeasuringFont& font, const QByteArray& text) {
        if (font.Name == "Big" && text == "Wide") return TextExtent{100000, 10};
        return TextExtent{10, 10};
    };
    Select({a, b});
    Type(kText, "Wide");
    ASSERT_TRUE(EditValue(t.ctx));
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{1208});
    EXPECT_EQ(E(a).DispString, "Text");
    EXPECT_EQ(E(b).DispString, "Text");
    EXPECT_EQ(Text(kText), "Text");
}

// The typed text, not the field's, is measured for a field sized by its
// text: too long for the room right of it, message 1218 and no change.
TEST_F(TextLayoutTools, ATypedTextThatWouldLeaveTheImageIsRefusedBeforeTheSnapshot) {
    const std::int16_t n = Add(FieldKindCode::String, 150, 30, 10, 10);
    E(n).SizePriority = 2;
    E(n).DispString = "ab";
    FiveMillimetresPerByte();
    Select({n});
    const std::int16_t level = UndoLevel();
    t.ctx.editor.LayoutModified = false;
    Type(kText, "abcdefghijklmn");
    ASSERT_TRUE(EditValue(t.ctx));
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{1218});
    EXPECT_EQ(E(n).DispString, "ab");
    EXPECT_EQ(UndoLevel(), level);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(Text(kText), "ab");
    t.messages->calls.clear();
    Type(kText, "abcd");
    ASSERT_TRUE(EditValue(t.ctx));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(E(n).DispString, "abcd");
}

}  // namespace
