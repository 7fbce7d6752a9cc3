#pragma once

// A second local user for tests that need two: a system user of its own
// name made with useradd when the test runs as root (as it does in CI),
// removed again at the end. Where no user can be made, Available() is false
// and Reason() says why; such tests then act for the test's own user.

#include <QString>

#include <functional>
#include <sys/types.h>

namespace velmora::testsupport {

class ThrowawayUser {
public:
    ThrowawayUser();
    ~ThrowawayUser();
    ThrowawayUser(const ThrowawayUser&) = delete;
    ThrowawayUser& operator=(const ThrowawayUser&) = delete;

    bool Available() const { return made_; }
    QString Reason() const { return reason_; }
    QString Name() const { return name_; }
    uid_t Uid() const { return uid_; }
    gid_t Gid() const { return gid_; }

    // For QProcess::setChildProcessModifier: the child takes on this user
    // (groups, group, user) before it runs its program; without a user it
    // stays the test's own.
    std::function<void()> TakeOn() const;
    // Hands `path` to this user (nothing without one).
    bool Give(const QString& path) const;

private:
    bool made_ = false;
    QString name_;
    QString reason_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

}  // namespace velmora::testsupport
