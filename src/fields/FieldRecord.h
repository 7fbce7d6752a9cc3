#pragma once

struct DefProp;
struct FieldSlot;
class LayoutFieldModel;

// Takes one field's persistent properties into `record`, overwriting it in
// place: every member of the element, and the snap links and group of its
// slot. The texts are values of their own; a later change of the element
// does not reach the record.
void ReadFieldRecord(const LayoutFieldModel& element, const FieldSlot& slot, DefProp& record);
