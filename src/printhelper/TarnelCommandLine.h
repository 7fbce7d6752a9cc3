#pragma once

// Tarnel's command line: the document path first, then at most two
// switches, read as every program of the system reads its switches
// (platform/system/SwitchArguments.h): "/p /tmp/out.tif" and
// "/p/tmp/out.tif" both name /tmp/out.tif. Arguments that follow the path or
// a switch's value without being switches join that text with a space, as
// the words of one command line would.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tarnel {

struct TarnelCommand {
    QString documentPath;
    std::int32_t waitMode = 0;  // 0: the job counts once spooled; 1: once printed
    QString outputPath;         // the file the file-writing driver is to produce
};

// 0 when the arguments (without the program name) were read into `command`;
// else 3021 (no arguments, more than two switches) or 3020 (an "o" switch
// without a digit, a quoted path without its closing quote), with `detail`
// saying what was wrong.
std::int32_t ParseCommandLine(const QStringList& args, TarnelCommand& command, QString& detail);

}  // namespace tarnel
