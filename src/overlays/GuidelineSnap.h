#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct AbsorbWork;
struct EditorContext;

// Snapping of field edges to guidelines: the snap test of a drag and the
// lookups of the fields snapped to guidelines.

// Resets the shared snap state (ctx.overlays.absorbWork): no candidates,
// nothing found, outer frame -1, current point the mouse-down point.
bool ClrAbsorbWork(EditorContext& ctx);

// Tests edges in display pixels against the candidates of `work`: x1 and x2
// (x1 when absent) against vertical guidelines, y1 and y2 against
// horizontal ones, each within 7 pixels of the line. The first candidate
// in list order wins an axis, the first edge within it; at most one bit per
// axis. Candidates whose slot was freed since the list was filled are
// skipped.
bool CheckAbsorb(EditorContext& ctx, std::int32_t x1, std::int32_t y1, std::optional<double> x2,
                 std::optional<double> y2, AbsorbWork& work);

// The same for edges in whole millimetres, matched exactly: an edge lies on
// a guideline when it has the guideline's Pos or falls on its display pixel.
bool CheckAbsorb2(EditorContext& ctx, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, AbsorbWork& work);

// The used guideNos that carry the horizontal and the vertical guideline found
// by the last test of `work`; -1 where none.
bool GetIndexForUniqueNo(EditorContext& ctx, const AbsorbWork& work, std::int16_t& hSlot,
                         std::int16_t& vSlot);

// The fields snapped to the first `slotCount` listed guidelines, in order of
// first appearance (guideline by guideline, fields bottom-most first). With
// the filters, only the fields whose "on a listed horizontal guideline" and
// "on a listed vertical guideline" marks equal them; without, all of them.
bool GetAbsorbField(EditorContext& ctx, const std::vector<std::int16_t>& guideNos,
                    std::int16_t slotCount, std::vector<std::int16_t>& fieldNos,
                    std::int16_t& fieldCount, std::optional<bool> hFilter,
                    std::optional<bool> vFilter);

// The outer frame in whole millimetres of the fields that a move along one
// axis carries: with verticalMove, those snapped only to listed horizontal
// guidelines; otherwise those snapped only to listed vertical ones. A line
// counts with the smaller and larger of its two ends. Without such a field
// the four values are left as they were.
bool GetOuterframeWithGuideLine(EditorContext& ctx, const std::vector<std::int16_t>& guideNos,
                                std::int16_t count, bool verticalMove, std::int32_t& left,
                                std::int32_t& top, std::int32_t& right, std::int32_t& bottom);
