#pragma once

#include "common/CoordinateConversion.h"

#include <QString>

#include <cstdint>
#include <vector>

struct EditorContext;

// Reads the section "vaguearea" of the layout file `file` and prepares
// element 0 of the vague-area array: its corner from the signs of the
// position values (a "-" in front measures from the right or bottom edge; -0
// is no mark here), and, when the area has a size, its kind (rectangle), its
// pattern and the zoom tool's zoom. `positions` gets one show position (area
// 0, millimetres from the base image's top-left corner) and `count` 1; both
// sizes 0 mean no vague area (count 0). Missing values, and sizes below 0,
// which the writer never puts down, read as 0. It shows nothing and reserves
// no slot: ShowVagueArea does both.
//
// A value that does not convert to a 32-bit whole number ends the read with
// message 301 (" SetLoadVague").
bool SetLoadVague(EditorContext& ctx, const QString& file, std::vector<FieldShowPos>& positions,
                  std::int16_t& count);

// Reads the section "guideline" of the layout file `file`: every key
// "ガイドライン" n (n from 0 to GuidelineLimit - 1) that holds a guideline
// (direction 0 or 1, ",", position) reserves slot n, hidden, with UniqueNo n,
// its direction and position. `guideNos` gets the slots in ascending number
// and `count` their number, so that ShowGuideline ranks them by number,
// whatever the order of the keys. The guideline table must be empty.
//
// The keys of the section that it does not read and that hold a value (a
// number at or past the limit, another name) are counted into
// LayoutFileState::NotLoaded.GuidelinesNotRead.
//
// Every field link that names no loaded guideline of its direction (a
// missing or unusable key, a number at or above GuidelineLimit, one below
// -1, a guideline of the other direction) is cleared, with the snap bits of
// its axis.
//
// A direction or a position that is not a number, or a position beyond 32
// bits, ends the read with message 301 (" LoadGuideline"). A failed read
// frees every slot it reserved (no slot stays reserved) and hands back no
// slot: `guideNos` empty, `count` 0.
bool LoadGuideline(EditorContext& ctx, const QString& file, std::vector<std::int16_t>& guideNos,
                   std::int16_t& count);
