#include "editor/FieldSizeLimits.h"

#include "fakes/TestContext.h"

#include <gtest/gtest.h>

namespace {

// The two start-up limits are rounded down, never to the nearest (the
// string field would otherwise be 598 x 105); other shapes and budgets
// follow the same budget arithmetic.
TEST(CalcFieldSizeLimit, GivesTheRoundedDownLimitsOfTheBudget) {
    struct Case {
        std::int16_t budget;
        float w, h;
        std::int16_t width, height;
    };
    const Case cases[] = {
        {100, 40, 7, 597, 104},  // the string field: scale 353, 597.75 x 104.61
        {100, 1, 1, 250, 250},   // the image field: scale 5912, 250.27 x 250.27
        {1, 1, 1, 25, 25},       // 349525 pixels, scale 591
        {0, 1, 1, 0, 0},         // no budget, no field
        {100, 7, 40, 104, 597},  // the shape turned
    };
    for (const Case& c : cases) {
        TestContext t;
        std::int16_t width = -1, height = -1;
        ASSERT_TRUE(CalcFieldSizeLimit(t.ctx, c.budget, c.w, c.h, width, height)) << c.budget << " " << c.w;
        EXPECT_EQ(width, c.width) << c.budget << " " << c.w << ":" << c.h;
        EXPECT_EQ(height, c.height) << c.budget << " " << c.w << ":" << c.h;
        EXPECT_TRUE(t.messages->calls.empty());
    }
}

// A shape of no area divides by zero, and a limit beyond the 16-bit range
// overflows: message 301 with the procedure's name, false, outputs kept.
TEST(CalcFieldSizeLimit, ReportsAShapeWithoutAreaAndAnOverflow) {
    struct Case {
        float w, h;
        const char* error;
    };
    const Case cases[] = {{0, 7, "0 で除算しました。"}, {40, 0, "0 で除算しました。"}, {1e6f, 1e-6f, "オーバーフローしました。"}};
    for (const Case& c : cases) {
        TestContext t;
        std::int16_t width = 7, height = 8;
        EXPECT_FALSE(CalcFieldSizeLimit(t.ctx, 100, c.w, c.h, width, height));
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 8);
        ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
        EXPECT_TRUE(t.messages->Texts()[0].endsWith(" CalcFieldSizeLimit")) << t.messages->Texts()[0].toStdString();
    }
}

TEST(CalcFieldSizeLimit, StartUpKeepsBothLimits) {
    TestContext t;
    t.ctx.editor.StringFieldMaxSize = {};
    t.ctx.editor.ImageFieldMaxSize = {};
    ASSERT_TRUE(SetFieldSizeLimits(t.ctx));
    EXPECT_EQ(t.ctx.editor.StringFieldMaxSize.width, 597);
    EXPECT_EQ(t.ctx.editor.StringFieldMaxSize.height, 104);
    EXPECT_EQ(t.ctx.editor.ImageFieldMaxSize.width, 250);
    EXPECT_EQ(t.ctx.editor.ImageFieldMaxSize.height, 250);
}

}  // namespace
