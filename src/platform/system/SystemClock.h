#pragma once

#include "platform/system/Clock.h"

// The local time of the operating system.
class SystemClock final : public Clock {
public:
    QDateTime Now() override;
};
