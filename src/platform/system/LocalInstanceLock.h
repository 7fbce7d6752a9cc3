#pragma once

#include "platform/system/InstanceLock.h"

#include <QLockFile>
#include <QString>

#include <memory>

class QLocalServer;

// The instance lock of this user: a lock file, and a local socket on which
// the holder answers "activate" requests with "ok". A lock whose holder
// has died is taken over. `name` names both (tests give their own).
class LocalInstanceLock final : public InstanceLock {
public:
    explicit LocalInstanceLock(const QString& name = DefaultName());
    ~LocalInstanceLock() override;

    bool AnotherInstanceRuns() override;
    bool ActivateRunningInstance() override;
    void Serve(std::function<void()> activate) override;

    // "velmora-" and the user's number.
    static QString DefaultName();

private:
    QString name_;
    QLockFile lockFile_;
    std::unique_ptr<QLocalServer> server_;
};
