#include "fields/TextMeasure.h"

#include "common/Errors.h"
#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr double kMmPerInch = 0.03937007874015748;

class TextMeasureTest : public ::testing::Test {
protected:
    TextMeasureTest() { SetDpi(400); }

    void SetDpi(std::int16_t dpi) {
        t.ctx.editor.baseImage.BaseImageDpi = dpi;
        t.ctx.editor.baseImage.DotsPerMm = dpi * kMmPerInch;
    }
    // Metrics by the pixel size of the font (size in points / 0.75).
    void Metrics(std::function<TextExtent(double px)> byPixels) {
        t.measurer->metrics = [byPixels](const MeasuringFont& font, const QByteArray&) {
            return byPixels(font.Size / 0.75);
        };
    }
    double Fit(std::int32_t widthMm, std::int32_t heightMm, const QString& text = "文字") {
        FitTextInfo info{"ＭＳ 明朝", true, false, text};
        double size = -1;
        EXPECT_TRUE(GetFitFontSize(t.ctx, widthMm, heightMm, info, size));
        return size;
    }

    TestContext t;
};

TEST_F(TextMeasureTest, AnEmptyTextMeasuresNothing) {
    std::int32_t w = 5;
    std::int32_t h = 5;
    t.ctx.editor.baseImage.DotsPerMm = 0;  // not even looked at
    ASSERT_TRUE(GetStringFieldSize(t.ctx, "", w, h, 0));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(t.measurer->texts.empty());
}

TEST_F(TextMeasureTest, MeasuresTheCodePageFormInTheWindowsFont) {
    t.ctx.frmMain.Font = MeasuringFont{"ＭＳ Ｐゴシック", 9.0f, true, false};
    std::int32_t w = 0;
    std::int32_t h = 0;
    ASSERT_TRUE(GetStringFieldSize(t.ctx, "aあ", w, h, 1));
    // 3 bytes of 6 pixels at 12 pixels high.
    EXPECT_EQ(w, 18);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(t.measurer->texts.back(), CodePage::ToSystem("aあ"));
    EXPECT_EQ(t.measurer->fonts.back(), t.ctx.frmMain.Font);
}

TEST_F(TextMeasureTest, MillimetresAreRoundedUp) {
    struct Case {
        std::int16_t dpi;
        std::int32_t cx, cy;
        std::int32_t widthMm, heightMm;
    };
    const Case cases[] = {
        {400, 100, 16, 7, 2},  // 6.35 mm and 1.016 mm
        {300, 100, 118, 9, 10},
        {254, 10, 30, 1, 3},   // exactly 1 mm and 3 mm
        {400, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SetDpi(c.dpi);
        t.measurer->metrics = [&](const MeasuringFont&, const QByteArray&) {
            return TextExtent{c.cx, c.cy};
        };
        std::int32_t w = 0;
        std::int32_t h = 0;
        ASSERT_TRUE(GetStringFieldSize(t.ctx, "x", w, h, 0));
        EXPECT_EQ(w, c.widthMm) << c.dpi << " " << c.cx;
        EXPECT_EQ(h, c.heightMm) << c.dpi << " " << c.cy;
    }
}

TEST_F(TextMeasureTest, MillimetresWithoutABaseImageAreAnUnexpectedError) {
    t.ctx.editor.baseImage.DotsPerMm = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    EXPECT_TRUE(GetStringFieldSize(t.ctx, "x", w, h, 1));
    EXPECT_FALSE(GetStringFieldSize(t.ctx, "x", w, h, 0));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" GetStringFieldSize"));
}

TEST_F(TextMeasureTest, AnEmptyTextFitsEveryTriedSize) {
    const std::pair<std::int16_t, double> cases[] = {{300, 936}, {400, 702}, {600, 468}, {96, 2928}};
    for (const auto& [dpi, expected] : cases) {
        SetDpi(dpi);
        EXPECT_EQ(Fit(1, 1, ""), expected) << dpi;
    }
}

TEST_F(TextMeasureTest, ABoxOfNoWidthGivesTheSmallestSize) {
    const std::pair<std::int16_t, double> cases[] = {{96, 1}, {97, 0}, {400, 0}};
    for (const auto& [dpi, expected] : cases) {
        SetDpi(dpi);
        EXPECT_EQ(Fit(0, 50), expected) << dpi;
    }
}

TEST_F(TextMeasureTest, SearchesCoarselyThenByPixel) {
    // 400 dpi, 4 mm: the limit is 63 pixels; the text is 12 pixels wider than its size.
    Metrics([](double px) { return TextExtent{static_cast<std::int32_t>(px) + 12, 1}; });
    EXPECT_EQ(Fit(4, 100), 12);  // 50 pixels fit, 51 reach: 50 x 96 / 400
    std::vector<float> sizes;
    for (const MeasuringFont& f : t.measurer->fonts) sizes.push_back(f.Size);
    // 48 fits, 96 does not; then 49 to 51 one by one.
    EXPECT_EQ(sizes, (std::vector<float>{36.0f, 72.0f, 36.75f, 37.5f, 38.25f}));
    EXPECT_EQ(t.measurer->fonts.front().Name, "ＭＳ 明朝");
    EXPECT_TRUE(t.measurer->fonts.front().Bold);
}

TEST_F(TextMeasureTest, NeverMeasuresMoreThanTheTwoPasses) {
    // Nothing ever reaches the box: all 60 coarse and 48 fine steps run.
    Metrics([](double) { return TextExtent{1, 1}; });
    SetDpi(96);
    EXPECT_EQ(Fit(1000, 1000), 2928);
    EXPECT_EQ(t.measurer->fonts.size(), 108u);
}

// A measurer whose extents never shrink as the size grows lets the search
// bracket the fitting size: it finds the size of the two passes in far
// fewer measurements, for every shape of metrics and every box.
TEST_F(TextMeasureTest, ABracketedSearchFindsTheSizeOfTheTwoPassesInAFewMeasurements) {
    struct Shape {
        const char* name;
        std::function<TextExtent(double px)> extent;
    };
    const Shape shapes[] = {
        {"proportional", [](double px) { return TextExtent{static_cast<std::int32_t>(px * 3.3), static_cast<std::int32_t>(px * 1.2)}; }},
        {"offset", [](double px) { return TextExtent{static_cast<std::int32_t>(px) + 12, static_cast<std::int32_t>(px)}; }},
        {"steps of ten", [](double px) { return TextExtent{static_cast<std::int32_t>(px) / 10 * 10, 1}; }},
        {"quadratic", [](double px) { return TextExtent{static_cast<std::int32_t>(px * px / 40), 2}; }},
        {"square root", [](double px) { return TextExtent{static_cast<std::int32_t>(std::sqrt(px) * 20), 1}; }},
        {"one to one", [](double px) { return TextExtent{static_cast<std::int32_t>(px), 1}; }},
        {"never reaches", [](double) { return TextExtent{1, 1}; }},
        {"always reaches", [](double) { return TextExtent{100000, 100000}; }},
        {"height decides", [](double px) { return TextExtent{1, static_cast<std::int32_t>(px * 1.4)}; }},
    };
    const std::pair<std::int32_t, std::int32_t> boxes[] = {{0, 50}, {1, 1}, {4, 100}, {11, 11},  {40, 30},
                                                           {120, 9}, {597, 104}, {767, 767}, {1000, 1000}};
    for (const std::int16_t dpi : {96, 200, 400, 600}) {
        SetDpi(dpi);
        for (const Shape& shape : shapes) {
            Metrics(shape.extent);
            for (const auto& [w, h] : boxes) {
                t.measurer->growsWithSize = false;
                const double stepwise = Fit(w, h);
                t.measurer->growsWithSize = true;
                t.measurer->fonts.clear();
                EXPECT_EQ(Fit(w, h), stepwise) << shape.name << " " << w << "x" << h << " at " << dpi;
                EXPECT_LE(t.measurer->fonts.size(), 24u) << shape.name << " " << w << "x" << h << " at " << dpi;
            }
        }
    }
}

// Where the extent grows in proportion to the size, the guess from the
// first coarse step lands next to the fitting size, below that step as well
// as above it: the first step, the guess and a few neighbours. (Each size
// of a face measured is a font resolved anew the first time; the fields of
// a layout, whose fits lie close together, then share their few sizes.)
TEST_F(TextMeasureTest, AProportionalTextIsFittedInAFewMeasurementsOnEitherSideOfTheFirstStep) {
    struct Case {
        const char* name;
        std::function<TextExtent(double px)> extent;
        std::int32_t widthMm, heightMm;
    };
    const auto proportional = [](double px) {
        return TextExtent{static_cast<std::int32_t>(px * 3.3), static_cast<std::int32_t>(px * 1.2)};
    };
    const auto oneToOne = [](double px) { return TextExtent{static_cast<std::int32_t>(px), 1}; };
    const Case cases[] = {
        {"proportional, far below the first step", proportional, 2, 100},
        {"proportional, below it", proportional, 11, 11},
        {"proportional, above it", proportional, 40, 30},
        {"one to one, below it", oneToOne, 2, 100},
        {"one to one, just below it", oneToOne, 3, 100},
        {"one to one, above it", oneToOne, 4, 100},
        {"one to one, far above it", oneToOne, 120, 9},
    };
    SetDpi(400);
    t.measurer->growsWithSize = true;
    for (const Case& c : cases) {
        Metrics(c.extent);
        t.measurer->fonts.clear();
        Fit(c.widthMm, c.heightMm);
        EXPECT_LE(t.measurer->fonts.size(), 5u) << c.name;
    }
}

TEST_F(TextMeasureTest, TheWindowsFontIsPutBackAfterEverySearch) {
    const MeasuringFont before{"Noto Sans CJK JP", 10.5f, false, true};
    t.ctx.frmMain.Font = before;
    Fit(10, 10);
    EXPECT_EQ(t.ctx.frmMain.Font, before);

    // A resolution of 0 fails at the end, after the font is back.
    t.ctx.editor.baseImage.BaseImageDpi = 0;
    double size = -1;
    FitTextInfo info{"ＭＳ 明朝", false, false, "x"};
    EXPECT_FALSE(GetFitFontSize(t.ctx, 10, 10, info, size));
    EXPECT_EQ(t.ctx.frmMain.Font, before);
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" GetFitFontSize"));

    // A measurement that fails in the middle of the search.
    SetDpi(400);
    t.messages->calls.clear();
    t.measurer->metrics = [](const MeasuringFont&, const QByteArray&) -> TextExtent {
        throw RuntimeError{5, "failed"};
    };
    EXPECT_FALSE(GetFitFontSize(t.ctx, 10, 10, info, size));
    EXPECT_EQ(t.ctx.frmMain.Font, before);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});  // once, by the measurement
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" GetStringFieldSize"));
}

}  // namespace
