#pragma once

class QComboBox;

// Makes `box` an editable combo box that takes the text as the user types
// it: a typed text never joins the list, and nothing of the list is added
// to it while it is typed (a "1" stays "1", never the "100%" the list
// begins with). The list still drops down, and an entry chosen from it with
// the mouse or the arrow keys is still the box's value.
void MakeTypedComboBox(QComboBox& box);
