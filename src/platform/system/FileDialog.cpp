#include "platform/system/FileDialog.h"

QStringList FilterToNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (!pattern.isEmpty()) patterns << pattern;
        }
        if (patterns.isEmpty()) continue;
        const QString description = parts[i].trimmed();
        nameFilters << (description.isEmpty() ? QString() : description + u' ') + u'(' +
                           patterns.join(u' ') + u')';
    }
    return nameFilters;
}
