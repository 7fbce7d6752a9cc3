#pragma once

struct DefProp;
struct FieldSlot;
class LayoutFieldModel;

// Takes one field's persistent properties into `record`, in place (its
// texts shared, not copied): every member of the element, and the snap
// links and group of its slot.
void ReadFieldRecord(const LayoutFieldModel& element, const FieldSlot& slot, DefProp& record);
