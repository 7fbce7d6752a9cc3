#include "mainwindow/WindowPlacement.h"

#include "platform/controls/Twips.h"

#include <algorithm>
#include <cstdint>

namespace {

// How much of the window must lie on a screen for the user to reach it.
constexpr int kReachablePixels = 64;
// A window smaller than this on either axis has no room for its menus and
// tools: it was kept while minimised.
constexpr int kLeastWidth = 200;
constexpr int kLeastHeight = 150;

int TwipsToPixels(std::int32_t twips) {
    return static_cast<int>(static_cast<std::int64_t>(twips) / kTwipsPerPixel);
}

}  // namespace

QRect PlaceMainWindow(const WindowRect& kept, QSize designSize, const QList<QRect>& screens) {
    QRect rect(TwipsToPixels(kept.PosX), TwipsToPixels(kept.PosY), TwipsToPixels(kept.Width),
               TwipsToPixels(kept.Height));
    if (rect.width() < kLeastWidth || rect.height() < kLeastHeight) rect.setSize(designSize);
    if (screens.isEmpty()) return rect;

    const QRect* home = nullptr;
    for (const QRect& area : screens) {
        const QRect shown = area.intersected(rect);
        if (shown.width() >= kReachablePixels && shown.height() >= kReachablePixels) {
            home = &area;
            break;
        }
    }
    const bool reachable = home != nullptr;
    const QRect area = reachable ? *home : screens.front();
    rect.setWidth(std::clamp(rect.width(), std::min(kLeastWidth, area.width()), area.width()));
    rect.setHeight(std::clamp(rect.height(), std::min(kLeastHeight, area.height()), area.height()));
    if (!reachable) rect.moveCenter(area.center());
    // A window that reaches beyond its screen is moved back onto it.
    if (rect.right() > area.right()) rect.moveRight(area.right());
    if (rect.bottom() > area.bottom()) rect.moveBottom(area.bottom());
    if (rect.left() < area.left()) rect.moveLeft(area.left());
    if (rect.top() < area.top()) rect.moveTop(area.top());
    return rect;
}
