/*
 * Compares by type and value; the empty test guards the dereference.
 */
#include "properties/PropToolCache.h"

bool PropToolDiffers(const std::optional<PropToolValue>& entry, const PropToolValue& value) {
    return !entry || *entry != value;
}
