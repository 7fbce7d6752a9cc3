#include "platform/controls/widgets/TypedComboBox.h"

#include <QComboBox>

void MakeTypedComboBox(QComboBox& box) {
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    // Made editable, a combo box completes what is typed inline from its
    // list, without regard to case: "1" would show "100%".
    box.setCompleter(nullptr);
}
