#include "properties/FontTools.h"

#include "editor/FontList.h"
#include "properties/ApplyCommands.h"
#include "properties/ToolTesting.h"

#include <cmath>

namespace {

const QString kFont = QStringLiteral("ID_Font");
const QString kSize = QStringLiteral("ID_Size");
const QString kBold = QStringLiteral("ID_Bold");
const QString kItalic = QStringLiteral("ID_Italic");

// The font tools on string fields, with the font list of the fake font
// source ("Arial", "Symbol", "ＭＳ ゴシック", "ＭＳ 明朝"). A text "Wide" does
// not fit the largest string field above 30 points on the image (24 pt on
// the screen and more); every other text is small.
class FontTools : public PropertyToolFixture {
protected:
    FontTools() {
        EXPECT_TRUE(SetTrueTypeFont(t.ctx));
        t.measurer->metrics = [](const MeasuringFont& font, const QByteArray& text) {
            if (text == "Wide" && font.Size > 30) return TextExtent{100000, 10};
            return TextExtent{10, 10};
        };
    }

    std::int16_t String(std::int32_t y = 30) { return Add(FieldKindCode::String, 20, y); }

    void SetSize(std::int16_t n, float points) {
        E(n).DispFontSize = points;
        E(n).FontSize = static_cast<std::int32_t>(std::lround(points / 0.75));
    }

    // A click on a toggle: the toolbar changes its state, then the command runs.
    bool Click(const QString& id, bool (*command)(EditorContext&)) {
        t.ctx.frmMain.SSActiveToolBars1.UserClick(id);
        return command(t.ctx);
    }
};

TEST_F(FontTools, TheFontNameShowsTheCommonFontOrNothing) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    E(a).FontName = "Arial";
    E(b).FontName = "Symbol";
    Select({a});
    EXPECT_TRUE(T(kFont).Enabled());
    EXPECT_EQ(Text(kFont), "Arial");
    EXPECT_EQ(T(kFont).ComboBox().ListIndex(), 0);
    EXPECT_EQ(Entry(PropCacheEntry::FontName), Number(0));
    Select({a, b});
    EXPECT_EQ(Text(kFont), "");
    EXPECT_FALSE(Entry(PropCacheEntry::FontName));
    // Letter case counts.
    E(b).FontName = "arial";
    Select({a, b});
    EXPECT_EQ(Text(kFont), "");
}

// A common font the list lacks shows as the combo's text, with no entry
// chosen, instead of the font of the selection before.
TEST_F(FontTools, AFontMissingFromTheListShowsAsTheText) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    E(a).FontName = "Arial";
    E(b).FontName = "Helvetica Neue";
    Select({a});
    Select({b});
    EXPECT_EQ(Text(kFont), "Helvetica Neue");
    EXPECT_EQ(T(kFont).ComboBox().ListIndex(), -1);
    EXPECT_EQ(Entry(PropCacheEntry::FontName), Number(-1));
}

TEST_F(FontTools, AListedNameIsWrittenEveryTimeAndAnyOtherRefused) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    E(a).FontName = "Arial";
    E(b).FontName = "Symbol";
    Select({a, b});
    Type(kFont, "ＭＳ 明朝");
    ASSERT_TRUE(EditFontName(t.ctx));
    EXPECT_EQ(E(a).FontName, "ＭＳ 明朝");
    EXPECT_EQ(E(b).FontName, "ＭＳ 明朝");
    EXPECT_EQ(Entry(PropCacheEntry::FontName), Number(3));
    // The name shown is written again.
    E(b).FontName = "Arial";
    ASSERT_TRUE(EditFontName(t.ctx));
    EXPECT_EQ(E(b).FontName, "ＭＳ 明朝");
    // A name that is not in the list, in any letter case, changes nothing.
    for (const char* refused : {"Times", "arial", ""}) {
        Type(kFont, refused);
        ASSERT_TRUE(EditFontName(t.ctx)) << refused;
        EXPECT_EQ(E(a).FontName, "ＭＳ 明朝") << refused;
        EXPECT_EQ(Text(kFont), "ＭＳ 明朝") << refused;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FontTools, ATypedSizeIsRoundedToHalfPointsWithinItsLimits) {
    struct Case {
        const char* typed;
        float points;     // 0: refused
        std::int32_t pixels;
        const char* shown;
        std::int32_t message;  // 0: none
    };
    const Case cases[] = {
        {"10.3", 10.5f, 14, "10.5pt", 0}, {"10.2", 10, 13, "10pt", 0},     {"10.25", 10.5f, 14, "10.5pt", 0},
        {"12", 12, 16, "12pt", 0},        {"11", 11, 15, "11pt", 0},       {"0.5pt", 0.5f, 1, "0.5pt", 0},
        {"0.7", 0.5f, 1, "0.5pt", 0},     {"294", 294, 392, "294pt", 0},   {"36pt", 36, 48, "36pt", 0},
        {"0.2", 0, 0, "", 1203},          {"294.2", 0, 0, "", 1203},       {"300pt", 0, 0, "", 1203},
        {"1,5", 0, 0, "", 0},             {"12PT", 0, 0, "", 0},           {"", 0, 0, "", 0},
        {"&H10", 0, 0, "", 0},            {"abc", 0, 0, "", 0},
    };
    const std::int16_t n = String();
    for (const Case& c : cases) {
        SetSize(n, 9);
        Select({n});
        t.messages->calls.clear();
        Type(kSize, c.typed);
        ASSERT_TRUE(EditFontSize(t.ctx)) << c.typed;
        if (c.points == 0) {
            EXPECT_EQ(E(n).DispFontSize, 9.0f) << c.typed;
            EXPECT_EQ(E(n).FontSize, 12) << c.typed;
            EXPECT_EQ(Text(kSize), "9pt") << c.typed;
        } else {
            EXPECT_EQ(E(n).DispFontSize, c.points) << c.typed;
            EXPECT_EQ(E(n).FontSize, c.pixels) << c.typed;
            EXPECT_EQ(Text(kSize), c.shown) << c.typed;
        }
        if (c.message == 0) {
            EXPECT_TRUE(Messages().empty()) << c.typed;
        } else {
            EXPECT_EQ(Messages(), std::vector<std::int32_t>{c.message}) << c.typed;
        }
    }
    // "12pt" is an entry of the list: it is chosen.
    SetSize(n, 12);
    Select({n});
    EXPECT_EQ(T(kSize).ComboBox().ListIndex(), 4);
    EXPECT_EQ(Entry(PropCacheEntry::FontSize), Number(12));
}

TEST_F(FontTools, MixedSizesShowNothingAndAnySizeIsThenApplied) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    SetSize(a, 12);
    SetSize(b, 10.5f);
    Select({a, b});
    EXPECT_EQ(Text(kSize), "");
    EXPECT_FALSE(Entry(PropCacheEntry::FontSize));
    Type(kSize, "12");
    ASSERT_TRUE(EditFontSize(t.ctx));
    EXPECT_EQ(E(b).DispFontSize, 12.0f);
    EXPECT_EQ(E(b).FontSize, 16);
    EXPECT_EQ(Text(kSize), "12pt");
}

TEST_F(FontTools, TheSizeShownIsNotWrittenAgain) {
    const std::int16_t n = String();
    SetSize(n, 12);
    Select({n});
    E(n).FontSize = 99;  // behind the tool's back
    Type(kSize, "12.0");
    ASSERT_TRUE(CtlCboFontSize(t.ctx, ToolMode::Apply, {n}));
    EXPECT_EQ(E(n).FontSize, 99);
    EXPECT_EQ(Text(kSize), "12pt");
}

// The second of three fields cannot hold its text at the new size: one
// message 1208, and none of the three changes.
TEST_F(FontTools, ASizeATextNoLongerFitsChangesNoField) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    const std::int16_t c = String(90);
    E(b).DispString = "Wide";
    Select({a, b, c});
    Type(kSize, "24");
    ASSERT_TRUE(EditFontSize(t.ctx));
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{1208});
    for (const std::int16_t n : {a, b, c}) {
        EXPECT_EQ(E(n).DispFontSize, 12.0f);
        EXPECT_EQ(E(n).FontSize, 16);
    }
    EXPECT_EQ(Text(kSize), "12pt");
}

// A string field sized by its text whose text, at the larger size, would
// run past the image's right edge: message 1218, the size and priority
// tools put back, no undo level and the layout not modified.
TEST_F(FontTools, ASizeThatPushesATextOffTheImageIsRefusedBeforeTheSnapshot) {
    const std::int16_t n = Add(FieldKindCode::String, 150, 30, 10, 10);
    E(n).SizePriority = 2;
    const double perMm = t.ctx.editor.baseImage.DotsPerMm;
    // A text as wide in millimetres as the font is in points on the image.
    t.measurer->metrics = [perMm](const MeasuringFont& font, const QByteArray&) {
        return TextExtent{static_cast<std::int32_t>(std::floor(font.Size * perMm)), 10};
    };
    Select({n});
    t.ctx.editor.LayoutModified = false;
    const std::int16_t level = t.ctx.fields.undo.UndoLevel;
    Type(kSize, "36");
    ASSERT_TRUE(EditFontSize(t.ctx));
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{1218});
    EXPECT_EQ(E(n).DispFontSize, 12.0f);
    EXPECT_EQ(Text(kSize), "12pt");
    EXPECT_EQ(Text("ID_PrioritySize"), "文字優先");
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, level);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    // A size that keeps it on the image goes through.
    t.messages->calls.clear();
    Type(kSize, "18");
    ASSERT_TRUE(EditFontSize(t.ctx));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(E(n).DispFontSize, 18.0f);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, level + 1);
    EXPECT_TRUE(t.ctx.editor.LayoutModified);
}

TEST_F(FontTools, BoldAndItalicShowTheCommonStyleAndApplyIt) {
    struct Toggle {
        const QString& id;
        bool LayoutFieldModel::*member;
        std::int16_t entry;
        bool (*command)(EditorContext&);
    };
    const Toggle toggles[] = {{kBold, &LayoutFieldModel::FontBold, PropCacheEntry::FontBold, EditFontBold},
                              {kItalic, &LayoutFieldModel::FontItalic, PropCacheEntry::FontItalic, EditFontItalic}};
    for (const Toggle& k : toggles) {
        Select({});
        const std::int16_t a = String();
        const std::int16_t b = String(60);
        E(a).*k.member = true;
        Select({a});
        EXPECT_EQ(T(k.id).State(), 1) << qPrintable(k.id);
        EXPECT_EQ(Entry(k.entry), std::optional<PropToolValue>(true));
        // Partly set: up, and no value.
        Select({a, b});
        EXPECT_EQ(T(k.id).State(), 0);
        EXPECT_FALSE(Entry(k.entry));
        ASSERT_TRUE(Click(k.id, k.command));
        EXPECT_TRUE(E(a).*k.member);
        EXPECT_TRUE(E(b).*k.member);
        EXPECT_EQ(T(k.id).State(), 1);
        ASSERT_TRUE(Click(k.id, k.command));
        EXPECT_FALSE(E(a).*k.member);
        EXPECT_FALSE(E(b).*k.member);
        EXPECT_EQ(T(k.id).State(), 0);
        // The state shown is no change.
        E(b).*k.member = true;  // behind the tool's back
        ASSERT_TRUE(k.command(t.ctx));
        EXPECT_TRUE(E(b).*k.member);
    }
    EXPECT_TRUE(Messages().empty());
}

// A style under which a text no longer fits changes no field; the refresh
// after the command puts the button back.
TEST_F(FontTools, AStyleATextNoLongerFitsChangesNoField) {
    const std::int16_t a = String();
    const std::int16_t b = String(60);
    SetSize(b, 20);
    E(b).DispString = "Wide";
    t.measurer->metrics = [](const MeasuringFont& font, const QByteArray& text) {
        if (text == "Wide" && font.Bold) return TextExtent{100000, 10};
        return TextExtent{10, 10};
    };
    Select({a, b});
    ASSERT_TRUE(Click(kBold, EditFontBold));
    EXPECT_EQ(Messages(), std::vector<std::int32_t>{1208});
    EXPECT_FALSE(E(a).FontBold);
    EXPECT_FALSE(E(b).FontBold);
    EXPECT_EQ(T(kBold).State(), 0);
    // Italic is measured with each field's own bold.
    t.messages->calls.clear();
    ASSERT_TRUE(Click(kItalic, EditFontItalic));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(E(b).FontItalic);
}

TEST_F(FontTools, AnyOtherKindInTheSelectionDisablesAllFour) {
    const std::int16_t s = String();
    const std::int16_t st = Add(FieldKindCode::Stamp, 80, 30, 30, 30);
    E(s).FontBold = true;
    Select({s});
    Select({s, st});
    for (const QString& id : {kFont, kSize, kBold, kItalic}) EXPECT_FALSE(T(id).Enabled()) << qPrintable(id);
    EXPECT_EQ(Text(kFont), "");
    EXPECT_EQ(Text(kSize), "");
    EXPECT_EQ(T(kBold).State(), 0);
    for (const std::int16_t entry : {PropCacheEntry::FontName, PropCacheEntry::FontSize, PropCacheEntry::FontBold,
                                     PropCacheEntry::FontItalic}) {
        EXPECT_FALSE(Entry(entry)) << entry;
    }
}

}  // namespace
