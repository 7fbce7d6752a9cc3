#include "properties/StampRowTextTools.h"

#include "properties/ApplyCommands.h"
#include "properties/StampTesting.h"

namespace {

// The three row boxes: alike but for these columns.
struct Row {
    const char* tool;
    QString LayoutFieldModel::*member;
    std::int16_t entry;
    PropertyTool procedure;
    bool (*command)(EditorContext&);
};
const Row kRows[] = {
    {"ID_StampTopString", &LayoutFieldModel::TopString, PropCacheEntry::StampTopString, CtlStampTopString,
     EditTopString},
    {"ID_StampCenterString", &LayoutFieldModel::CenterString, PropCacheEntry::StampCenterString,
     CtlStampCenterString, EditCenterString},
    {"ID_StampBottomString", &LayoutFieldModel::BottomString, PropCacheEntry::StampBottomString,
     CtlStampBottomString, EditBottomString},
};

class StampRowTextTools : public StampToolFixture {
protected:
    QString& Member(std::int16_t n, const Row& row) { return E(n).*row.member; }

    // What the user does: types into the box and leaves it.
    bool Enter(const Row& row, const QString& text) {
        Type(row.tool, text);
        return row.command(t.ctx);
    }

    // A stamp in a font whose every text is too large for a string field.
    void MakeFontHuge(std::int16_t n) {
        E(n).FontName = "巨大";
        t.measurer->metrics = [](const MeasuringFont& font, const QByteArray& text) {
            if (font.Name == "巨大") return TextExtent{1000000, 1000000};
            return TextExtent{static_cast<std::int32_t>(text.size()) * 4, 16};
        };
    }
};

TEST_F(StampRowTextTools, EachBoxShowsTheSelectedStampsCommonRow) {
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    const std::int16_t c = Stamp(100);
    const std::int16_t s = Add(FieldKindCode::String, 20, 80);
    for (const Row& row : kRows) {
        Member(a, row) = "承認";
        Member(b, row) = "承認";
        Member(c, row) = "承 認";
        Member(s, row) = "承認";
        struct Case {
            List fields;
            bool enabled;
            const char* text;
            std::optional<PropToolValue> entry;
        };
        const Case cases[] = {
            {{a}, true, "承認", TextEntry("承認")},
            {{a, b}, true, "承認", TextEntry("承認")},
            {{a, b, c}, true, "", std::nullopt},
            {{a, s}, false, "", std::nullopt},
            {{c}, true, "承 認", TextEntry("承 認")},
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

TEST_F(StampRowTextTools, ATypedTextGoesIntoThatRowOfEverySelectedStamp) {
    for (const Row& row : kRows) {
        const std::int16_t a = Stamp();
        const std::int16_t b = Stamp(60);
        Member(a, row) = "済";
        Member(b, row) = "未";
        E(a).BottomFieldName = "keep";
        Select({a, b});
        ASSERT_EQ(Text(row.tool), "");
        t.ctx.editor.LayoutModified = false;
        // A mixed selection takes the text even where a stamp holds it.
        ASSERT_TRUE(Enter(row, "済"));
        EXPECT_EQ(Member(a, row), "済") << row.tool;
        EXPECT_EQ(Member(b, row), "済") << row.tool;
        EXPECT_EQ(E(a).BottomFieldName, "keep");
        EXPECT_EQ(Text(row.tool), "済");
        EXPECT_EQ(Entry(row.entry), TextEntry("済"));
        EXPECT_TRUE(t.ctx.editor.LayoutModified);
        EXPECT_EQ(Selected(), (List{a, b}));
        // The other rows are not touched.
        for (const Row& other : kRows) {
            if (&other != &row) {
                EXPECT_NE(Member(b, other), "済") << other.tool;
            }
        }
        Select({});
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StampRowTextTools, TheTextShownOrAnEmptyTextWritesNothing) {
    for (const Row& row : kRows) {
        const std::int16_t n = Stamp();
        Member(n, row) = "承認";
        Select({n});
        Member(n, row) = "behind";  // the entry still says 承認
        ASSERT_TRUE(row.procedure(t.ctx, ToolMode::Apply, {n}));
        EXPECT_EQ(Member(n, row), "behind") << row.tool;
        // Cleared and left: the text shown before comes back.
        Type(row.tool, "");
        ASSERT_TRUE(row.procedure(t.ctx, ToolMode::Apply, {n}));
        EXPECT_EQ(Member(n, row), "behind") << row.tool;
        EXPECT_EQ(Text(row.tool), "承認") << row.tool;
        // With an empty entry the box stays empty.
        Entry(row.entry).reset();
        Type(row.tool, "");
        ASSERT_TRUE(row.procedure(t.ctx, ToolMode::Apply, {n}));
        EXPECT_EQ(Text(row.tool), "") << row.tool;
        EXPECT_EQ(t.ctx.properties.ToolUpdateState, ToolUpdateCode::Idle);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StampRowTextTools, ATextLongerThan128CharactersIsCutAfterAMessage) {
    const Row& row = kRows[1];
    const std::int16_t a = Stamp();
    const std::int16_t b = Stamp(60);
    Select({a, b});
    const QString longest(128, QChar(u'印'));
    struct Case {
        QString typed;
        QString written;
        std::vector<std::int32_t> messages;
    };
    const Case cases[] = {
        {longest, longest, {}},
        {QString(longest).replace(0, 1, "x") + "yz", "x" + longest.mid(1), {1203}},
    };
    for (const Case& c : cases) {
        t.messages->calls.clear();
        ASSERT_TRUE(Enter(row, c.typed));
        EXPECT_EQ(Member(a, row), c.written) << c.typed.size();
        EXPECT_EQ(Member(b, row), c.written) << c.typed.size();
        ASSERT_EQ(Messages(), c.messages) << c.typed.size();
        if (!c.messages.empty()) {
            EXPECT_EQ(t.messages->Texts()[0], "文字数が制限を越えています。");
        }
        // The refresh after the command shows what was written.
        EXPECT_EQ(Text(row.tool), c.written);
    }
}

// The text is measured in each stamp's own font: one stamp it does not fit
// refuses it for all, with one message.
TEST_F(StampRowTextTools, ATextThatDoesNotFitOneStampsFontChangesNoStamp) {
    const Row& row = kRows[0];
    const std::int16_t a = Stamp();
    const std::int16_t huge = Stamp(60);
    const std::int16_t huge2 = Stamp(100);
    for (const std::int16_t n : {a, huge, huge2}) Member(n, row) = "元";
    MakeFontHuge(huge);
    E(huge2).FontName = "巨大";
    Select({a, huge, huge2});
    const std::int16_t level = UndoLevel();
    ASSERT_TRUE(Enter(row, "新"));
    for (const std::int16_t n : {a, huge, huge2}) EXPECT_EQ(Member(n, row), "元") << n;
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{1208});
    EXPECT_EQ(Text(row.tool), "元");
    // The command still leaves its snapshot and marks the layout modified.
    EXPECT_EQ(UndoLevel(), level + 1);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
    // The fitting stamp alone takes it.
    Select({a});
    ASSERT_TRUE(Enter(row, "新"));
    EXPECT_EQ(Member(a, row), "新");
}

// While the program writes the tools, mode 3 only keeps the box's text.
TEST_F(StampRowTextTools, WhileTheProgramWritesApplyingOnlyKeepsTheText) {
    for (const Row& row : kRows) {
        const std::int16_t n = Stamp();
        Member(n, row) = "元";
        Select({n});
        UpdateState() = ToolUpdateCode::ProgramWrites;
        T(row.tool).Edit().SetText("新");
        ASSERT_TRUE(row.procedure(t.ctx, ToolMode::Apply, {n}));
        EXPECT_EQ(Member(n, row), "元");
        EXPECT_EQ(Entry(row.entry), TextEntry("新"));
        EXPECT_EQ(UpdateState(), ToolUpdateCode::ProgramWrites);
        UpdateState() = ToolUpdateCode::Idle;
    }
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
