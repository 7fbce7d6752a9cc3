// Where the main window opens for the rectangle kept at the last exit, on a
// set of screens given as their available areas (the primary first).

#include "mainwindow/WindowPlacement.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace {

// 1920 x 1080 with a 40-pixel task bar, a second screen on its right and
// one on its left.
const QRect kPrimary(0, 0, 1920, 1040);
const QRect kRight(1920, 0, 1280, 1024);
const QRect kLeft(-1280, 0, 1280, 1024);
const QSize kDesign(1024, 768);

// A rectangle in pixels as kept in twips.
WindowRect Kept(int x, int y, int width, int height) { return {x * 15, y * 15, width * 15, height * 15}; }

struct PlacementCase {
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

    const char* name;
    WindowRect kept;
    QList<QRect> screens;
    QRect placed;
};

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, OpensShownNormallyOnAScreen) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(PlaceMainWindow(c.kept, kDesign, c.screens), c.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, WindowPlacement,
    ::testing::Values(
        PlacementCase{"NormalStaysWhereItWas", Kept(100, 80, 800, 600), {kPrimary}, QRect(100, 80, 800, 600)},
        // Kept while maximised: the frame hangs 8 pixels over every edge.
        PlacementCase{"MaximisedFillsItsScreen", Kept(-8, -8, 1936, 1056), {kPrimary, kRight}, kPrimary},
        PlacementCase{"MaximisedOnTheSecondScreen", Kept(1912, -8, 1296, 1040), {kPrimary, kRight}, kRight},
        // Kept while minimised: far away and only a title bar's size. The
        // design size, centred on the primary screen.
        PlacementCase{"MinimisedTakesTheDesignSizeCentred", Kept(-32000, -32000, 160, 28), {kPrimary, kRight},
                      QRect(448, 136, 1024, 768)},
        // Its screen has gone: centred on the primary screen, its size kept.
        PlacementCase{"OffEveryScreenIsCentred", Kept(3500, 200, 900, 700), {kPrimary}, QRect(510, 170, 900, 700)},
        PlacementCase{"OnAScreenLeftOfThePrimaryStays", Kept(-1000, 100, 800, 600), {kPrimary, kLeft},
                      QRect(-1000, 100, 800, 600)},
        PlacementCase{"LeftScreenGoneIsCentred", Kept(-1000, 100, 800, 600), {kPrimary},
                      QRect(560, 220, 800, 600)},
        // Partly beyond the primary's corner: moved back inside it.
        PlacementCase{"PartlyOffIsMovedOntoItsScreen", Kept(1800, 900, 800, 600), {kPrimary},
                      QRect(1120, 440, 800, 600)},
        PlacementCase{"AboveTheTopIsMovedDown", Kept(100, -500, 800, 600), {kPrimary}, QRect(100, 0, 800, 600)},
        // A sliver too thin to grab on the primary: it goes to the screen
        // that shows most of it.
        PlacementCase{"ASliverGoesToTheScreenThatShowsIt", Kept(1890, 100, 800, 600), {kPrimary, kRight},
                      QRect(1920, 100, 800, 600)},
        PlacementCase{"LargerThanItsScreenIsCutToIt", Kept(0, 0, 3000, 2000), {kPrimary}, kPrimary},
        // A small screen: the design size is cut to fit it.
        PlacementCase{"DesignSizeOnASmallScreen", Kept(-32000, -32000, 160, 28), {QRect(0, 0, 800, 600)},
                      QRect(0, 0, 800, 600)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
