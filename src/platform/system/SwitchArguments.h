#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The switches of a program's argument vector, read the same way by every
// program of the system. A switch is one argument that begins with "/" and
// an ASCII letter; which letters a program knows, and in which case, is the
// program's own matter. Its value is the rest of that argument ("/" allowed
// in it). An argument that is exactly "/" and a letter (a bare switch) of a
// letter that takes a value takes the next argument as its value, unless
// that one is itself a bare switch: paths contain "/", so "/l /tmp/x.lay"
// gives "l" the value "/tmp/x.lay", as "/l/tmp/x.lay" does, and
// "/t /l a.lay" gives "t" the empty value and "l" the value "a.lay". A bare
// switch of a letter that takes no value, or that the program does not
// know, takes nothing, so that "/p /x/job.xml" keeps its job file. Every
// other argument is a word.
struct ArgumentItem {
    enum class Kind { Word, Switch };
    Kind kind = Kind::Word;
    QChar letter;  // a switch's letter, as written
    QString text;  // a switch's value, unchanged; or the word
};

// The arguments from index `first` on, in order, as words and switches;
// `valueLetters` are the letters, as written, whose bare switch takes the
// next argument. An argument a bare switch took as its value is no item of
// its own.
std::vector<ArgumentItem> ScanSwitchArguments(const QStringList& arguments, QStringView valueLetters,
                                              qsizetype first = 0);

// True for an argument that begins with "/" and an ASCII letter.
bool IsSwitchArgument(const QString& argument);

// True for an argument that is exactly "/" and an ASCII letter.
bool IsBareSwitch(const QString& argument);
