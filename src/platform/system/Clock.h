#pragma once

#include <QDateTime>

// The system clock: the current local date and time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() = 0;
};
