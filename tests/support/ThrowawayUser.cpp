/*
 * Makes a system user with useradd, keeps its ids and removes it again with userdel. Everything
 * hangs on `made_`: it is set only once the new user has been looked up, and the destructor,
 * TakeOn and Give do nothing while it is false.
 */
#include "ThrowawayUser.h"

#include <QFile>
#include <QProcess>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace velmora::testsupport {
namespace {

constexpr const char* kUserAdd = "/usr/sbin/useradd";
constexpr const char* kUserDel = "/usr/sbin/userdel";

// Standard error is merged into `output`, so a failure message can quote it. Success means a
// normal exit with code 0.
bool Run(const QString& program, const QStringList& args, QString& output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ok = p.waitForStarted(10000) && p.waitForFinished(30000) &&
                    p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // After a timeout the program is killed and waited for before its output is read.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
    output = QString::fromLocal8Bit(p.readAll()).trimmed();
    return ok;
}

}  // namespace

ThrowawayUser::ThrowawayUser() {
    if (geteuid() != 0) {
        reason_ = QStringLiteral("only root can make a second user; the test acts for its own user");
        return;
    }
    // A name of this process's own: runs of other builds make theirs.
    name_ = QStringLiteral("vtest%1").arg(getpid());
    QString output;
    if (!Run(QString::fromLatin1(kUserAdd),
             {QStringLiteral("--system"), QStringLiteral("--user-group"), QStringLiteral("--no-create-home"),
              QStringLiteral("--home-dir"), QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
              QStringLiteral("/usr/sbin/nologin"), name_},
             output)) {
        reason_ = QStringLiteral("useradd %1 failed: %2").arg(name_, output);
        return;
    }
    const passwd* user = getpwnam(name_.toLocal8Bit().constData());
    if (user == nullptr) {
        reason_ = QStringLiteral("the user %1 was made but cannot be found").arg(name_);
        // Removed here because `made_` stays false, so the destructor would leave the user behind.
        Run(QString::fromLatin1(kUserDel), {name_}, output);
        return;
    }
    uid_ = user->pw_uid;
    gid_ = user->pw_gid;
    made_ = true;
}

ThrowawayUser::~ThrowawayUser() {
    if (!made_) return;
    QString output;
    Run(QString::fromLatin1(kUserDel), {name_}, output);
}

std::function<void()> ThrowawayUser::TakeOn() const {
    if (!made_) return {};
    const uid_t uid = uid_;
    const gid_t gid = gid_;
    // Holds copies of the ids, not `this`. setuid comes last, since giving up root first would
    // forbid the other two calls.
    return [uid, gid] {
        // In the child between fork and exec: system calls only.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
    };
}

bool ThrowawayUser::Give(const QString& path) const {
    if (!made_) return true;
    return chown(QFile::encodeName(path).constData(), uid_, gid_) == 0;
}

}  // namespace velmora::testsupport
