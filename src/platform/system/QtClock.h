#pragma once

#include "platform/system/Clock.h"

// The clock of the operating system, in the local time zone.
class QtClock final : public Clock {
public:
    QDate Today() override;
};
