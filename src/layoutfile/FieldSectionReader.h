#pragma once

#include "common/CoordinateConversion.h"

#include <QString>

#include <cstdint>
#include <vector>

struct EditorContext;

// Turns the field sections `sectionNos` of the layout file `file` (section
// n is named by n in decimal), in list order, into fields: for each it
// reserves a slot and its element, sets the element's members from the
// section's keys (every key has a fixed default for a missing or empty value,
// and for a value the writer never produces) and the slot's guideline links,
// and appends the field's show position (millimetres from the base image's
// top-left corner) and group number to `positions` and `groups`, raising
// `count`. It shows nothing: showing the fields, their z-order and their
// groups is the open flow's job.
//
// A section without a kind gives no field and frees its slot again. A value
// that does not convert to its type ends the read with message 301
// (" SetLoadField"); a picture path the path library refuses ends it without
// a message. A failed read frees every slot it reserved, those of the
// sections read before the failing one too (element 0 made fresh, the other
// elements unloaded), so no slot stays reserved; `positions`, `groups` and
// `count` may still hold the entries of those sections, which the caller
// ignores after a false result.
bool SetLoadField(EditorContext& ctx, const QString& file,
                  const std::vector<std::int16_t>& sectionNos, std::vector<FieldShowPos>& positions,
                  std::int16_t& count, std::vector<std::int16_t>& groups);

// The same, with the section number each show position was read from in
// `sections`, parallel to `positions` and `groups`: the open flow names a
// field by it.
bool SetLoadField(EditorContext& ctx, const QString& file,
                  const std::vector<std::int16_t>& sectionNos, std::vector<FieldShowPos>& positions,
                  std::int16_t& count, std::vector<std::int16_t>& groups, std::vector<std::int16_t>& sections);
