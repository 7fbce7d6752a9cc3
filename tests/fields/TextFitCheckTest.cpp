/*
 * Tests that a text-sized string field is refused when its text would run past the page, and that
 * a single text is held to the largest string field. FitLayout builds the layout, sets the tools
 * and replaces the measurer's metrics, so a test chooses the text extent; Check then runs
 * CheckStringFieldInBaseImg over a list of fields, while CheckFieldSize is called directly. The
 * outcome is read from the fakes, which record fonts, texts, messages and clock reads. Tests that
 * add fields and count measurements clear those records just before the call.
 */
#include "fields/TextFitCheck.h"

#include "common/Errors.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fakes/WorkAreaSetup.h"
#include "platform/system/CodePage.h"
#include "properties/PropToolCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using List = std::vector<std::int16_t>;

// Of the priorities tried here, this is the one under which fields are measured; with the others,
// an unknown text or a blank, the check passes without measuring.
const QString kTextFirst = QStringLiteral("文字優先");
const QString kFieldFirst = QStringLiteral("ﾌｨｰﾙﾄﾞ優先");

// A layout at `dpi` whose tools show "文字優先" and 12 points, and whose
// measuring surface gives every text one extent in millimetres.
struct FitLayout {
    explicit FitLayout(int dpi = 200) {
        SetUpWorkArea(t, 100, dpi);
        Combo(ToolId::PrioritySize).SetText(kTextFirst);
        Combo(ToolId::Size).SetText("12pt");
        // A check with useFieldSize set measures this tool's text for a plain field, and an empty
        // text is not measured at all, so the tool needs some text for the measurer to record
        // anything.
        t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::DispString).Edit().SetText(QStringLiteral("Text"));
    }

    ToolComboBox& Combo(const QString& id) { return t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id).ComboBox(); }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }
    std::optional<PropToolValue>& Cache(std::int16_t entry) { return PropToolCacheAt(t.ctx, entry); }

    // Every text measures w x h whole millimetres on the base image.
    void ExtentMm(std::int32_t w, std::int32_t h) {
        // Read now and captured by value, because the lambda runs long after this method has
        // returned. A later change of DotsPerMm is therefore not followed: set the resolution
        // first.
        const double perMm = t.ctx.editor.baseImage.DotsPerMm;
        t.measurer->metrics = [perMm, w, h](const MeasuringFont&, const QByteArray&) {
            // Rounded down because the measurement rounds millimetres up, so the two together give
            // back w and h. At 200 dpi, 61 mm is 480.3 dots; 480 dots are 60.96 mm and come back
            // as 61, whereas 481 would come back as 62.
            return TextExtent{static_cast<std::int32_t>(std::floor(w * perMm)),
                              static_cast<std::int32_t>(std::floor(h * perMm))};
        };
    }

    // A small string field at (x, y) turned by `angle`.
    std::int16_t String(std::int32_t x, std::int32_t y, std::int16_t angle = 0) {
        // The 5 x 5 box itself stays inside the page at every position used in these tests, so a
        // refusal can come only from the measured text.
        const std::int16_t n = AddField(t, FieldKindCode::String, x, y, 5, 5);
        E(n).RotationAngle = angle;
        return n;
    }

    bool Check(const List& fields, bool useFieldSize = false) {
        return CheckStringFieldInBaseImg(t.ctx, fields, useFieldSize);
    }

    TestContext t;
};

TEST(TextFitCheck, TheFontSizeComesFromTheToolOrTheFieldAtTheImageResolution) {
    struct Case {
        bool useFieldSize;
        int dpi;
        const char* tool;
        float points;
    };
    // The expected size is pixels x 0.75 x dpi / 96: 32 pixels are 24 points, and 24 x 400 / 96 =
    // 100. The last row also pins the rounding to two decimals, since 21.875 would fail the float
    // comparison with 21.88.
    const Case cases[] = {
        {true, 400, "12pt", 100.0f},  // the field's 32 pixels
        {false, 400, "12pt", 50.0f},  // 12 points are 16 pixels
        {false, 200, "12", 25.0f},
        {false, 200, "10.5pt", 21.88f},  // 14 pixels, 21.875 points
    };
    for (const Case& c : cases) {
        FitLayout f(c.dpi);
        f.Combo(ToolId::Size).SetText(c.tool);
        const std::int16_t n = f.String(10, 10);
        f.E(n).FontSize = 32;
        f.E(n).FontName = QStringLiteral("ＭＳ ゴシック");
        f.E(n).FontBold = true;
        f.E(n).FontItalic = true;
        // Texts are measured in the main window's font, so the check has to borrow it; this copy
        // shows at the end that it was put back.
        const MeasuringFont mainFont = f.t.ctx.frmMain.Font;
        f.t.measurer->fonts.clear();

        ASSERT_TRUE(f.Check({n}, c.useFieldSize)) << c.tool;
        ASSERT_EQ(f.t.measurer->fonts.size(), 1u);
        const MeasuringFont& used = f.t.measurer->fonts[0];
        EXPECT_FLOAT_EQ(used.Size, c.points) << c.tool;
        EXPECT_EQ(used.Name, "ＭＳ ゴシック");
        EXPECT_TRUE(used.Bold);
        EXPECT_TRUE(used.Italic);
        EXPECT_EQ(f.t.ctx.frmMain.Font, mainFont);
    }
}

TEST(TextFitCheck, AFieldWhoseTextWouldPassTheRightOrBottomEdgeIsRefused) {
    struct Case {
        std::int16_t angle;
        std::int32_t x, y;
        std::int32_t w, h;  // the text's extent in mm
        bool leaves;
    };
    // The page is 210 mm wide and 297 mm high. At 0 and 180 degrees the limits apply to x + width
    // and y + height; at 90 and 270 the extents swap, so 250 + 48 = 298 is too low on the page
    // although the width would fit across it.
    const Case cases[] = {
        {0, 150, 10, 61, 5, true},  // 211 > 210
        {0, 150, 10, 60, 5, false},
        {0, 10, 290, 5, 8, true},   // 298 > 297
        {180, 150, 10, 61, 5, true},
        {90, 10, 250, 48, 5, true},  // turned: the width runs down
        {90, 150, 10, 61, 5, false},
        {270, 205, 10, 5, 6, true},  // and the height across
        {45, 150, 10, 300, 300, false},  // other angles are never tested
        // Ending exactly on the edge fits (127 mm is 1000 pixels at 200 dpi,
        // so the field stands exactly there).
        {0, 127, 10, 83, 5, false},  // 210 on the right edge
        {0, 127, 10, 84, 5, true},
        {0, 10, 127, 5, 170, false},  // 297 on the bottom edge
        {0, 10, 127, 5, 171, true},
        {90, 10, 127, 170, 5, false},  // turned: the width ends on the bottom edge
        {90, 10, 127, 171, 5, true},
        {270, 127, 10, 5, 83, false},  // and the height on the right edge
        {270, 127, 10, 5, 84, true},
    };
    for (const Case& c : cases) {
        FitLayout f;
        f.ExtentMm(c.w, c.h);
        const std::int16_t n = f.String(c.x, c.y, c.angle);
        // A fresh layout for each row keeps the messages of one case out of the next.
        EXPECT_EQ(f.Check({n}), !c.leaves) << c.angle << " " << c.x << "," << c.y;
        if (c.leaves) {
            ASSERT_EQ(f.t.messages->Numbers(), std::vector<std::int32_t>{1218});
            EXPECT_FALSE(f.t.messages->calls[0].text.has_value());
            EXPECT_EQ(f.t.messages->calls[0].owner, 1);
        } else {
            EXPECT_TRUE(f.t.messages->calls.empty());
        }
    }
}

TEST(TextFitCheck, EachRefusedFieldPutsTheToolsBackAndShowsTheMessageOnce) {
    struct Case {
        std::optional<PropToolValue> size, priority;
        const char* sizeText;
        std::int16_t sizeIndex, priorityIndex;
    };
    // The remembered values, not the ones typed since, decide what the tools show afterwards. An
    // index of -1 means the text matches no list entry: 10.5 points is shown as text but is not in
    // the list, and an empty cache entry leaves the tool blank.
    const Case cases[] = {
        {12.0, 1.0, "12pt", 4, 1},
        {10.5, 0.0, "10.5pt", -1, 0},
        // A selection of differing values left both tools blank.
        {std::nullopt, std::nullopt, "", -1, -1},
    };
    for (const Case& c : cases) {
        FitLayout f;
        f.Cache(PropCacheEntry::FontSize) = c.size;
        f.Cache(PropCacheEntry::SizePriority) = c.priority;
        // A size that differs from every remembered one, so a tool that was not put back would
        // show.
        f.Combo(ToolId::Size).SetText("20pt");
        f.ExtentMm(100, 5);
        // With a 100 mm text the ends are at 250, 120 and 260 mm: the first and third fields pass
        // 210 and the second fits. The two messages expected below show that a refusal does not
        // stop the check of the later fields, even where the priority goes back to blank.
        const List fields{f.String(150, 10), f.String(20, 10), f.String(160, 30)};
        EXPECT_FALSE(f.Check(fields));
        EXPECT_EQ(f.t.messages->Numbers(), (std::vector<std::int32_t>{1218, 1218}));
        EXPECT_EQ(f.Combo(ToolId::Size).Text(), c.sizeText);
        EXPECT_EQ(f.Combo(ToolId::Size).ListIndex(), c.sizeIndex);
        EXPECT_EQ(f.Combo(ToolId::PrioritySize).ListIndex(), c.priorityIndex);
    }
}

TEST(TextFitCheck, OnlyTextSizedStringFieldsAreMeasured) {
    FitLayout f;
    f.ExtentMm(300, 5);  // every text would leave the image
    const std::int16_t image = AddField(f.t, FieldKindCode::Image, 150, 10, 50, 50);
    const std::int16_t rect = AddField(f.t, FieldKindCode::Rectangle, 150, 100, 50, 50);
    const std::int16_t string = f.String(150, 200);
    f.t.measurer->texts.clear();

    // The string field would fail if measured (150 + 300 > 210), so a true result here means that
    // it was skipped, not that it fitted.
    for (const QString& priority : {kFieldFirst, QStringLiteral("なし"), QStringLiteral("不明"), QString()}) {
        f.Combo(ToolId::PrioritySize).SetText(priority);
        EXPECT_TRUE(f.Check({image, rect, string})) << priority.toStdString();
    }
    EXPECT_TRUE(f.t.measurer->texts.empty());

    f.Combo(ToolId::PrioritySize).SetText(kTextFirst);
    EXPECT_FALSE(f.Check({image, rect, string}));
    // One text for three fields: the image and the rectangle are passed over even when the text
    // decides the size.
    EXPECT_EQ(f.t.measurer->texts.size(), 1u);
    EXPECT_EQ(f.t.messages->Numbers(), std::vector<std::int32_t>{1218});
}

TEST(TextFitCheck, TheFontSizeToolIsCheckedAsTheToolChecksIt) {
    struct Case {
        const char* tool;
        std::optional<double> remembered;
        bool useFieldSize;
        bool result;
        std::vector<std::int32_t> messages;
        std::optional<float> measuredAt;  // points; nothing: nothing measured
    };
    // An out-of-range size is refused with 1203 before anything is measured. The suffix is
    // case-sensitive, so "12PT" counts as no number and the remembered 14 points are used: 18.67
    // pixels round to 19, which are 14.25 points, and 14.25 x 200 / 96 gives 29.69.
    const Case cases[] = {
        {"0pt", 12.0, false, false, {1203}, std::nullopt},
        {"300pt", 12.0, false, false, {1203}, std::nullopt},
        // No number (blank for a selection of differing sizes, or text left
        // in the tool): the size last shown, or with none, nothing to test
        // at ...
        {"", 14.0, false, true, {}, 29.69f},  // 19 pixels
        {"abc", 12.0, false, true, {}, 25.0f},
        {"12PT", 14.0, false, true, {}, 29.69f},
        {"", std::nullopt, false, true, {}, std::nullopt},
        {"abc", std::nullopt, false, true, {}, std::nullopt},
        // ... unless the fields' own sizes are tested.
        {"", std::nullopt, true, true, {}, 25.0f},
        {"abc", std::nullopt, true, true, {}, 25.0f},
    };
    for (const Case& c : cases) {
        FitLayout f;
        f.Combo(ToolId::Size).SetText(c.tool);
        if (c.remembered) f.Cache(PropCacheEntry::FontSize) = *c.remembered;
        const std::int16_t n = f.String(10, 10);
        // 16 pixels are 12 points, hence 25 at 200 dpi in the rows that test the fields' own
        // sizes.
        f.E(n).FontSize = 16;
        f.t.measurer->fonts.clear();
        EXPECT_EQ(f.Check({n}, c.useFieldSize), c.result) << c.tool;
        EXPECT_EQ(f.t.messages->Numbers(), c.messages) << c.tool;
        if (c.measuredAt) {
            ASSERT_EQ(f.t.measurer->fonts.size(), 1u) << c.tool;
            EXPECT_FLOAT_EQ(f.t.measurer->fonts[0].Size, *c.measuredAt) << c.tool;
        } else {
            EXPECT_TRUE(f.t.measurer->fonts.empty()) << c.tool;
        }
    }
}

TEST(TextFitCheck, PlaceholdersAreMeasuredAsTheTextTheyStandFor) {
    FitLayout f;
    const std::int16_t date1 = f.String(10, 10);
    const std::int16_t date2 = f.String(10, 30);
    const std::int16_t user = f.String(10, 50);
    const std::int16_t plain = f.String(10, 70);
    f.E(date1).FieldName = QStringLiteral("※システム日付");
    f.E(date2).FieldName = QStringLiteral("※システム日付");
    f.E(user).FieldName = QStringLiteral("※ユーザー名");
    f.E(plain).DispString = QStringLiteral("請求書");
    f.t.ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::DispString).Edit().SetText(QStringLiteral("新しい文字"));

    // The flag changes the text as well as the font size: when set, the plain field is measured
    // with the text in the tool, otherwise with its own. Placeholders resolve the same way in both
    // passes.
    for (const bool useFieldSize : {false, true}) {
        f.t.measurer->texts.clear();
        f.t.clock->reads = 0;
        ASSERT_TRUE(f.Check({date1, date2, user, plain}, useFieldSize));
        const QString last = useFieldSize ? QStringLiteral("新しい文字") : QStringLiteral("請求書");
        const std::vector<QByteArray> expected{CodePage::ToSystem("2024/3/5"), CodePage::ToSystem("2024/3/5"),
                                               CodePage::ToSystem("tanaka"), CodePage::ToSystem(last)};
        EXPECT_EQ(f.t.measurer->texts, expected);
        // Two date fields share one reading of the clock, so a check that runs across midnight
        // cannot measure two different days.
        EXPECT_EQ(f.t.clock->reads, 1);
    }

    // A user name the system cannot tell ends in the caller's trap.
    f.t.userName->name.reset();
    EXPECT_THROW(f.Check({user}), AlreadyReported);
}

TEST(TextFitCheck, CheckFieldSizeHoldsTheTextToTheLargestStringField) {
    struct Case {
        std::int32_t w, h;
        bool ok;
    };
    // The limit is 597 x 104 mm and is inclusive; one millimetre more in either direction fails.
    const Case cases[] = {{597, 104, true}, {598, 104, false}, {597, 105, false}, {0, 0, true}};
    for (const Case& c : cases) {
        FitLayout f;
        f.ExtentMm(c.w, c.h);
        const MeasuringFont mainFont = f.t.ctx.frmMain.Font;
        // Starts as the opposite of the expected verdict, so a call that never wrote it would fail
        // the test.
        bool ok = !c.ok;
        // The return value says that the check could run, and ok carries the verdict: a text that
        // is too large still returns true.
        ASSERT_TRUE(CheckFieldSize(f.t.ctx, 12 / 0.75, QStringLiteral("ＭＳ 明朝"), true, false,
                                   QStringLiteral("※システム日付"), 77, ok));
        EXPECT_EQ(ok, c.ok) << c.w << "x" << c.h;
        ASSERT_EQ(f.t.measurer->fonts.size(), 1u);
        EXPECT_FLOAT_EQ(f.t.measurer->fonts[0].Size, 25.0f);
        EXPECT_EQ(f.t.measurer->fonts[0].Name, "ＭＳ 明朝");
        EXPECT_TRUE(f.t.measurer->fonts[0].Bold);
        EXPECT_FALSE(f.t.measurer->fonts[0].Italic);
        // The text is measured as given, a placeholder name included.
        EXPECT_EQ(f.t.measurer->texts[0], CodePage::ToSystem("※システム日付"));
        EXPECT_EQ(f.t.ctx.frmMain.Font, mainFont);
        if (c.ok) {
            EXPECT_TRUE(f.t.messages->calls.empty());
        } else {
            ASSERT_EQ(f.t.messages->Numbers(), std::vector<std::int32_t>{1208});
            // The message belongs to the owner passed in, unlike the field check above, which uses
            // 1.
            EXPECT_EQ(f.t.messages->calls[0].owner, 77);
        }
    }
}

TEST(TextFitCheck, AFailureInsideCheckFieldSizeIsReportedUnderItsName) {
    FitLayout f;
    // With no dots per millimetre, pixels cannot be converted to millimetres, so the measurement
    // inside the check fails.
    f.t.ctx.editor.baseImage.DotsPerMm = 0;
    bool ok = true;
    EXPECT_FALSE(CheckFieldSize(f.t.ctx, 16, QStringLiteral("ＭＳ 明朝"), false, false, QStringLiteral("x"), 1, ok));
    // The measurement reports its own fault; the check adds no second message.
    EXPECT_EQ(f.t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(f.t.messages->Texts()[0].endsWith(" GetStringFieldSize"));
}

}  // namespace
