#pragma once

#include "common/CoordinateConversion.h"

#include <cstdint>
#include <vector>

struct EditorContext;
struct GuidelineInfo;

// The guideline table: guideNos of GuidelineInfo records, each drawn by two
// line controls of the main window, Guideline(i) and its selection mark
// GuidelineSelect(i). Element 0 of both arrays is never unloaded.

// The record of slot `slot`; a slot outside the table is the runtime's
// subscript error.
GuidelineInfo& GuidelineAt(EditorContext& ctx, std::int32_t slot);

// Sizes the table to `limit` guideNos, all free, and the two line arrays and
// the guideline frames with it; once, at start-up. A limit outside 1 to
// 32767 is an invalid call.
void SizeGuidelineTable(EditorContext& ctx, std::int32_t limit);

// Reserves the first free slot: its lines loaded (slot 0: kept) and hidden,
// Order -2. Slot -1, and still true, when every slot is used.
bool ReserveNewGuideline(EditorContext& ctx, std::int16_t& slot);

// Reserves slot `slot` itself, which must be free: for guidelines that come
// back with their own number (undo, layout reader), so that a guideline's
// UniqueNo stays its slot index.
bool ReserveGuidelineSlot(EditorContext& ctx, std::int16_t slot);

// Clears a record to the free state; touches no line.
bool ClrGuidelineInfo(EditorContext& ctx, GuidelineInfo& record);

// Removes every guideline: the lines of each used slot unloaded (element 0
// of both arrays hidden instead), every slot freed, the selection list
// emptied. For a document that is emptied as a whole.
bool RemoveAllGuidelines(EditorContext& ctx);

// Guideline slots reserved by one command. Unless the command keeps them,
// every listed slot that is still reserved when the scope ends (its
// guideline never shown, because something between reserving and showing
// failed) is freed: its lines unloaded (slot 0: hidden) and its record
// cleared, so no slot stays at Order -2.
class GuidelineReservation {
public:
    explicit GuidelineReservation(EditorContext& ctx) : ctx_(ctx) {}
    ~GuidelineReservation();
    GuidelineReservation(const GuidelineReservation&) = delete;
    GuidelineReservation& operator=(const GuidelineReservation&) = delete;

    void Add(std::int16_t slot) { reserved_.push_back(slot); }
    // The command succeeded: the listed slots stay reserved for the caller,
    // which shows their guidelines.
    void Keep() { reserved_.clear(); }

private:
    EditorContext& ctx_;
    std::vector<std::int16_t> reserved_;
};

// Clamps every listed guideline into the base image, computes its ScreenPos
// at the current zoom, places and shows its lines, and selects it (select)
// or keeps its selection. With assignOrder the listed guidelines are ranked
// after those already ranked, in list order, and all lines are restacked:
// guidelines above all marks, the newest of each kind in front.
bool ShowGuideline(EditorContext& ctx, const std::vector<std::int16_t>& guideNos, bool assignOrder,
                   bool select);

// Appends the used guideNos (with selectedOnly, only the selected ones) to the
// first `count` entries of the list and sorts the whole list by ascending
// Order; count ends as its length.
bool GetTrgGuideline(EditorContext& ctx, bool selectedOnly, std::vector<std::int16_t>& guideNos,
                     std::int16_t& count);

// Selects or unselects guideline slot `guideNo` and shows or hides its mark.
bool SelectGuideline(EditorContext& ctx, bool selected, std::int16_t& guideNo);

// Places the lines of every used guideline again after the work area
// scrolled, from the stored ScreenPos.
bool ScrollGuideline(EditorContext& ctx);

// The hit rectangle of one guideline in display pixels: 3 pixels each side
// of the line, across the displayed image.
bool UpdateGuidelineSupport(EditorContext& ctx, std::int16_t slot, PosRect& rect);

// The slot of the guideline under the point (display pixels), the newest
// first; -1 when none.
bool GetHitGuideline(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t& slot);
