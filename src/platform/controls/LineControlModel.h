#pragma once

#include <cstdint>
#include <functional>

// The stacking of the main window's line controls: ZOrder brings a line in
// front of (or behind) every other line of the window, whichever array it
// belongs to.
class LineStacking {
public:
    std::int64_t Front() { return ++front_; }
    std::int64_t Back() { return --back_; }

private:
    std::int64_t front_ = 0;
    std::int64_t back_ = 0;
};

// A line control of the main window: two end points in twips in the work
// area's client, a visibility and a place in the stacking. Plain data: the
// end points take effect when the line is shown, stacked or redrawn. The
// work area's overlay draws the lines of both guideline arrays.
class LineControlModel {
public:
    LineControlModel(std::int16_t index, LineStacking& stacking)
        : index_(index), stacking_(&stacking), rank_(stacking.Front()) {}

    std::int16_t Index() const { return index_; }

    float X1 = 0.0f, Y1 = 0.0f, X2 = 0.0f, Y2 = 0.0f;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) {
        visible_ = visible;
        Notify();
    }

    // 0 brings the line in front of every other line, 1 sends it behind them.
    void ZOrder(std::int16_t position) {
        rank_ = position == 0 ? stacking_->Front() : stacking_->Back();
        Notify();
    }
    // Higher lies in front.
    std::int64_t StackRank() const { return rank_; }

    // For the view: the line must be drawn anew.
    std::function<void()> viewChanged;

private:
    void Notify() {
        if (viewChanged) viewChanged();
    }

    std::int16_t index_;
    LineStacking* stacking_;
    std::int64_t rank_;
    bool visible_ = false;
};
