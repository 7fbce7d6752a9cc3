/*
 * Turns a dialog filter of descriptions and patterns separated by "|" into Qt name filters whose
 * patterns match either letter case.
 */
#include "platform/system/FileDialog.h"

namespace {

// A pattern that matches without regard to letter case, as the system's
// dialog does: "*.tif" becomes "*.[tT][iI][fF]", so that "SCAN.TIF" is offered.
QString AnyCase(const QString& pattern) {
    QString out;
    for (const QChar c : pattern) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // Digits, "*" and "." have no second case and stay as they are.
        if (lower == upper) {
            out += c;
        } else {
            out += u'[';
            out += lower;
            out += upper;
            out += u']';
        }
    }
    return out;
}

}  // namespace

QStringList FilterToNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    // Parts are read in pairs, so a last description without patterns is dropped, as is a pair
    // whose patterns are all blank. "Scans|*.tif;*.png" gives "Scans (*.[tT][iI][fF]
    // *.[pP][nN][gG])".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (!pattern.isEmpty()) patterns << AnyCase(pattern);
        }
        if (patterns.isEmpty()) continue;
        const QString description = parts[i].trimmed();
        nameFilters << (description.isEmpty() ? QString() : description + u' ') + u'(' +
                           patterns.join(u' ') + u')';
    }
    return nameFilters;
}
