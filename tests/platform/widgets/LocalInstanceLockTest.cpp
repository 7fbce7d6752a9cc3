#include "platform/system/LocalInstanceLock.h"

#include "support/InstanceName.h"
#include "support/RuntimeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>

#include <csignal>

#include <poll.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QString UniqueName(const char* what) {
    return velmora::testsupport::TestInstanceName("locktest") + u'-' + QLatin1String(what);
}

// The folder of the file this process holds open under `fileName`; empty
// when it holds none.
QString FolderOfOpenFile(const QString& fileName) {
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (QFileInfo(target).fileName() == fileName) return QFileInfo(target).path();
    }
    return {};
}

// Runs `call` on a thread of its own while this thread runs the event loop
// (the holder answers from it), and gives its result.
template <class Call>
auto WhileServing(Call call) {
    auto result = std::async(std::launch::async, call);
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return result.get();
}

// A raw client: sends `request`, gives what came back before the holder
// closed or `ms` passed.
QByteArray Exchange(const QString& name, const QByteArray& request, int ms) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(QDir::tempPath() + u'/' + name);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.constData(), static_cast<std::size_t>(request.size()), MSG_NOSIGNAL) == request.size()) {
        QElapsedTimer waited;
        waited.start();
        pollfd entry{fd, POLLIN, 0};
        while (!answer.contains('\n') && waited.elapsed() < ms && ::poll(&entry, 1, 20) >= 0) {
            if ((entry.revents & POLLIN) == 0) continue;
            char buffer[64];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            answer.append(buffer, got);
        }
    }
    ::close(fd);
    return answer;
}

TEST(LocalInstanceLock, TheHolderIsAskedToActivateByALaterInstance) {
    const QString name = UniqueName("activate");
    LocalInstanceLock first(name);
    ASSERT_FALSE(first.AnotherInstanceRuns());
    EXPECT_FALSE(first.AnotherInstanceRuns());  // asked again, still the holder
    std::atomic<int> activated{0};
    first.Serve([&] { ++activated; });

    LocalInstanceLock second(name);
    EXPECT_TRUE(second.AnotherInstanceRuns());
    EXPECT_TRUE(WhileServing([&] { return second.ActivateRunningInstance(); }));
    EXPECT_EQ(activated, 1);
    // Asked again, by another connection.
    EXPECT_TRUE(WhileServing([&] { return second.ActivateRunningInstance(); }));
    EXPECT_EQ(activated, 2);
}

TEST(LocalInstanceLock, RequestsThatAreNotOursAreRefusedAndActivateNothing) {
    const QString name = UniqueName("refuse");
    LocalInstanceLock holder(name);
    ASSERT_FALSE(holder.AnotherInstanceRuns());
    int activated = 0;
    holder.Serve([&] { ++activated; });

    const struct {
        QByteArray request;
        QByteArray answer;
    } cases[] = {
        {"hello\n", "?\n"},
        {"activate now\n", "?\n"},
        {"activ", ""},                       // never ends its line: no answer
        {QByteArray(300, 'x'), ""},          // far too long: dropped
        {"activate\n", "ok\n"},              // and the holder still answers
    };
    for (const auto& c : cases) {
        const QByteArray answer = WhileServing([&] { return Exchange(name, c.request, 300); });
        EXPECT_EQ(answer, c.answer) << c.request.left(20).constData();
    }
    EXPECT_EQ(activated, 1);
}

TEST(LocalInstanceLock, ADeadHoldersSocketIsReplacedAndTheSocketGoesWithTheHolder) {
    const QString name = UniqueName("stale");
    const QString path = QDir::tempPath() + u'/' + name;
    {
        // A socket file left behind by a holder that died.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFile::exists(path));
    {
        LocalInstanceLock holder(name);
        ASSERT_FALSE(holder.AnotherInstanceRuns());
        int activated = 0;
        holder.Serve([&] { ++activated; });
        // Only the user may connect.
        EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup |
                                              QFile::WriteGroup),
                  QFile::Permissions());
        LocalInstanceLock later(name);
        EXPECT_TRUE(WhileServing([&] { return later.ActivateRunningInstance(); }));
        EXPECT_EQ(activated, 1);
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(LocalInstanceLock, AHolderThatDiedLeavesTheLockFree) {
    const QString name = UniqueName("died");
    // A holder process that takes the lock and is killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(ready[0]);
        LocalInstanceLock lock(name);
        const char took = lock.AnotherInstanceRuns() ? 'n' : 'y';
        (void)!::write(ready[1], &took, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char took = 0;
    ASSERT_EQ(::read(ready[0], &took, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(took, 'y');
    {
        LocalInstanceLock later(name);
        EXPECT_TRUE(later.AnotherInstanceRuns());
    }
    ::kill(holder, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    LocalInstanceLock next(name);
    EXPECT_FALSE(next.AnotherInstanceRuns());
}

TEST(LocalInstanceLock, AHolderThatDoesNotServeOrCannotBeReachedGivesFalseAtOnce) {
    // The lock held, but no socket.
    const QString name = UniqueName("silent");
    LocalInstanceLock holder(name);
    ASSERT_FALSE(holder.AnotherInstanceRuns());
    LocalInstanceLock later(name);
    EXPECT_TRUE(later.AnotherInstanceRuns());
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(later.ActivateRunningInstance());
    EXPECT_LT(waited.elapsed(), 1000);

    // A name too long for a socket address: nothing is served, and asking
    // fails instead of reaching a socket of a cut name.
    const QString longName = UniqueName("long") + QString(200, u'n');
    LocalInstanceLock longHolder(longName);
    ASSERT_FALSE(longHolder.AnotherInstanceRuns());
    longHolder.Serve([] {});
    LocalInstanceLock longLater(longName);
    EXPECT_TRUE(longLater.AnotherInstanceRuns());
    EXPECT_FALSE(longLater.ActivateRunningInstance());
}

// Without a session's runtime folder, what lies under the lock's name in the
// temporary folder every user shares is no instance of this user: there it
// may be another user's file, which this user cannot open (root can, so a
// folder of that name stands for it here). The lock is taken in a folder
// this user alone owns, and holds there.
TEST(LocalInstanceLock, WhatLiesUnderItsNameInTheSharedTemporaryFolderIsNoInstanceOfThisUser) {
    const velmora::testsupport::RuntimeFolder noRuntimeFolder(std::nullopt);
    struct Left {
        const char* name;
        bool (*make)(const QString& path);
    };
    const Left cases[] = {
        {"AFolder", [](const QString& path) { return QDir().mkdir(path); }},
        {"AFileNoOneMayOpen",
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::Permissions());
         }},
        {"AFileOfAnotherProgram",
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.write("not a lock") > 0;
         }},
    };
    for (const Left& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = UniqueName(c.name);
        const QString shared = QDir::tempPath() + u'/' + name + QStringLiteral(".lock");
        ASSERT_TRUE(c.make(shared)) << shared.toStdString();
        {
            LocalInstanceLock first(name);
            EXPECT_FALSE(first.AnotherInstanceRuns());
            const QString folder = FolderOfOpenFile(name + QStringLiteral(".lock"));
            ASSERT_FALSE(folder.isEmpty()) << "no lock file is held open";
            EXPECT_NE(QDir(folder).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
            struct stat owner {};
            ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &owner), 0) << folder.toStdString();
            EXPECT_EQ(owner.st_uid, ::geteuid()) << folder.toStdString();
            EXPECT_EQ(owner.st_mode & 0077, 0u) << folder.toStdString() << " is open to others";
            LocalInstanceLock later(name);
            EXPECT_TRUE(later.AnotherInstanceRuns());
        }
        QFile(shared).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(shared);
        QDir().rmdir(shared);
    }
}

}  // namespace
