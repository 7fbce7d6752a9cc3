#pragma once

#include "platform/system/TextMeasurer.h"

// Measures texts with Qt's font metrics at 96 pixels per inch, in the
// installed family that stands for the stored face name.
class QtTextMeasurer final : public TextMeasurer {
public:
    TextExtent Measure(const MeasuringFont& font, const QByteArray& systemText) override;
};
