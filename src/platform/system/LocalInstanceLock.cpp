#include "platform/system/LocalInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kActivate = "activate\n";
const QByteArray kDone = "ok\n";
const QByteArray kUnknown = "?\n";
// How long a later instance waits for the running one: it may be busy
// loading a large layout.
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 10000;
// A request longer than this is no request of ours: the connection is dropped.
constexpr qsizetype kMaxRequest = 256;

QString LockPath(const QString& name) {
    // The user's runtime folder: the session's, else the one the toolkit
    // keeps for this user alone in the temporary folder. A file of that name
    // in the folder every user shares may be another user's (left by an
    // earlier run, or put there on purpose), which this user could never
    // open: every start would then take itself for a second instance. The
    // shared folder only when there is no folder of this user's.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    return folder + u'/' + name + QStringLiteral(".lock");
}

// The socket's address: a file of that name in the temporary folder. False
// when the path does not fit an address.
bool SocketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || encoded.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return true;
}

// Waits up to `ms` for `events` on `fd`; false on a timeout or an error.
bool WaitFor(int fd, short events, int ms) {
    pollfd entry{fd, events, 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, ms);
    } while (result < 0 && errno == EINTR);
    return result > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// One connection of a later instance: its request is read as it comes,
// each whole line is answered, and the connection ends with the peer's.
class LocalInstanceLock::Connection {
public:
    Connection(int fd, std::function<void()> activate)
        : fd_(fd), activate_(std::move(activate)), notifier_(fd, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { Read(); });
    }
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Closed() const { return fd_ < 0; }

private:
    // Ends the connection; the object itself is deleted later, outside its
    // own handler.
    void Close() {
        if (fd_ < 0) return;
        notifier_.setEnabled(false);
        ::close(fd_);
        fd_ = -1;
    }

    void Read() {
        char buffer[128];
        ssize_t got = 0;
        do {
            got = ::read(fd_, buffer, sizeof buffer);
        } while (got < 0 && errno == EINTR);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got <= 0) {
            Close();  // the peer has gone, or the socket failed
            return;
        }
        pending_.append(buffer, got);
        qsizetype end = 0;
        while ((end = pending_.indexOf('\n')) >= 0) {
            const QByteArray request = pending_.left(end + 1);
            pending_.remove(0, end + 1);
            const bool activate = request == kActivate;
            if (activate && activate_) activate_();
            if (!Answer(activate ? kDone : kUnknown)) {
                Close();
                return;
            }
        }
        if (pending_.size() > kMaxRequest) Close();
    }

    // The answer is a few bytes: a socket that cannot take them at once has
    // a peer that reads nothing.
    bool Answer(const QByteArray& answer) {
        ssize_t sent = 0;
        do {
            sent = ::send(fd_, answer.constData(), static_cast<std::size_t>(answer.size()), MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent == answer.size();
    }

    int fd_;
    std::function<void()> activate_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};

LocalInstanceLock::LocalInstanceLock(const QString& name)
    : name_(name), lockPath_(LockPath(name)), socketPath_(QDir::tempPath() + u'/' + name) {}

LocalInstanceLock::~LocalInstanceLock() {
    StopServing();
    // The file stays: removing it could part a later instance that has just
    // opened it from one that opens it anew.
    if (lockFile_ >= 0) ::close(lockFile_);
}

QString LocalInstanceLock::DefaultName() { return QStringLiteral("velmora-%1").arg(::getuid()); }

bool LocalInstanceLock::AnotherInstanceRuns() {
    if (lockFile_ >= 0) return false;
    // A lock that cannot be taken, for whatever reason, is another's.
    const int fd = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return true;
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return true;
    }
    lockFile_ = fd;
    return false;
}

bool LocalInstanceLock::ActivateRunningInstance() {
    sockaddr_un address{};
    if (!SocketAddress(socketPath_, address)) return false;
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) return false;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A busy holder's queue may be full for a moment.
        if (errno != EINPROGRESS && errno != EAGAIN) return false;
        if (!WaitFor(socket.get(), POLLOUT, kConnectMs)) return false;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
    }
    qsizetype written = 0;
    while (written < kActivate.size()) {
        if (!WaitFor(socket.get(), POLLOUT, kConnectMs)) return false;
        const ssize_t sent = ::send(socket.get(), kActivate.constData() + written,
                                    static_cast<std::size_t>(kActivate.size() - written), MSG_NOSIGNAL);
        if (sent < 0 && errno != EINTR && errno != EAGAIN) return false;
        if (sent > 0) written += sent;
    }
    // The answer within the limit as a whole, however it arrives.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
    QByteArray answer;
    while (!answer.contains('\n')) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitFor(socket.get(), POLLIN, static_cast<int>(left.count()))) return false;
        char buffer[64];
        const ssize_t got = ::read(socket.get(), buffer, sizeof buffer);
        if (got == 0) return false;  // closed without an answer
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        answer.append(buffer, got);
        if (answer.size() > kMaxRequest) return false;
    }
    return answer == kDone;
}

void LocalInstanceLock::Serve(std::function<void()> activate) {
    if (lockFile_ < 0 || listener_ >= 0) return;
    sockaddr_un address{};
    if (!SocketAddress(socketPath_, address)) return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    // Holding the lock, any socket of that name is a dead holder's.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    // Only this user may ask.
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        ::unlink(address.sun_path);
        return;
    }
    listener_ = fd;
    activate_ = std::move(activate);
    listenNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(listenNotifier_.get(), &QSocketNotifier::activated, [this] { Accept(); });
}

void LocalInstanceLock::Accept() {
    // The connections that have ended go now, outside their handlers.
    std::erase_if(connections_, [](const std::unique_ptr<Connection>& c) { return c->Closed(); });
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;  // none left (or a connection that failed on its way)
        }
        connections_.push_back(std::make_unique<Connection>(fd, activate_));
    }
}

void LocalInstanceLock::StopServing() {
    connections_.clear();
    listenNotifier_.reset();
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
}
