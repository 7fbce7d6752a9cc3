#pragma once

#include <cstdint>
#include <vector>

struct EditorContext;

// The field-type display, the frame combo and the field-name combo of the
// field toolbars, on the property-tool protocol (ToolProtocol.h).

// The read-only box "ID_FieldType": names the kind of the selected fields
// ("文字", "画像", "直線", "四角", "円", "スタンプ"), or nothing for a mix of
// kinds, and keeps the kind-mix code (GetAttrCondition) in its Tag for the
// width and height limits; -1 while disabled. It is never enabled, uses no
// cache entry and writes nothing that the toolbar reports back. Mode 3
// does nothing.
bool CtlPicAttr(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The frame combo "ID_FieldFrame": "枠なし" (entry 0) or "枠あり" (entry 1)
// for FieldFrame; cache entry: the list index shown.
bool CtlCboFrame(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);

// The field-name combo "ID_FieldName": any text of 1 to 128 characters
// (longer: message 1203), compared exactly, written to every listed field
// whatever its kind. A name in the list is shown as that entry, any other
// as the combo's text; the list itself is filled when a field is selected.
// Cache entry: the name shown.
bool CtlCboFieldName(EditorContext& ctx, std::uint8_t mode, const std::vector<std::int16_t>& fieldNos);
