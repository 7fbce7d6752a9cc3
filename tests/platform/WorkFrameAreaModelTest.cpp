/*
 * Checks the limits two work-area models hold: an item count that stays at one or more, and
 * negative sizes or an unknown line direction refused by throwing RuntimeError.
 */
#include "platform/controls/WorkFrameAreaModel.h"

#include "common/Errors.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkFrameAreaModel, CountsAtLeastOneItemAtAllTimes) {
    WorkFrameAreaModel frame;
    EXPECT_EQ(frame.FrameItemCount(), 1);
    frame.SetInnerFrames({{0, 0, 5, 5}, {10, 0, 5, 5}, {20, 0, 5, 5}});
    EXPECT_EQ(frame.FrameItemCount(), 3);
    frame.ClearFrame();
    // The list is empty here while the count still reads 1, so a count of 1 does not prove that an
    // inner frame exists.
    EXPECT_TRUE(frame.InnerFrames().empty());
    EXPECT_EQ(frame.FrameItemCount(), 1);
    frame.SetInnerFrames({});
    EXPECT_EQ(frame.FrameItemCount(), 1);
}

TEST(WorkFrameAreaModel, RefusesANegativeExtentAndKeepsTheOldOne) {
    WorkFrameAreaModel frame;
    frame.SetWidth(150);
    EXPECT_THROW(frame.SetWidth(-15), RuntimeError);
    EXPECT_THROW(frame.SetHeight(-1), RuntimeError);
    // Still 150, not -15: the refusal has to come before the width is stored.
    EXPECT_EQ(frame.Width(), 150);
    // A position may lie before the client's edge.
    frame.SetLeft(-300);
    EXPECT_EQ(frame.Left(), -300);
}

TEST(GuidelineWorkModel, ShowsAHorizontalOrAVerticalLineOnly) {
    GuidelineWorkModel element(2);
    std::int32_t length = 794;
    element.SetGuideLine(GuideLineDirection::Vertical, length);
    EXPECT_EQ(element.Direction(), GuideLineDirection::Vertical);
    EXPECT_EQ(element.Length(), 794);
    EXPECT_THROW(element.SetGuideLine(2, length), RuntimeError);
    // The refused direction 2 must not replace the Vertical set earlier.
    EXPECT_EQ(element.Direction(), GuideLineDirection::Vertical);
    EXPECT_THROW(element.SetHeight(-15), RuntimeError);
}

}  // namespace
