#include "platform/system/AtomicFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor on every path.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

template <class Call>
int RetryInterrupted(Call call) {
    int rc = 0;
    do {
        rc = call();
    } while (rc < 0 && errno == EINTR);
    return rc;
}

bool WriteAll(int fd, QByteArrayView bytes) {
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(std::min<qsizetype>(left, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a temporary file that cannot be opened to look at its lock has
// not been written to for a while, so that no writer is at work on it.
bool LongUnchanged(const QByteArray& name) {
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return true;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec >= 2;
}

// Opens an existing temporary file to take its lock: for writing, or only
// for reading where this user may not write it (another user's writer left
// it). One that cannot be opened at all is removed once it has been left
// unchanged for a while. -1 with errno ENOENT when it has gone (or was
// removed here), EAGAIN when it is to be waited for.
int OpenExistingTemporary(const QByteArray& name) {
    int fd = RetryInterrupted([&] {
        return ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    });
    if (fd >= 0 || (errno != EACCES && errno != EPERM)) return fd;
    fd = RetryInterrupted([&] {
        return ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    });
    if (fd >= 0 || errno != EACCES) return fd;
    if (!LongUnchanged(name)) {
        errno = EAGAIN;
        return -1;
    }
    if (::unlink(name.constData()) != 0 && errno != ENOENT) return -1;
    errno = ENOENT;
    return -1;
}

// Opens the temporary file, newly created by this call and locked, so that
// no other writer uses it before this one has renamed it. A copy a killed
// writer left behind is removed (under its lock) and made anew, also one
// this user may not write. -1 when it cannot be had within a few seconds.
int OpenTemporary(const QByteArray& name) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        bool created = true;
        int fd = RetryInterrupted([&] {
            return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          0600);
        });
        if (fd < 0) {
            if (errno != EEXIST) return -1;
            created = false;
            fd = OpenExistingTemporary(name);
            if (fd < 0) {
                if (errno == ENOENT) continue;  // its writer has just renamed it
                if (errno != EAGAIN) return -1;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
        }
        Descriptor file(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return -1;
            file.Reset();  // another writer is at work: wait for its turn
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0) return -1;
        // Another writer renamed or removed the file while this one waited.
        if (::lstat(name.constData(), &named) != 0 || !SameFile(opened, named)) continue;
        if (!created) {
            ::unlink(name.constData());
            continue;
        }
        return file.Release();
    }
    return -1;
}

// Gives the temporary file the old file's owner (where the process may: a
// privileged one can, anyone can keep a group he belongs to) and then its
// mode, since a change of owner clears the set-id bits.
bool KeepOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            const bool groupKept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
            static_cast<void>(groupKept);  // the file is then the writer's, as it must be
        }
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// The process's file mode creation mask, read without changing it (umask()
// can only be read by setting it, which would race with other threads).
mode_t CreationMask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) return static_cast<mode_t>(mask & 0777);
        }
    }
    return 022;
}

// Gives the temporary file the read and write bits of the file `source`
// is made from, no more than a new file may have, and its group where the
// process may: a file of another group keeps no group bits.
bool TakeModeOf(int fd, const struct stat& source) {
    mode_t mode = source.st_mode & 0666 & ~CreationMask();
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_gid != source.st_gid && ::fchown(fd, static_cast<uid_t>(-1), source.st_gid) != 0) {
        mode &= ~static_cast<mode_t>(0070);
    }
    return ::fchmod(fd, mode) == 0;
}

// Flushes the folder's entry of the renamed file. A folder that cannot be
// opened for it (no read permission) is left to the system.
bool SyncFolder(const QString& file) {
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    Descriptor dir(RetryInterrupted(
        [&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (dir.Get() < 0) return true;
    return ::fsync(dir.Get()) == 0 || errno == EINVAL;
}

}  // namespace

QString TemporaryPathFor(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp");
}

bool ReplaceFileContents(const QString& path, QByteArrayView bytes, const QString& modeOf, Durability durability) {
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty()) target = resolved;
    }
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray temporaryName = QFile::encodeName(TemporaryPathFor(target));
    struct stat old {};
    const bool existed = ::stat(targetName.constData(), &old) == 0;
    struct stat source {};
    if (!modeOf.isEmpty() && ::stat(QFile::encodeName(modeOf).constData(), &source) != 0) return false;

    Descriptor fd(OpenTemporary(temporaryName));
    if (fd.Get() < 0) return false;
    // Whether the temporary name still names this writer's file (another
    // user's writer may have removed it, taking it for a killed writer's).
    const auto stillOurs = [&] {
        struct stat opened {};
        struct stat named {};
        return ::fstat(fd.Get(), &opened) == 0 &&
               ::lstat(temporaryName.constData(), &named) == 0 && SameFile(opened, named);
    };
    // The temporary file is the writer's alone while the bytes go in; only
    // then does it take its mode: of the file it is made from, of the old
    // file, or a new file's.
    bool ok = WriteAll(fd.Get(), bytes);
    if (ok) {
        ok = !modeOf.isEmpty() ? TakeModeOf(fd.Get(), source)
             : existed         ? KeepOwnerAndMode(fd.Get(), old)
                               : ::fchmod(fd.Get(), 0666 & ~CreationMask()) == 0;
    }
    const bool flushed = durability == Durability::Flushed;
    ok = ok && (!flushed || RetryInterrupted([&] { return ::fsync(fd.Get()); }) == 0);
    ok = ok && stillOurs() && ::rename(temporaryName.constData(), targetName.constData()) == 0;
    if (!ok) {
        if (stillOurs()) ::unlink(temporaryName.constData());
        return false;
    }
    fd.Reset();  // the lock ends only after the rename
    return !flushed || SyncFolder(target);
}
