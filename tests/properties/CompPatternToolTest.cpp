/*
 * Tests the composition pattern menu of the properties toolbar in both directions. Selecting
 * fields must turn their common pattern code into a current item, a button picture and a cached
 * entry. Clicking stores an item ID and runs the edit command, which writes the item's code to the
 * selected fields. The cached entry links the two: a choice equal to it is skipped, while an empty
 * one, left by a mixed or unknown pattern, lets any choice through.
 */
#include "properties/CompPatternTool.h"

#include "properties/ApplyCommands.h"
#include "properties/ToolTesting.h"

namespace {

const QString kButton = QStringLiteral("ID_CompPattern");
const QString kMenu = QStringLiteral("ID_mnuCompPattern");

// The items in menu order with the pattern codes they stand for.
struct Item {
    const char* id;
    std::int32_t pattern;
};
// The codes do not follow the menu positions: the first item stands for 4 and the fifth for 0, so
// neither can be computed from the other.
constexpr Item kItems[] = {
    {"ID_CompAlfaDark", 4}, {"ID_CompAlfaMiddle", 5}, {"ID_CompAlfaLight", 6}, {"ID_CompCopy", 1},
    {"ID_CompAnd", 0},      {"ID_CompOr", 2},         {"ID_CompXor", 3},
};

class CompPatternTool : public PropertyToolFixture {
protected:
    ToolPicture Mixed() { return T("ID_Different").Picture(); }
    ToolPicture Shown() { return T(kButton).Picture(); }
    // Returned by reference, since tests read the item set by a selection and also assign or clear
    // it themselves.
    QString& Current() { return t.ctx.properties.CurCompPatternItem; }

    // A click on a menu item: the main window stores its ID, then the command runs.
    bool Click(const char* item) {
        // Must come before the command, which reads the choice from here.
        Current() = item;
        return EditCompPattern(t.ctx);
    }
};

TEST_F(CompPatternTool, TheMenuHoldsTheItemsInTheirOrder) {
    const QStringList& entries = T(kMenu).Menu().Entries();
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(std::size(kItems)));
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        EXPECT_EQ(entries[static_cast<qsizetype>(i)], kItems[i].id);
        const QString* item = CompPatternItemOf(kItems[i].pattern);
        // The lookup returns a pointer that is null for an unknown code, so it is checked before
        // it is dereferenced.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(*item, kItems[i].id);
    }
    // The codes run from 0 to 6; 7 and -1 are the nearest values outside at either end.
    EXPECT_EQ(CompPatternItemOf(7), nullptr);
    EXPECT_EQ(CompPatternItemOf(-1), nullptr);
}

TEST_F(CompPatternTool, EveryKindShowsItsPatternsItemAndPicture) {
    // One kind for each entry of kItems, paired by index; String appears twice to fill the seven
    // places.
    constexpr std::int32_t kinds[] = {FieldKindCode::String, FieldKindCode::Image,  FieldKindCode::Line,
                                      FieldKindCode::Rectangle, FieldKindCode::Circle, FieldKindCode::Stamp,
                                      FieldKindCode::String};
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        const std::int16_t n = Add(kinds[i], 20, 30, 30, 30);
        E(n).CompPattern = kItems[i].pattern;
        Select({n});
        EXPECT_TRUE(T(kMenu).Enabled());
        EXPECT_EQ(Current(), kItems[i].id);
        EXPECT_EQ(T(kItems[i].id).State(), 1);
        EXPECT_EQ(Shown(), T(kItems[i].id).Picture());
        // Without this check the comparison above would also pass if both the button and the item
        // had the mixed picture.
        EXPECT_NE(Shown(), Mixed());
        // The entry holds the pattern code itself, not a menu position: ID_CompAlfaDark gives 4
        // although it is the first item.
        EXPECT_EQ(Entry(PropCacheEntry::CompPattern), Number(kItems[i].pattern));
    }
}

TEST_F(CompPatternTool, AMixOrNothingSelectedShowsTheMixedPicture) {
    const std::int16_t a = Add(FieldKindCode::String);
    const std::int16_t b = Add(FieldKindCode::Circle);
    E(a).CompPattern = 1;
    E(b).CompPattern = 2;
    // Selecting a alone makes ID_CompCopy current, which the mixed selection below must leave in
    // place.
    Select({a});
    Select({a, b});
    EXPECT_TRUE(T(kMenu).Enabled());
    EXPECT_EQ(Shown(), Mixed());
    EXPECT_FALSE(Entry(PropCacheEntry::CompPattern));
    // The item last shown stays current.
    EXPECT_EQ(Current(), "ID_CompCopy");
    // An empty selection also shows the mixed picture, but unlike a mix it disables the menu.
    Select({});
    EXPECT_FALSE(T(kMenu).Enabled());
    EXPECT_EQ(Shown(), Mixed());
    EXPECT_FALSE(Entry(PropCacheEntry::CompPattern));
}

// A pattern that no item stands for shows as mixed, with the menu enabled
// so that a pattern can be chosen; the item and picture of an earlier
// selection are not shown for it.
TEST_F(CompPatternTool, APatternNoItemStandsForShowsAsMixed) {
    const std::int16_t a = Add(FieldKindCode::String);
    const std::int16_t b = Add(FieldKindCode::String, 20, 60);
    E(a).CompPattern = 3;
    E(b).CompPattern = 9;
    Select({a});
    Select({b});
    EXPECT_TRUE(T(kMenu).Enabled());
    EXPECT_EQ(Shown(), Mixed());
    EXPECT_FALSE(Entry(PropCacheEntry::CompPattern));
    // ID_CompXor is still the item of the earlier selection, yet it is applied to b because the
    // entry is empty.
    ASSERT_TRUE(Click("ID_CompXor"));
    EXPECT_EQ(E(b).CompPattern, 3);
}

TEST_F(CompPatternTool, ChoosingAnItemWritesItsPatternToEverySelectedField) {
    const std::int16_t a = Add(FieldKindCode::String);
    const std::int16_t b = Add(FieldKindCode::Stamp, 80, 30, 30, 30);
    E(a).CompPattern = 0;
    E(b).CompPattern = 2;
    Select({a, b});
    // The fields start with different patterns, 0 and 2, so the first click resolves a mix; each
    // later one replaces a common pattern with another.
    for (const Item& item : kItems) {
        ASSERT_TRUE(Click(item.id));
        EXPECT_EQ(E(a).CompPattern, item.pattern) << item.id;
        EXPECT_EQ(E(b).CompPattern, item.pattern) << item.id;
        EXPECT_EQ(Shown(), T(item.id).Picture()) << item.id;
        EXPECT_EQ(Entry(PropCacheEntry::CompPattern), Number(item.pattern)) << item.id;
        EXPECT_EQ(Selected(), (List{a, b}));
    }
}

TEST_F(CompPatternTool, ChoosingThePatternShownWritesNothing) {
    const std::int16_t n = Add(FieldKindCode::Image);
    E(n).CompPattern = 1;
    Select({n});
    E(n).CompPattern = 5;  // behind the tool's back: the entry still says COPY
    ASSERT_TRUE(Click("ID_CompCopy"));
    EXPECT_EQ(E(n).CompPattern, 5);
}

TEST_F(CompPatternTool, WithoutAChosenItemApplyingDoesNothing) {
    const std::int16_t n = Add(FieldKindCode::Image);
    E(n).CompPattern = 1;
    // Disabling first leaves the button on the mixed picture, so it is the missing item that stops
    // the write and not an equal entry.
    ASSERT_TRUE(CtlCboCompPattern(t.ctx, ToolMode::Disable, {}));
    Current().clear();
    ASSERT_TRUE(CtlCboCompPattern(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).CompPattern, 1);
    EXPECT_EQ(Shown(), Mixed());
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
