#pragma once

#include "properties/ToolTesting.h"

// The stamp tools on a layout: stamps added as 30 x 30 mm squares.
class StampToolFixture : public PropertyToolFixture {
protected:
    std::int16_t Stamp(std::int32_t x = 20, std::int32_t y = 30) { return Add(FieldKindCode::Stamp, x, y, 30, 30); }

    ToolPicture Mixed() { return T("ID_Different").Picture(); }
    std::int16_t UndoLevel() { return t.ctx.fields.undo.UndoLevel; }
    std::int32_t& UpdateState() { return t.ctx.properties.ToolUpdateState; }
};

// An entry of the tool cache holding a text or a truth value.
inline std::optional<PropToolValue> TextEntry(const QString& text) { return PropToolValue{text}; }
inline std::optional<PropToolValue> Truth(bool value) { return PropToolValue{value}; }
