#pragma once

#include "layoutfile/LayoutFormat.h"

#include <QString>

#include <cstdint>

struct DefProp;
struct EditorContext;

// Which file a field value is written for. The two formats agree on every
// key but "位置指定": "1"/"0" in a layout file, "-1"/"0" in the
// default-properties file.
enum class FieldFileFormat : std::uint8_t { Layout, DefProp };

// These helpers run inside their caller's trap (the writer's Guarded): an
// unexpected error is thrown as RuntimeError and reported with the caller's
// name; after a callee reported a failure they throw AlreadyReported.

// The text of `key` for `field`, as the format writes it. Positions carry the
// corner marks of the field's `Origin`; "幅" and "高さ" carry them for a line
// only.
QString FieldValueText(EditorContext& ctx, FieldKey key, const DefProp& field,
                       FieldFileFormat format);

// Writes the field's section of a layout file: every key of its kind in the
// order of writing. `field` holds what the file gets (the writer puts the
// renumbered group, the relative picture path and the expanded stamp rows
// into its copy first). Stops with `ok` false at the first key the file
// refuses; the keys after it are missing.
void WriteFieldSection(EditorContext& ctx, const QString& file, const QString& section,
                       const DefProp& field, bool& ok);
