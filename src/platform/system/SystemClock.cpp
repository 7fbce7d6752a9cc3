/*
 * Reads the current date and time in local time.
 */
#include "platform/system/SystemClock.h"

QDateTime SystemClock::Now() {
    return QDateTime::currentDateTime();
}
