#pragma once

#include "platform/system/InstanceLock.h"

#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;

// The instance lock of this user: a lock file held with an exclusive file
// lock, and a local socket on which the holder answers "activate" requests
// with "ok". The system lets go of the lock when its holder ends, however it
// ends, so a holder that died leaves nothing to take over. `name` names both
// (tests give their own): the lock file is in this user's runtime folder, the
// socket is the file of that name in the temporary folder.
class LocalInstanceLock final : public InstanceLock {
public:
    explicit LocalInstanceLock(const QString& name = DefaultName());
    ~LocalInstanceLock() override;
    LocalInstanceLock(const LocalInstanceLock&) = delete;
    LocalInstanceLock& operator=(const LocalInstanceLock&) = delete;

    bool AnotherInstanceRuns() override;
    bool ActivateRunningInstance() override;
    void Serve(std::function<void()> activate) override;

    // "velmora-" and the user's number.
    static QString DefaultName();

private:
    class Connection;

    void Accept();
    void StopServing();

    QString name_;
    QString lockPath_;
    int lockFile_ = -1;  // open while the lock is held
    QString socketPath_;
    int listener_ = -1;
    std::function<void()> activate_;
    std::unique_ptr<QSocketNotifier> listenNotifier_;
    std::vector<std::unique_ptr<Connection>> connections_;
};
