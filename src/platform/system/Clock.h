#pragma once

#include <QDate>

// The system clock, as far as the procedures read it: today's date.
class Clock {
public:
    virtual ~Clock() = default;

    // The local date of today.
    virtual QDate Today() = 0;
};
