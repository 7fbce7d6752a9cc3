#pragma once

#include <QCoreApplication>
#include <QString>

#include <unistd.h>

namespace velmora::testsupport {

// The instance name a test gives the editors it starts: its kind, the
// user's number (as in the program's own name) and the test's process
// number. What another user's run left under a name in the shared temporary
// folder is then never this run's, even when process numbers repeat.
inline QString TestInstanceName(const char* kind) {
    return QStringLiteral("velmora-%1-%2-%3")
        .arg(QLatin1String(kind))
        .arg(::getuid())
        .arg(QCoreApplication::applicationPid());
}

}  // namespace velmora::testsupport
