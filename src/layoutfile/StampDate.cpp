#include "layoutfile/StampDate.h"

#include <array>

namespace {

struct Era {
    int year, month, day;  // its first day
    const char16_t* name;
};

// The Japanese eras as the system's calendar lists them, newest first.
constexpr std::array<Era, 5> kEras{{
    {2019, 5, 1, u"令和"},
    {1989, 1, 8, u"平成"},
    {1926, 12, 25, u"昭和"},
    {1912, 7, 30, u"大正"},
    {1868, 1, 1, u"明治"},
}};

// The era name and the year within it; no name and the Western year before
// the first era.
void EraOf(const QDate& date, QString& name, int& year) {
    for (const Era& era : kEras) {
        const QDate start(era.year, era.month, era.day);
        if (date >= start) {
            name = QString::fromUtf16(era.name);
            year = date.year() - era.year + 1;
            return;
        }
    }
    name.clear();
    year = date.year();
}

QString Two(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString FormatStampDate(const QDate& date, std::int32_t dateType) {
    const QString month = QString::number(date.month());
    const QString day = QString::number(date.day());
    QString eraName;
    int eraYear = 0;
    EraOf(date, eraName, eraYear);
    switch (dateType) {
        case 0:
            return QStringLiteral("%1/%2/%3")
                .arg(date.year(), 4, 10, QLatin1Char('0'))
                .arg(Two(date.month()), Two(date.day()));
        case 1: return Two(date.year() % 100) + u'/' + Two(date.month()) + u'/' + Two(date.day());
        case 2: return QString::number(date.year()) + u'年' + month + u'月' + day + u'日';
        case 3: return eraName + QString::number(eraYear) + u'年' + month + u'月' + day + u'日';
        case 4: return QString::number(eraYear) + u'年' + month + u'月' + day + u'日';
        default: return QString();
    }
}
