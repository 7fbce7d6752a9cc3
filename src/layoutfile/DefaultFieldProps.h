#pragma once

#include <cstdint>

struct DefProp;
struct EditorContext;

// The default properties of new fields, one record per kind in
// LayoutFileState::DefPropTable, kept between runs in "DefFieldProp.dp" in
// the work folder.

// Writes the built-in defaults of `kind` (0 to 5) into `record`. The snap
// fields and `StampType` keep their values, and so do the stamp's fields
// (`VagueFlag` to `StampDateType`) for kinds other than the stamp.
bool ClrDefProp(EditorContext& ctx, std::int16_t kind, DefProp& record);

// Resets every kind to its built-in defaults, then reads "DefFieldProp.dp"
// when it exists. A missing section, key or an empty value leaves the
// built-in default. A value that does not convert gives that property the
// kind's built-in default; the first such value of the file is reported as
// message 301 (" LoadDefProp") and loading goes on, so a damaged file never
// stops the editor from starting.
bool LoadDefProp(EditorContext& ctx);

// Writes every kind's keys into "DefFieldProp.dp", in place of the keys
// already there; other keys stay. A write the file refuses is not reported.
bool WriteDefProp(EditorContext& ctx);
