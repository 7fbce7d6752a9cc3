/*
 * Checks the three combos that give a stamp's top, center and bottom rows their field names. One
 * table holds what differs between them, so most tests run the same steps for each row. A test
 * sets names directly on the stamps, selects them so that the combo and its cache entry are
 * filled, then types or chooses a name and runs the row's command. It then compares the stamps,
 * the combo's text, the cache entry and the messages. Some tests call the tool procedure directly,
 * to see what it does without the command around it.
 */
#include "properties/StampRowNameTools.h"

#include "properties/ApplyCommands.h"
#include "properties/StampTesting.h"

namespace {

// The three row combos: alike but for these columns.
struct NameRow {
    const char* tool;
    const char* itemName;  // the row's fixed item name
    QString LayoutFieldModel::*member;
    QString DefProp::*defaultMember;
    // Index of the cache entry that remembers the name shown; the entry is empty while the
    // selected names differ or the combo is disabled.
    std::int16_t entry;
    PropertyTool procedure;
    // The command works on the current selection and adds an undo level; the procedure is handed
    // its mode and fields and adds none.
    bool (*command)(EditorContext&);
};
const NameRow kNameRows[] = {
    {"ID_TopFieldName", "上段文字列項目", &LayoutFieldModel::TopFieldName, &DefProp::TopFieldName,
     PropCacheEntry::TopFieldName, CtlCboTopFieldName, EditTopFieldName},
    {"ID_CenterFieldName", "中段文字列項目", &LayoutFieldModel::CenterFieldName, &DefProp::CenterFieldName,
     PropCacheEntry::CenterFieldName, CtlCboCenterFieldName, EditCenterFieldName},
    {"ID_BottomFieldName", "下段文字列項目", &LayoutFieldModel::BottomFieldName, &DefProp::BottomFieldName,
     PropCacheEntry::BottomFieldName, CtlCboBottomFieldName, EditBottomFieldName},
};

class StampRowNameTools : public StampToolFixture {
protected:
    // Returns a reference, so a test can also change a stamp behind the tool's back, leaving combo
    // and entry as they were.
    QString& Member(std::int16_t n, const NameRow& row) { return E(n).*row.member; }
    bool Enter(const NameRow& row, const QString& text) {
        Type(row.tool, text);
        return row.command(t.ctx);
    }
    // The index counts from 0 in the combo's present list, whose order changes with each applied
    // name.
    bool Choose(const NameRow& row, std::int16_t index) {
        t.ctx.frmMain.SSActiveToolBars1.UserChooseItem(row.tool, index);
        return row.command(t.ctx);
    }
};

TEST_F(StampRowNameTools, EachComboShowsTheSelectedStampsCommonName) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    const std::int16_t c = Stamp(100);
    const std::int16_t l = Add(FieldKindCode::Line, 20, 80);
    for (const NameRow& row : kNameRows) {
        Member(a, row) = "顧客名";
        Member(b, row) = "顧客名";
        // The trailing blank makes this another name, so a, b and c together count as mixed.
        Member(c, row) = "顧客名 ";
        struct Case {
            List fields;
            bool enabled;
            const char* text;
            std::optional<PropToolValue> entry;
        };
        const Case cases[] = {
            {{a}, true, "顧客名", TextEntry("顧客名")},
            {{a, b}, true, "顧客名", TextEntry("顧客名")},
            {{a, b, c}, true, "", std::nullopt},
            {{a, l}, false, "", std::nullopt},
            {{}, false, "", std::nullopt},
        };
        for (const Case& k : cases) {
            Select(k.fields);
            EXPECT_EQ(T(row.tool).Enabled(), k.enabled) << row.tool << " " << k.fields.size();
            EXPECT_EQ(Text(row.tool), k.text) << row.tool << " " << k.fields.size();
            EXPECT_EQ(Entry(row.entry), k.entry) << row.tool << " " << k.fields.size();
        }
    }
}

// Selecting a stamp lists its row's name, the row's item name, the two
// placeholders and the document-type names; any of them, chosen, goes into
// that row of every selected stamp, and the lists are built anew for the
// new name.
TEST_F(StampRowNameTools, TheListsOfferTheDocumentTypeNamesAndThePlaceholders) {
    // The names on the first line are offered below; 請求番号, listed under 請求書 alone, is not.
    t.WriteFile("PelmaType.odr", "全ての文書タイプ,顧客名,担当者\r\n請求書,請求番号\r\n");
    for (const NameRow& row : kNameRows) {
        const std::int16_t a = Stamp();
        const std::int16_t b = Stamp(60);
        Member(a, row) = "※システム日付";
        Member(b, row) = "担当者";
        Select({b, a});  // a is selected last: the lists are a's
        // A reference, not a copy: it follows the rebuilt list, so each index below is looked up
        // in the current order.
        const QStringList& items = T(row.tool).ComboBox().Items();
        // The stamp's own name comes first and is not repeated: own name, item name, two
        // placeholders and two type names make six, less the duplicate ※システム日付, five.
        ASSERT_EQ(items, QStringList({"※システム日付", row.itemName, "※ユーザー名", "顧客名", "担当者"}))
            << row.tool;
        // The selection's names differ: the combo is empty.
        EXPECT_EQ(Text(row.tool), "");
        // Each name chosen is already listed, so it only moves to the front and the size stays 5.
        for (const QString& name : {QString("顧客名"), QString("※ユーザー名"), QString(row.itemName),
                                   QString("※システム日付")}) {
            ASSERT_TRUE(Choose(row, static_cast<std::int16_t>(items.indexOf(name)))) << row.tool;
            EXPECT_EQ(Member(a, row), name) << row.tool;
            EXPECT_EQ(Member(b, row), name) << row.tool;
            EXPECT_EQ(Text(row.tool), name) << row.tool;
            EXPECT_EQ(Entry(row.entry), TextEntry(name)) << row.tool;
            EXPECT_EQ(items.front(), name) << row.tool;
            EXPECT_EQ(items.size(), 5) << row.tool;
            // New stamps take the name.
            EXPECT_EQ(t.ctx.layoutFile.DefPropTable[FieldKindCode::Stamp].*row.defaultMember, name) << row.tool;
        }
        Select({});
    }
}

TEST_F(StampRowNameTools, ATypedNameNotInTheListIsAppliedToEveryStamp) {
    for (const NameRow& row : kNameRows) {
        const std::int16_t a = Stamp();
        const std::int16_t b = Stamp(60);
        // Two different names leave the cache entry empty, so the typed name has no shown name to
        // match.
        Member(a, row) = "甲";
        Member(b, row) = "乙";
        Select({a, b});
        ASSERT_TRUE(Enter(row, "請求番号"));
        EXPECT_EQ(Member(a, row), "請求番号") << row.tool;
        EXPECT_EQ(Member(b, row), "請求番号") << row.tool;
        EXPECT_EQ(Text(row.tool), "請求番号") << row.tool;
        Select({});
    }
    EXPECT_TRUE(Messages().empty());
}

// The name shown, or a cleared combo, changes no field; the command still
// adds an undo level and marks the layout modified.
TEST_F(StampRowNameTools, TheNameShownOrAnEmptyTextAppliesNothing) {
    const NameRow& row = kNameRows[2];
    const std::int16_t n = Stamp();
    Member(n, row) = "顧客名";
    Select({n});
    for (const char* typed : {"顧客名", ""}) {
        // A value found nowhere else: if the procedure wrote the typed or the shown name, the
        // stamp would no longer hold it.
        Member(n, row) = "behind";  // the entry still says 顧客名
        const std::int16_t level = UndoLevel();
        t.ctx.editor.LayoutModified = false;
        Type(row.tool, typed);
        ASSERT_TRUE(row.procedure(t.ctx, ToolMode::Apply, {n})) << typed;
        EXPECT_EQ(Member(n, row), "behind") << typed;
        EXPECT_EQ(Text(row.tool), "顧客名") << typed;
        // Put back before the command runs, because the refresh after it reads the stamp again and
        // would show "behind" in the combo.
        Member(n, row) = "顧客名";
        ASSERT_TRUE(Enter(row, typed));
        // The level was read before the direct call, so a rise of exactly one also shows that the
        // procedure added none.
        EXPECT_EQ(UndoLevel(), level + 1) << typed;
        EXPECT_TRUE(t.ctx.editor.LayoutModified) << typed;
        EXPECT_EQ(Text(row.tool), "顧客名") << typed;
    }
    // After a mixed selection a cleared combo stays empty.
    Entry(row.entry).reset();
    Type(row.tool, "");
    ASSERT_TRUE(row.procedure(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(Text(row.tool), "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StampRowNameTools, ANameLongerThan128CharactersIsRefused) {
    const NameRow& row = kNameRows[0];
    const std::int16_t n = Stamp();
    Member(n, row) = "元";
    Select({n});
    const QString longest(128, QChar(u'名'));
    // 129 characters, one over the limit: the name is refused whole, not cut to 128, yet the
    // command still returns true.
    ASSERT_TRUE(Enter(row, longest + "x"));
    EXPECT_EQ(Member(n, row), "元");
    ASSERT_EQ(Messages(), std::vector<std::int32_t>{1203});
    EXPECT_EQ(t.messages->Texts()[0], "文字数が制限を越えています。");
    EXPECT_EQ(Text(row.tool), "元");
    ASSERT_TRUE(Enter(row, longest));
    EXPECT_EQ(Member(n, row), longest);
    // Still the one message from the refused name: exactly 128 characters pass silently.
    EXPECT_EQ(Messages().size(), 1u);
}

// While the program writes the tools, mode 3 only keeps the combo's text.
TEST_F(StampRowNameTools, WhileTheProgramWritesApplyingOnlyKeepsTheText) {
    for (const NameRow& row : kNameRows) {
        const std::int16_t n = Stamp();
        Member(n, row) = "元";
        Select({n});
        UpdateState() = ToolUpdateCode::ProgramWrites;
        T(row.tool).ComboBox().SetText("新");
        ASSERT_TRUE(row.procedure(t.ctx, ToolMode::Apply, {n}));
        EXPECT_EQ(Member(n, row), "元");
        EXPECT_EQ(Text(row.tool), "新");
        // The entry follows the combo's text although the stamp keeps 元.
        EXPECT_EQ(Entry(row.entry), TextEntry("新"));
        EXPECT_EQ(UpdateState(), ToolUpdateCode::ProgramWrites);
        // The procedure leaves the state as it found it, so the test must reset it before the next
        // selection and row.
        UpdateState() = ToolUpdateCode::Idle;
        Select({});
    }
}

}  // namespace
