/*
 * Checks the field type display, the frame combo and the field name combo of the property toolbar.
 * Tests add fields, set their model values and select them, then read what that showing left in
 * the tool: its text, its enabled state and, for the two combos, the cache entry with the common
 * value. Writes start with text typed or an item chosen, followed by the Edit command or a direct
 * call of the tool function with ToolMode::Apply. An apply is judged against the entry, so fields
 * have to be selected before anything is typed.
 */
#include "properties/GeneralTools.h"

#include "properties/ApplyCommands.h"
#include "properties/ToolTesting.h"

namespace {

const QString kFieldType = QStringLiteral("ID_FieldType");
const QString kFrame = QStringLiteral("ID_FieldFrame");
const QString kName = QStringLiteral("ID_FieldName");

using GeneralTools = PropertyToolFixture;

// The tag carries a code and the text names the kind. A selection of one kind gives 0 to 5,
// however many fields it holds. Mixes give a code that depends on which kinds meet: here 10 for
// string with image, 11 for string with figures, 12 for image with figures and 13 for figures
// alone. An empty selection gives -1.
TEST_F(GeneralTools, TheFieldTypeNamesOneKindAndKeepsTheMixCode) {
    const std::int16_t s = Add(FieldKindCode::String);
    const std::int16_t s2 = Add(FieldKindCode::String, 20, 60);
    const std::int16_t i = Add(FieldKindCode::Image);
    const std::int16_t l = Add(FieldKindCode::Line);
    const std::int16_t r = Add(FieldKindCode::Rectangle);
    const std::int16_t c = Add(FieldKindCode::Circle);
    const std::int16_t st = Add(FieldKindCode::Stamp, 20, 30, 30, 30);
    struct Case {
        List fields;
        int tag;
        const char* text;
    };
    // All rows run on one context, so their order counts: the first three mixes each follow a row
    // that showed a kind, which proves that the old text is really cleared.
    const Case cases[] = {
        {{s}, 0, "文字"},
        {{i}, 1, "画像"},
        {{l}, 2, "直線"},
        {{r}, 3, "四角"},
        {{c}, 4, "円"},
        {{st}, 5, "スタンプ"},
        {{s, s2}, 0, "文字"},
        // A mix of kinds names none: the text of the selection before goes.
        {{s, i}, 10, ""},
        {{s}, 0, "文字"},
        {{s, r, st}, 11, ""},
        {{i}, 1, "画像"},
        {{i, c, st}, 12, ""},
        {{l, r, st}, 13, ""},
        {{}, -1, ""},
    };
    for (const Case& k : cases) {
        Select(k.fields);
        EXPECT_EQ(T(kFieldType).Tag().toInt(), k.tag) << k.tag;
        EXPECT_EQ(Text(kFieldType), k.text) << k.tag;
        // It shows the kind but is never enabled.
        EXPECT_FALSE(T(kFieldType).Enabled()) << k.tag;
    }
    // Mode 3 does nothing.
    Select({s});
    // The image is passed while the string is still shown: had the call done anything, the text
    // would now be 画像.
    ASSERT_TRUE(CtlPicAttr(t.ctx, ToolMode::Apply, {i}));
    EXPECT_EQ(Text(kFieldType), "文字");
}

// A field of no known kind leaves the code at 0: it shows as a string.
TEST_F(GeneralTools, AnUnknownKindShowsAsAString) {
    const std::int16_t n = Add(FieldKindCode::Rectangle);
    E(n).FieldKind = 9;
    ASSERT_TRUE(CtlPicAttr(t.ctx, ToolMode::Show, {n}));
    EXPECT_EQ(T(kFieldType).Tag().toInt(), 0);
    EXPECT_EQ(Text(kFieldType), "文字");
}

// The combo is enabled only while the selection consists of strings. The entry holds 1 for framed
// and 0 for plain, so having no frame is a known value too. Framed and plain together show the
// same empty text and empty entry as a selection with an image; the enabled state alone tells the
// two apart.
TEST_F(GeneralTools, TheFrameComboShowsStringFieldsFramesAndIsDisabledForOtherKinds) {
    const std::int16_t framed = Add(FieldKindCode::String);
    const std::int16_t framed2 = Add(FieldKindCode::String, 20, 60);
    const std::int16_t plain = Add(FieldKindCode::String, 20, 90);
    const std::int16_t image = Add(FieldKindCode::Image, 80, 30);
    E(framed).FieldFrame = true;
    E(framed2).FieldFrame = true;
    struct Case {
        List fields;
        bool enabled;
        const char* text;
        std::optional<PropToolValue> entry;
    };
    const Case cases[] = {
        {{framed, framed2}, true, "枠あり", Number(1)},
        {{plain}, true, "枠なし", Number(0)},
        {{framed, plain}, true, "", std::nullopt},
        {{framed, image}, false, "", std::nullopt},
        {{image}, false, "", std::nullopt},
    };
    for (const Case& c : cases) {
        Select(c.fields);
        EXPECT_EQ(T(kFrame).Enabled(), c.enabled) << c.text;
        EXPECT_EQ(Text(kFrame), c.text);
        EXPECT_EQ(Entry(PropCacheEntry::Frame), c.entry) << c.text;
    }
}

// The first choice starts from a mix and the second from the common value 1, so a write is checked
// from both states. Index 1 is 枠あり, index 0 is 枠なし.
TEST_F(GeneralTools, ChoosingAFrameWritesEverySelectedField) {
    const std::int16_t framed = Add(FieldKindCode::String);
    const std::int16_t plain = Add(FieldKindCode::String, 20, 60);
    E(framed).FieldFrame = true;
    Select({framed, plain});
    t.ctx.frmMain.SSActiveToolBars1.UserChooseItem(kFrame, 1);
    ASSERT_TRUE(EditFrame(t.ctx));
    EXPECT_TRUE(E(framed).FieldFrame);
    EXPECT_TRUE(E(plain).FieldFrame);
    EXPECT_EQ(Text(kFrame), "枠あり");
    EXPECT_EQ(Entry(PropCacheEntry::Frame), Number(1));
    EXPECT_EQ(Selected(), (List{framed, plain}));
    t.ctx.frmMain.SSActiveToolBars1.UserChooseItem(kFrame, 0);
    ASSERT_TRUE(EditFrame(t.ctx));
    EXPECT_FALSE(E(framed).FieldFrame);
    EXPECT_FALSE(E(plain).FieldFrame);
}

TEST_F(GeneralTools, AFrameTextNotInTheListIsRefusedSilently) {
    const std::int16_t n = Add(FieldKindCode::String);
    E(n).FieldFrame = true;
    Select({n});
    // The text has to match a list item exactly: a trailing blank, a part of an item, nothing at
    // all and the item's index are each turned down.
    for (const char* typed : {"枠あり ", "枠", "", "1"}) {
        Type(kFrame, typed);
        // Called directly and not through EditFrame, so the old text and list index must be put
        // back by the tool function itself.
        ASSERT_TRUE(CtlCboFrame(t.ctx, ToolMode::Apply, Selected())) << typed;
        EXPECT_EQ(Text(kFrame), "枠あり") << typed;
        EXPECT_EQ(T(kFrame).ComboBox().ListIndex(), 1) << typed;
        EXPECT_TRUE(E(n).FieldFrame);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GeneralTools, ChoosingTheFrameAlreadyShownWritesNothing) {
    const std::int16_t n = Add(FieldKindCode::String);
    Select({n});
    E(n).FieldFrame = true;  // behind the tool's back: the entry still says no frame
    // The typed text means 0 and the entry is 0, so the tool takes it as unchanged and leaves the
    // field's true alone. The comparison is with the entry, not with the field.
    Type(kFrame, "枠なし");
    ASSERT_TRUE(CtlCboFrame(t.ctx, ToolMode::Apply, Selected()));
    EXPECT_TRUE(E(n).FieldFrame);
    // An empty entry differs from every value: a mixed selection takes it.
    Entry(PropCacheEntry::Frame).reset();
    Type(kFrame, "枠なし");
    ASSERT_TRUE(CtlCboFrame(t.ctx, ToolMode::Apply, Selected()));
    EXPECT_FALSE(E(n).FieldFrame);
}

TEST_F(GeneralTools, TheFieldNameComboShowsTheCommonNameOfStringsImagesAndStamps) {
    const std::int16_t s = Add(FieldKindCode::String);
    const std::int16_t i = Add(FieldKindCode::Image, 80, 30);
    const std::int16_t st = Add(FieldKindCode::Stamp, 20, 80, 30, 30);
    const std::int16_t l = Add(FieldKindCode::Line);
    E(s).FieldName = "顧客名";
    E(i).FieldName = "顧客名";
    E(st).FieldName = "顧客名";
    struct Case {
        List fields;
        bool enabled;
        const char* text;
    };
    // One line in the selection is enough to disable the combo, even though the string has a name
    // to show.
    const Case cases[] = {
        {{s}, true, "顧客名"},
        {{s, i, st}, true, "顧客名"},
        {{s, l}, false, ""},
        {{l}, false, ""},
    };
    for (const Case& c : cases) {
        Select(c.fields);
        EXPECT_EQ(T(kName).Enabled(), c.enabled) << c.text;
        EXPECT_EQ(Text(kName), c.text);
    }
    // Names that differ in letter case differ.
    E(i).FieldName = "顧客名A";
    E(st).FieldName = "顧客名a";
    Select({i, st});
    EXPECT_EQ(Text(kName), "");
    EXPECT_FALSE(Entry(PropCacheEntry::FieldName));
}

TEST_F(GeneralTools, ANameInTheListIsChosenAnyOtherStandsAsText) {
    // Has to exist before the selection, whose showing fills the list. The first value of the row
    // does not turn up among the items; the two names after it do, behind the field's own name and
    // the two items that start with ※.
    t.WriteFile("PelmaType.odr", "全ての文書タイプ,顧客名,担当者\r\n");
    const std::int16_t s = Add(FieldKindCode::String);
    E(s).FieldName = "文字列項目";
    Select({s});
    // The list of a selected string field: its name first.
    ASSERT_EQ(T(kName).ComboBox().Items(),
              QStringList({"文字列項目", "※システム日付", "※ユーザー名", "顧客名", "担当者"}));
    EXPECT_EQ(T(kName).ComboBox().ListIndex(), 0);
    Type(kName, "担当者");
    ASSERT_TRUE(EditFieldName(t.ctx));
    EXPECT_EQ(E(s).FieldName, "担当者");
    EXPECT_EQ(Entry(PropCacheEntry::FieldName), std::optional<PropToolValue>(QStringLiteral("担当者")));
    EXPECT_EQ(T(kName).ComboBox().ListIndex(), 0);  // the new name is listed first
    // A name not in the list.
    Type(kName, "請求番号");
    ASSERT_TRUE(EditFieldName(t.ctx));
    EXPECT_EQ(E(s).FieldName, "請求番号");
    EXPECT_EQ(Text(kName), "請求番号");
}

TEST_F(GeneralTools, ANameIsWrittenToEveryKindSelected) {
    const std::int16_t s = Add(FieldKindCode::String);
    const std::int16_t i = Add(FieldKindCode::Image, 80, 30);
    const std::int16_t st = Add(FieldKindCode::Stamp, 20, 80, 30, 30);
    E(s).FieldName = "A";
    Select({s, i, st});
    ASSERT_EQ(Text(kName), "");
    Type(kName, "※システム日付");
    ASSERT_TRUE(EditFieldName(t.ctx));
    for (const std::int16_t n : {s, i, st}) EXPECT_EQ(E(n).FieldName, "※システム日付") << n;
    EXPECT_EQ(Text(kName), "※システム日付");
}

TEST_F(GeneralTools, FieldNamesAreRefusedWhenEmptyOrLongerThan128Characters) {
    const std::int16_t n = Add(FieldKindCode::Image);
    E(n).FieldName = "A";
    Select({n});
    const QString longest(128, QChar(u'名'));
    struct Case {
        QString typed;
        QString name;  // the field's name afterwards
        std::vector<std::int32_t> messages;
    };
    // The rows build on each other, as the field keeps its name from one to the next: A survives
    // two refusals, becomes a, then the 128-character name. Empty text is refused without a
    // message, 129 characters with message 1203.
    const Case cases[] = {
        {"", "A", {}},
        {longest + "x", "A", {1203}},
        // Letter case counts in the unchanged test.
        {"a", "a", {}},
        {longest, longest, {}},
    };
    for (const Case& c : cases) {
        t.messages->calls.clear();
        Type(kName, c.typed);
        ASSERT_TRUE(EditFieldName(t.ctx));
        EXPECT_EQ(E(n).FieldName, c.name) << c.typed.size();
        EXPECT_EQ(Messages(), c.messages) << c.typed.size();
        if (!c.messages.empty()) {
            EXPECT_EQ(t.messages->Texts().front(), "文字数が制限を越えています。");
        }
        EXPECT_EQ(Text(kName), c.name) << c.typed.size();
    }
}

}  // namespace
