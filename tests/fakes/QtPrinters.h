#pragma once

// How a failing expectation prints the Qt values the tests compare: as
// readable text, not as the bytes of the object. gtest finds these through
// argument-dependent lookup, so they live in the namespace of their type
// (QString's is the global one).

#include <QByteArray>
#include <QString>

#include <ostream>

namespace velmora_testing {

// Texts longer than this are cut in a failure message, with their length
// told: a layout's megabyte text would otherwise bury the report.
inline constexpr qsizetype kPrintedCharacters = 400;

inline void PrintQuoted(const QString& text, std::ostream* os) {
    *os << '"' << text.left(kPrintedCharacters).toStdString() << '"';
    if (text.size() > kPrintedCharacters) *os << "... (" << text.size() << " characters)";
}

}  // namespace velmora_testing

inline void PrintTo(const QString& text, std::ostream* os) { velmora_testing::PrintQuoted(text, os); }
