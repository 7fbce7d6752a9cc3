#pragma once

#include <cstdint>

struct DefProp;
struct FieldSlot;
class LayoutFieldModel;

// Takes one field's persistent properties into `record`, overwriting it in
// place: every member of the element, and the snap links and group of its
// slot. The texts are values of their own; a later change of the element
// does not reach the record.
void ReadFieldRecord(const LayoutFieldModel& element, const FieldSlot& slot, DefProp& record);

// Gives a stored field's properties to an element, in the order the field
// control takes them: unselected, at `zoom` percent. The slot's snap links
// and group are the caller's.
void WriteFieldRecord(LayoutFieldModel& element, const DefProp& record, std::int16_t zoom);
