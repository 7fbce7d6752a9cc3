#include "printhelper/TarnelCommandLine.h"

#include "printhelper/TarnelExitCodes.h"

#include "platform/system/SwitchArguments.h"

namespace tarnel {
namespace {

// A text that opens with a double quote is the text up to the next one;
// false when there is none.
bool Unquote(QString& text) {
    if (!text.startsWith(QLatin1Char('"'))) return true;
    const qsizetype close = text.indexOf(QLatin1Char('"'), 1);
    if (close < 0) return false;
    text = text.mid(1, close - 1);
    return true;
}

}  // namespace

std::int32_t ParseCommandLine(const QStringList& args, TarnelCommand& command, QString& detail) {
    command = TarnelCommand{};
    if (args.isEmpty() || (args.size() == 1 && args[0].isEmpty())) {
        detail = QStringLiteral("no document given");
        return kBadCommandLine;
    }
    // The path and its following words, then each switch, its letter and
    // value, with its following words. The first argument is the path even
    // when it looks like a switch.
    QString path = args[0];
    QStringList switches;
    for (const ArgumentItem& item : ScanSwitchArguments(args, u"op", 1)) {
        if (item.kind == ArgumentItem::Kind::Switch) {
            switches << item.letter + item.text;
        } else if (switches.isEmpty()) {
            path += QLatin1Char(' ') + item.text;
        } else {
            switches.last() += QLatin1Char(' ') + item.text;
        }
    }
    if (switches.size() > 2) {
        detail = QStringLiteral("more than two switches");
        return kBadCommandLine;
    }
    if (!switches.isEmpty()) {
        path = path.trimmed();
        for (QString& s : switches) s = s.trimmed();
    }
    if (!Unquote(path)) {
        detail = QStringLiteral("the document path has no closing double quote");
        return kUnexpectedError;
    }
    // Read from the last switch to the first, so that of two switches with
    // the same letter the first written wins.
    for (qsizetype k = switches.size() - 1; k >= 0; --k) {
        const QString& s = switches[k];
        if (s.startsWith(QLatin1Char('o'))) {
            const QChar digit = s.size() >= 2 ? s[1] : QChar();
            if (digit < QLatin1Char('0') || digit > QLatin1Char('9')) {
                detail = QStringLiteral("the switch /o needs a digit: \"/%1\"").arg(s);
                return kUnexpectedError;
            }
            const int value = digit.unicode() - '0';
            command.waitMode = (value == 0 || value == 1) ? value : 0;
        } else if (s.startsWith(QLatin1Char('p'))) {
            QString output = s.mid(1);
            if (!Unquote(output)) {
                detail = QStringLiteral("the output path has no closing double quote");
                return kUnexpectedError;
            }
            command.outputPath = output;
        }
    }
    command.documentPath = path;
    return 0;
}

}  // namespace tarnel
