/*
 * Checks the two control models through the callbacks a view would hook. Each test installs a
 * callback, drives the model and then compares the recorded calls with the state read back. The
 * shared rule is that a write which changes nothing stays silent, so the expected counts are lower
 * than the number of calls made. Callbacks are set before the first call they must record, since a
 * call made earlier would go uncounted.
 */
#include "common/Errors.h"
#include "platform/controls/PictureBoxModel.h"
#include "platform/controls/StatusBarModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

// The pointer mark lies apart from the drawing: clearing the drawing keeps
// it, and the view hears of each move with the old and the new position.
TEST(PictureBoxModel, ThePointerMarkMovesApartFromTheDrawing) {
    // The axis given at construction is read back unchanged.
    PictureBoxModel box(RulerAxis::Vertical);
    EXPECT_EQ(box.Axis(), RulerAxis::Vertical);
    std::vector<std::pair<std::optional<std::int32_t>, std::optional<std::int32_t>>> moves;
    // Both positions are optional: an empty old one means the mark was not shown before, an empty
    // new one that it has gone.
    box.pointerMarkMoved = [&](std::optional<std::int32_t> was, std::optional<std::int32_t> now) {
        moves.emplace_back(was, now);
    };
    int drawings = 0;
    box.drawingChanged = [&] { ++drawings; };
    box.Line(0, 17, 0, 0, 0);
    box.SetPointerMark(40);
    box.SetPointerMark(40);  // standing still: nothing to repaint
    box.Cls();
    EXPECT_EQ(box.PointerMark(), 40);
    box.SetPointerMark(41);
    box.SetPointerMark(std::nullopt);
    box.SetPointerMark(std::nullopt);
    using Move = std::pair<std::optional<std::int32_t>, std::optional<std::int32_t>>;
    // Five calls give three moves: the second 40 and the second nullopt repeat the held position.
    EXPECT_EQ(moves, (std::vector<Move>{{std::nullopt, 40}, {40, 41}, {41, std::nullopt}}));
    // Line and Cls count one each; the pointer moves add nothing, so they must not raise
    // drawingChanged.
    EXPECT_EQ(drawings, 2);
    EXPECT_TRUE(box.Drawing().empty());
    EXPECT_EQ(box.CurrentX, 0.0f);
}

TEST(PictureBoxModel, TextsGoWhereCurrentXAndCurrentYPointAndMovingTellsTheView) {
    PictureBoxModel box;
    int placements = 0;
    box.placementChanged = [&] { ++placements; };
    box.CurrentX = 12;
    box.CurrentY = 3;
    // Print takes its colour from ForeColor as it stands at the call, so the colour is set first.
    box.ForeColor = 0x0000FF;
    box.Print(QStringLiteral("120"));
    ASSERT_EQ(box.Drawing().size(), 1u);
    const PictureBoxOp& text = box.Drawing()[0];
    EXPECT_EQ(text.kind, PictureBoxOp::Kind::Text);
    EXPECT_EQ(text.x1, 12);
    EXPECT_EQ(text.y1, 3);
    EXPECT_EQ(text.color, 0x0000FF);
    EXPECT_EQ(text.text, "120");

    box.Move(19, 1, 600, 17);
    box.SetVisible(false);
    box.SetVisible(false);
    // One notice comes from Move and one from the first SetVisible(false); hiding a hidden box
    // adds none.
    EXPECT_EQ(placements, 2);
    EXPECT_EQ(box.Left, 19.0f);
    EXPECT_EQ(box.Width, 600.0f);
    EXPECT_FALSE(box.Visible());
}

TEST(StatusBarModel, FivePanelsNumberedFromOne) {
    StatusBarModel bar;
    std::vector<std::int16_t> changes;
    bar.changed = [&](std::int16_t panel) { changes.push_back(panel); };
    ASSERT_EQ(bar.PanelCount(), 5);
    bar.SetPanelText(1, QStringLiteral("(12,34)"));
    bar.SetPanelText(1, QStringLiteral("(12,34)"));  // unchanged: no repaint
    bar.SetPanelText(5, QStringLiteral("a.tif"));
    EXPECT_EQ(bar.Panel(1).Text, "(12,34)");
    EXPECT_EQ(bar.Panel(5).Text, "a.tif");
    EXPECT_EQ(changes, (std::vector<std::int16_t>{1, 5}));
    // The last panel takes the rest of the bar.
    EXPECT_EQ(bar.Panel(5).Width, 0);
    EXPECT_GT(bar.Panel(1).Width, 0);
    // Zero and 6 lie just outside the range 1 to 5; reading and writing must both refuse them.
    for (const std::int16_t wrong : {0, 6, -1}) {
        EXPECT_THROW(bar.Panel(wrong), RuntimeError) << wrong;
        EXPECT_THROW(bar.SetPanelText(wrong, QStringLiteral("x")), RuntimeError) << wrong;
    }
    bar.SetVisible(false);
    EXPECT_FALSE(bar.Visible());
    // The refused writes left no entry, and hiding the bar reports 0, which is no panel's number.
    EXPECT_EQ(changes, (std::vector<std::int16_t>{1, 5, 0}));
}

}  // namespace
