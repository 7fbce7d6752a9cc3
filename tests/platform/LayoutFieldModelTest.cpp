/*
 * Checks how a layout field turns a rectangle in mm into work-area pixels, kept members, margins
 * and selection handles, and how a control array holds such elements. The geometry tests follow
 * one path: set kind, origin, angle and zoom on a fresh element, lay it out, then read the output
 * rectangle, the margins and the stored layout. Handles come from that stored layout, so the
 * layout call has to come before the selection call. The remaining tests cover refused input,
 * reset, events and the load and unload rules with their error numbers.
 */
#include "common/Errors.h"
#include "platform/controls/ControlArray.h"
#include "platform/controls/LayoutFieldModel.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

// The page is 210 mm wide and 297 mm high, and positions counted from the right or bottom edge are
// subtracted from these: 210 - 10 gives 200, 297 - 20 gives 277. Changing either number shifts the
// expected positions in the tables below.
const BaseImageInfo kA4{1, 210, 297, 200};

// One layout case: an element of a kind, origin, angle and zoom laid out for
// a rectangle in mm.
struct GeometryCase {
    const char* what;
    FieldControlType type;
    std::int32_t kind;
    // Names the page corner positions are kept from: 0 top left, 1 bottom left, 2 top right, 3
    // bottom right. It changes the kept members, while the expected pixels stay measured from the
    // top left.
    std::int32_t origin;
    std::int16_t angle;
    std::int16_t zoom;
    // Measured from the top left corner whatever the origin. For a line, the third and fourth
    // numbers are the end point, not a size.
    FieldRect in;
    FieldRect show;           // expected, work-area pixels
    std::int32_t posX, posY;  // expected members
    // For boxes these keep the size in mm before any turn, so a string turned by 90 degrees keeps
    // 30 by 8 while its pixels become 30 by 113. For lines they keep the end point, counted from
    // the origin's corner.
    std::int32_t width, height;
};

// Picks the layout method that accepts the element, since each refuses the other's kinds. The type
// is tested before the kind because a vague area takes the figure route whatever its kind. Type
// and kind must therefore be set before the call.
bool LayOut(LayoutFieldModel& e, const FieldRect& in, FieldMargin& margin, FieldRect& out) {
    const bool figure = e.Type() == FieldControlType::VagueArea || e.FieldKind == FieldKindCode::Line ||
                        e.FieldKind == FieldKindCode::Rectangle || e.FieldKind == FieldKindCode::Circle;
    // The string limit of 5000 by 5000 pixels is far larger than the rectangles laid out here.
    return figure ? e.CalcShowRectFigure(margin, in, out, kA4)
                  : e.CalcShowRect(margin, in, out, kA4, StringLimitPx{5000, 5000});
}

TEST(LayoutFieldModel, ShowRectangleAndKeptPositionForEveryKindAndCorner) {
    constexpr auto F = FieldControlType::LayoutField;
    // Line rows show the end point mirrored too: from the bottom left, an end at 60 mm is kept as
    // 297 - 60 = 237. Pixel sizes come from rounded ends, 227 - 76 = 151. The line drawn backwards
    // keeps its start at 210 - 50 = 160 and its end at 210 - 10 = 200, yet its show rectangle
    // still begins at the smaller coordinates, 38 and 76.
    const GeometryCase cases[] = {
        // 3.7795 px per mm at 100 %: 10 -> 38, 20 -> 76, 30 -> 113, 8 -> 30.
        {"string", F, FieldKindCode::String, 0, 0, 100, {10, 20, 30, 8}, {38, 76, 113, 30}, 10, 20, 30, 8},
        {"turned string, from the right", F, FieldKindCode::String, 2, 90, 100, {10, 20, 30, 8},
         {38, 76, 30, 113}, 200, 20, 30, 8},
        {"image from the bottom right", F, FieldKindCode::Image, 3, 270, 100, {10, 20, 30, 8},
         {38, 76, 30, 113}, 200, 277, 30, 8},
        {"image from the bottom left", F, FieldKindCode::Image, 1, 180, 100, {10, 20, 30, 8},
         {38, 76, 113, 30}, 10, 277, 30, 8},
        {"stamp square from its height", F, FieldKindCode::Stamp, 0, 0, 100,
         {10, 10, 30, 40, false}, {38, 38, 151, 151}, 10, 10, 40, 40},
        {"stamp square from its width", F, FieldKindCode::Stamp, 0, 0, 100,
         {10, 10, 30, 40, true}, {38, 38, 113, 113}, 10, 10, 30, 30},
        {"rectangle at 50 %", F, FieldKindCode::Rectangle, 0, 0, 50, {100, 100, 20, 10},
         {189, 189, 38, 19}, 100, 100, 20, 10},
        {"circle ignores the angle", F, FieldKindCode::Circle, 0, 90, 100, {10, 20, 30, 8},
         {38, 76, 113, 30}, 10, 20, 30, 8},
        {"line from the bottom left", F, FieldKindCode::Line, 1, 0, 100, {10, 20, 50, 60},
         {38, 76, 151, 151}, 10, 277, 50, 237},
        {"line drawn backwards", F, FieldKindCode::Line, 2, 0, 100, {50, 60, 10, 20},
         {38, 76, 151, 151}, 160, 60, 200, 20},
        {"vague area from the bottom", FieldControlType::VagueArea, FieldKindCode::Rectangle, 1, 0, 100,
         {10, 100, 50, 30}, {38, 378, 189, 113}, 10, 197, 50, 30},
    };
    for (const GeometryCase& c : cases) {
        // A new element per case keeps the members written by one layout from reaching the next.
        LayoutFieldModel e(1, c.type);
        e.FieldKind = c.kind;
        e.Origin = c.origin;
        e.RotationAngle = c.angle;
        e.Zoom = c.zoom;
        FieldMargin margin;
        FieldRect out;
        ASSERT_TRUE(LayOut(e, c.in, margin, out)) << c.what;
        EXPECT_EQ(out.Left, c.show.Left) << c.what;
        EXPECT_EQ(out.Top, c.show.Top) << c.what;
        EXPECT_EQ(out.Width, c.show.Width) << c.what;
        EXPECT_EQ(out.Height, c.show.Height) << c.what;
        EXPECT_EQ(e.PosX, c.posX) << c.what;
        EXPECT_EQ(e.PosY, c.posY) << c.what;
        EXPECT_EQ(e.FieldWidth, c.width) << c.what;
        EXPECT_EQ(e.FieldHeight, c.height) << c.what;
        // Margins are held to a lower bound here, because line width and arrows may widen them.
        EXPECT_GE(margin.Left, LayoutFieldModel::kMinMargin) << c.what;
        EXPECT_GE(margin.Bottom, LayoutFieldModel::kMinMargin) << c.what;
    }
}

TEST(LayoutFieldModel, ImpossibleInputIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        FieldControlType type;
        std::int32_t kind;
        // Chooses the method directly instead of going through LayOut, which would route the first
        // three cases to the method that accepts them.
        bool figure;
        std::int16_t zoom;
        FieldRect in;
        BaseImageInfo info;
    };
    // Apart from the wrong-method rows, each row spoils one input. In the last, 2147483647 mm at
    // 30000 % comes to about 2.4 million million pixels, which must be refused rather than wrapped
    // into a 32-bit number.
    const Case cases[] = {
        {"line through CalcShowRect", FieldControlType::LayoutField, FieldKindCode::Line, false, 100,
         {1, 1, 5, 5}, kA4},
        {"string through CalcShowRectFigure", FieldControlType::LayoutField, FieldKindCode::String, true,
         100, {1, 1, 5, 5}, kA4},
        {"vague area through CalcShowRect", FieldControlType::VagueArea, FieldKindCode::Rectangle, false,
         100, {1, 1, 5, 5}, kA4},
        {"zoom 0", FieldControlType::LayoutField, FieldKindCode::Rectangle, true, 0, {1, 1, 5, 5}, kA4},
        {"negative width", FieldControlType::LayoutField, FieldKindCode::Image, false, 100, {1, 1, -5, 5},
         kA4},
        {"no base image", FieldControlType::LayoutField, FieldKindCode::Circle, true, 100, {1, 1, 5, 5},
         BaseImageInfo{}},
        {"pixels beyond 32 bits", FieldControlType::LayoutField, FieldKindCode::Rectangle, true, 30000,
         {std::numeric_limits<std::int32_t>::max(), 1, 5, 5}, kA4},
    };
    for (const Case& c : cases) {
        LayoutFieldModel e(3, c.type);
        e.FieldKind = c.kind;
        e.Zoom = c.zoom;
        // A marker that none of the inputs would produce: if it is still 77 after the refusal, the
        // position was not written before the input was checked.
        e.PosX = 77;
        FieldMargin margin;
        FieldRect out;
        const bool ok = c.figure ? e.CalcShowRectFigure(margin, c.in, out, c.info)
                                 : e.CalcShowRect(margin, c.in, out, c.info, StringLimitPx{100, 100});
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(e.PosX, 77) << c.what;
        EXPECT_FALSE(e.Layout().valid) << c.what;
    }
}

// The centre of a zone, or nothing when it is absent.
std::optional<std::pair<std::int32_t, std::int32_t>> Centre(const HandleZone& z) {
    // The sides may be read only after this test, as an absent zone has no values to dereference.
    if (!z.Present()) return std::nullopt;
    // Integer division drops a half pixel, so a zone from 5 to 12 has its centre at 8.
    return std::make_pair((*z.Left + *z.Right) / 2, (*z.Top + *z.Bottom) / 2);
}

TEST(LayoutFieldModel, HandlesOfBoxesLieOnTheShowRectangleInElementPixels) {
    struct Case {
        const char* what;
        FieldControlType type;
        std::int32_t kind;
        std::int16_t angle;
        // Indexed by handle code, in the order of the points in the array `at`: left side top,
        // middle, bottom; then middle top and bottom; then right side top, middle, bottom. Codes
        // 0, 2, 5 and 7 are thus the corners.
        std::array<bool, 8> offered;
    };
    const std::array<bool, 8> all{true, true, true, true, true, true, true, true};
    const Case cases[] = {
        {"string", FieldControlType::LayoutField, FieldKindCode::String, 0, all},
        {"turned string", FieldControlType::LayoutField, FieldKindCode::String, 90, all},
        {"image", FieldControlType::LayoutField, FieldKindCode::Image, 0, all},
        {"rectangle", FieldControlType::LayoutField, FieldKindCode::Rectangle, 0, all},
        {"circle", FieldControlType::LayoutField, FieldKindCode::Circle, 0, all},
        {"vague area", FieldControlType::VagueArea, FieldKindCode::Rectangle, 0, all},
        {"stamp: corners only", FieldControlType::LayoutField, FieldKindCode::Stamp, 0,
         {true, false, true, false, false, true, false, true}},
    };
    for (const Case& c : cases) {
        // The origin affects how the position is kept, so the handles are expected in the same
        // places for all four corners.
        for (std::int32_t origin = 0; origin < 4; ++origin) {
            LayoutFieldModel e(2, c.type);
            e.FieldKind = c.kind;
            e.RotationAngle = c.angle;
            e.Origin = origin;
            HandleZoneSet zones;
            // Without a layout there is no rectangle to place handles on, so the call has to
            // report failure.
            EXPECT_FALSE(e.ShowSelection(zones)) << "before layout: " << c.what;
            FieldMargin m;
            FieldRect out;
            ASSERT_TRUE(LayOut(e, FieldRect{10, 20, 40, 12}, m, out)) << c.what;
            ASSERT_TRUE(e.ShowSelection(zones)) << c.what;
            // Element pixels start at the element's own corner, with the show rectangle inset by
            // the margins. Its left edge therefore lies at the left margin, not at the work-area
            // position in `out`.
            const std::int32_t l = m.Left, t = m.Top, r = m.Left + out.Width, b = m.Top + out.Height;
            // Half sizes are cut to whole pixels: 40 by 12 mm gives 151 by 45 pixels, so the
            // middles lie 75 and 22 pixels in.
            const std::pair<std::int32_t, std::int32_t> at[8] = {
                {l, t}, {l, t + out.Height / 2}, {l, b}, {l + out.Width / 2, t},
                {l + out.Width / 2, b}, {r, t}, {r, t + out.Height / 2}, {r, b}};
            for (int code = 0; code < 8; ++code) {
                const auto centre = Centre(zones[code]);
                ASSERT_EQ(centre.has_value(), c.offered[static_cast<std::size_t>(code)]) << c.what << code;
                if (!centre) continue;
                EXPECT_EQ(*centre, at[code]) << c.what << " handle " << code << " origin " << origin;
                // The zone lies inside the element.
                EXPECT_GE(*zones[code].Left, 0);
                EXPECT_GE(*zones[code].Top, 0);
                EXPECT_LE(*zones[code].Right, out.Width + m.Left + m.Right);
                EXPECT_LE(*zones[code].Bottom, out.Height + m.Top + m.Bottom);
            }
        }
    }
}

TEST(LayoutFieldModel, LineHandlesSitOnTheEndPointsCodedByTheEndTheyGrab) {
    struct Case {
        const char* what;
        FieldRect in;
        // The start handle must sit on the point the line was drawn from, so swapping the two ends
        // swaps the codes as well.
        std::int16_t startCode, endCode;  // -1: no second handle
        std::int16_t zoom = 100;
    };
    // The codes follow the mm values, not the pixels. In the last row both ends round to pixel 4
    // across (3.78 and 4.16); judged by pixels it would pass for a vertical line drawn upwards and
    // get the bottom right and top left codes instead.
    const Case cases[] = {
        {"down to the right", {10, 10, 50, 30}, HandleCode::TopLeft, HandleCode::BottomRight},
        {"up to the right", {10, 30, 50, 10}, HandleCode::BottomLeft, HandleCode::TopRight},
        {"drawn right to left", {50, 30, 10, 10}, HandleCode::BottomRight, HandleCode::TopLeft},
        {"vertical, downwards", {20, 10, 20, 60}, HandleCode::TopLeft, HandleCode::BottomRight},
        {"vertical, upwards", {20, 60, 20, 10}, HandleCode::BottomRight, HandleCode::TopLeft},
        {"horizontal", {10, 20, 50, 20}, HandleCode::TopLeft, HandleCode::TopRight},
        {"a single point", {30, 30, 30, 30}, HandleCode::TopLeft, -1},
        // 10 and 11 mm fall on one pixel at 10 %: still the left end.
        {"steep at a small zoom", {10, 50, 11, 20}, HandleCode::BottomLeft, HandleCode::TopRight, 10},
    };
    for (const Case& c : cases) {
        LayoutFieldModel e(1, FieldControlType::LayoutField);
        e.FieldKind = FieldKindCode::Line;
        e.Zoom = c.zoom;
        // Arrows and a thicker line can enlarge the margins, so end points computed without the
        // actual margin would miss the checks below.
        e.ArrowType = 3;
        e.LineWidth = 4;
        FieldMargin m;
        FieldRect out;
        ASSERT_TRUE(e.CalcShowRectFigure(m, c.in, out, kA4)) << c.what;
        HandleZoneSet zones;
        ASSERT_TRUE(e.ShowSelection(zones));
        // Counting the zones catches a stray third handle, which looking up the two expected codes
        // would not show.
        int present = 0;
        for (const HandleZone& z : zones.zones) present += z.Present() ? 1 : 0;
        EXPECT_EQ(present, c.endCode < 0 ? 1 : 2) << c.what;
        const FieldElementLayout& layout = e.Layout();
        EXPECT_EQ(Centre(zones[c.startCode]), std::make_pair(layout.startX, layout.startY)) << c.what;
        if (c.endCode >= 0) {
            EXPECT_EQ(Centre(zones[c.endCode]), std::make_pair(layout.endX, layout.endY)) << c.what;
        }
        // The end points in element pixels are the show rectangle's corners.
        EXPECT_EQ(std::min(layout.startX, layout.endX), m.Left) << c.what;
        EXPECT_EQ(std::max(layout.startY, layout.endY), m.Top + out.Height) << c.what;
    }
}

TEST(LayoutFieldModel, ArrowsAndWideLinesWidenTheMargins) {
    LayoutFieldModel plain(1, FieldControlType::LayoutField);
    plain.FieldKind = FieldKindCode::Line;
    LayoutFieldModel arrowed(2, FieldControlType::LayoutField);
    arrowed.FieldKind = FieldKindCode::Line;
    arrowed.ArrowType = 2;
    arrowed.LineWidth = 6;
    FieldMargin m1, m2;
    FieldRect out;
    // A horizontal line has no height of its own, so the room above it comes from the margin
    // alone.
    ASSERT_TRUE(plain.CalcShowRectFigure(m1, FieldRect{10, 10, 50, 10}, out, kA4));
    ASSERT_TRUE(arrowed.CalcShowRectFigure(m2, FieldRect{10, 10, 50, 10}, out, kA4));
    EXPECT_EQ(m1.Top, LayoutFieldModel::kMinMargin);
    // The cast drops any fraction, so for a half width of 7.5 a margin of 8 passes.
    EXPECT_GT(m2.Top, static_cast<std::int32_t>(arrowed.ArrowHalfWidth()));
}

TEST(LayoutFieldModel, ResetFieldGivesAFreshHiddenElementKeepingItsPlace) {
    int deletes = 0;
    LayoutFieldModel e(0, FieldControlType::LayoutField);
    // Adds the index plus one because the element's index is 0, and adding the index alone would
    // leave the sum at 0 whether or not the event arrived.
    e.events.Delete = [&](std::int16_t index) { deletes += index + 1; };
    e.FieldKind = FieldKindCode::Stamp;
    e.TopString = "x";
    e.Zoom = 50;
    e.SetVisible(true);
    e.SetSelectMode(true);
    FieldMargin m;
    FieldRect out;
    ASSERT_TRUE(e.CalcShowRect(m, FieldRect{1, 1, 10, 10}, out, kA4, StringLimitPx{}));

    const std::array<bool, 35> flags{};
    e.ResetField(flags, true, true);
    // The defaults are read from an untouched element rather than written out, so changing a
    // default does not break this test.
    const LayoutFieldModel fresh(0, FieldControlType::LayoutField);
    EXPECT_EQ(e.FieldKind, fresh.FieldKind);
    EXPECT_EQ(e.Zoom, fresh.Zoom);
    EXPECT_TRUE(e.TopString.isEmpty());
    EXPECT_FALSE(e.Visible());
    EXPECT_FALSE(e.SelectMode());
    EXPECT_FALSE(e.Layout().valid);
    // Raised after the reset: a sum of exactly 1 shows that the handler is still attached and that
    // the index is still 0.
    e.RaiseDelete();
    EXPECT_EQ(deletes, 1);
}

TEST(LayoutFieldModel, TheVagueAreaRaisesNoKeyEvents) {
    int keys = 0;
    for (const auto type : {FieldControlType::LayoutField, FieldControlType::VagueArea}) {
        LayoutFieldModel e(4, type);
        e.events.KeyDownCursor = [&](std::int16_t index, std::int16_t code) { keys += index * 100 + code; };
        e.events.ChangeShift = [&](std::int16_t, std::int16_t) { keys += 1; };
        e.RaiseKeyDownCursor(37);
        e.RaiseChangeShift(1);
    }
    // The layout field adds 4 * 100 + 37 = 437 for the key and 1 for the shift change. A vague
    // area that raised both as well would bring the sum to 876.
    EXPECT_EQ(keys, 438);
}

TEST(ControlArray, ElementsExistFromLoadToUnloadAndElementZeroAlways) {
    std::vector<int> loaded, unloading;
    // The array builds its elements through this function, handing over the index. With a size of
    // 300 the valid indexes run from 0 to 299.
    ControlArray<LayoutFieldModel> array(300, [](std::int16_t i) {
        return std::make_unique<LayoutFieldModel>(i, FieldControlType::LayoutField);
    });
    array.elementLoaded = [&](LayoutFieldModel& e) { loaded.push_back(e.Index()); };
    // The element must still be alive when this runs, since the handler reads its index.
    array.elementUnloading = [&](LayoutFieldModel& e) { unloading.push_back(e.Index()); };
    // Element 0 is there without a call to Load, and the expected list of loaded elements below
    // holds 7 alone.
    EXPECT_TRUE(array.Exists(0));
    EXPECT_EQ(array.Load(7).Index(), 7);
    EXPECT_EQ(array[7].Index(), 7);
    array.Unload(7);
    EXPECT_FALSE(array.Exists(7));
    EXPECT_EQ(loaded, std::vector<int>{7});
    EXPECT_EQ(unloading, std::vector<int>{7});

    // Returns the error number, or 0 when nothing was thrown, so a call that wrongly succeeds
    // shows up as a mismatch. Exceptions of other types pass through and fail the test.
    const auto errorOf = [](auto&& f) {
        try {
            f();
        } catch (const RuntimeError& e) {
            return e.number;
        }
        return 0;
    };
    // An index within the size but not loaded gives the same error as one past the end, as the
    // next check with 300 shows.
    EXPECT_EQ(errorOf([&] { array[8]; }), VbError::ControlArrayElementMissing);
    EXPECT_EQ(errorOf([&] { array[300]; }), VbError::ControlArrayElementMissing);
    EXPECT_EQ(errorOf([&] { array.Load(300); }), VbError::ControlArrayElementMissing);
    // Element 0 can be neither loaded again nor unloaded, and the two attempts give different
    // errors. Unloading 9, which was never loaded, reports a missing element instead.
    EXPECT_EQ(errorOf([&] { array.Load(0); }), VbError::ObjectAlreadyLoaded);
    EXPECT_EQ(errorOf([&] { array.Unload(0); }), VbError::CannotUnloadDesignTimeControl);
    EXPECT_EQ(errorOf([&] { array.Unload(9); }), VbError::ControlArrayElementMissing);
}

}  // namespace
