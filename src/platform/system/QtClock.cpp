/*
 * Answers with the system's current local date at each call.
 */
#include "platform/system/QtClock.h"

QDate QtClock::Today() {
    return QDate::currentDate();
}
