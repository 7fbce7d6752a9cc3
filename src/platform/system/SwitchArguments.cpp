/*
 * Splits an argument vector into words and switches in one pass from left to right, where a bare
 * switch may also consume the argument after it.
 */
#include "platform/system/SwitchArguments.h"

#include <algorithm>

namespace {

// Compared by range because QChar::isLetter would also accept letters outside ASCII.
bool IsAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

}  // namespace

bool IsSwitchArgument(const QString& argument) {
    return argument.size() >= 2 && argument[0] == QLatin1Char('/') && IsAsciiLetter(argument[1]);
}

bool IsBareSwitch(const QString& argument) { return argument.size() == 2 && IsSwitchArgument(argument); }

std::vector<ArgumentItem> ScanSwitchArguments(const QStringList& arguments, QStringView valueLetters,
                                              qsizetype first) {
    std::vector<ArgumentItem> items;
    // A negative `first` counts as 0, and one past the end gives an empty list.
    for (qsizetype i = std::max<qsizetype>(first, 0); i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!IsSwitchArgument(argument)) {
            items.push_back({ArgumentItem::Kind::Word, QChar(), argument});
            continue;
        }
        QString value = argument.mid(2);
        const bool takesNext = IsBareSwitch(argument) && valueLetters.contains(argument[1]);
        // A value-taking switch in last place keeps the empty value.
        if (takesNext && i + 1 < arguments.size() && !IsBareSwitch(arguments[i + 1])) {
            // Advancing i here keeps the consumed argument from being listed again as a word.
            value = arguments[++i];
        }
        items.push_back({ArgumentItem::Kind::Switch, argument[1], value});
    }
    return items;
}
