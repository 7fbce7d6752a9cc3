/*
 * Relays bytes between clients on a local socket and a server on another, and can disturb the
 * traffic on request. One thread runs a poll loop that accepts clients, opens a server connection
 * for each and copies data both ways. The setters store what is wanted, before or after Start(),
 * and most also write to a pipe that wakes the loop. Held, delayed or silenced data is simply not
 * read, so it waits in the kernel's buffers.
 */
#include "SilencingProxy.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::testsupport {

// The path must leave room for a final zero byte, which the memset supplies: a `sun_path` of 108
// bytes takes at most 107. A longer path returns false and leaves `address` untouched.
bool FillLocalAddress(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

namespace {

using ProxyClock = std::chrono::steady_clock;

// One client's connection and the proxy's own to the server.
struct ProxiedPair {
    // -1 marks a closed pair, which is dropped at the end of the round.
    int client = -1;
    int server = -1;
    std::int64_t fromClient = 0;  // bytes the client sent through
    bool held = false;            // nothing goes through any more
    ProxyClock::time_point answerFrom{};  // nothing comes back before it
    QByteArray sentTail;  // the client's last bytes, for a marker cut in two
};

}  // namespace

// Before Start() only the flag is set, and the thread's first round finds it. Later calls wait for
// the thread to confirm, but give up after roughly two seconds.
void SilencingProxy::Silence() {
    silent_ = true;
    if (!thread_.joinable()) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
    // The thread holds every byte once it has begun a round of its loop
    // that saw the request: what it was forwarding meanwhile has gone.
    for (int i = 0; i < 2000 && !silentSeen_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The limit applies to each connection and counts what it sent before this call too. A held
// connection is silent both ways; a negative value sets no limit.
void SilencingProxy::HoldUploadsAfter(std::int64_t bytes) {
    holdAfter_ = bytes;
    if (!thread_.joinable()) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
}

// The pause is stored first, because a positive piece size is what switches slow replies on.
void SilencingProxy::SlowReplies(std::int64_t bytes, std::chrono::milliseconds pause) {
    replyPauseMs_ = pause.count();
    replyPiece_ = bytes;
}

// Works once: the first connection to send the marker uses it up. The mutex keeps marker and delay
// together.
void SilencingProxy::DelayAnswerAfter(const QByteArray& marker, std::chrono::milliseconds delay) {
    {
        const std::lock_guard<std::mutex> lock(delayMutex_);
        delayMarker_ = marker;
        answerDelay_ = delay;
    }
    if (!thread_.joinable()) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
}

// The thread must be joined before the descriptors it polls are closed, and it needs the wake-up
// because its poll may have no timeout.
SilencingProxy::~SilencingProxy() {
    if (thread_.joinable()) {
        stop_ = true;
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
        thread_.join();
    }
    for (int& fd : wake_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    if (listener_ >= 0) ::close(listener_);
    if (!socketPath_.isEmpty()) ::unlink(QFile::encodeName(socketPath_).constData());
    // Set as soon as the server's socket was moved, so it returns to its path even if Start()
    // failed afterwards.
    if (!replacedSocket_.isEmpty()) {
        ::rename(QFile::encodeName(serverSocket_).constData(), QFile::encodeName(replacedSocket_).constData());
    }
}

// A renamed socket still leads to the same listening server, so the server notices nothing while
// its old path becomes free for the proxy.
bool SilencingProxy::StartInPlaceOf(const QString& serverSocket, QString& error) {
    const QString aside = serverSocket + QStringLiteral(".behind-proxy");
    if (::rename(QFile::encodeName(serverSocket).constData(), QFile::encodeName(aside).constData()) != 0) {
        error = QStringLiteral("the server's socket %1 cannot be moved aside: %2")
                    .arg(serverSocket, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    replacedSocket_ = serverSocket;
    return Start(aside, serverSocket, error);
}

bool SilencingProxy::Start(const QString& serverSocket, const QString& socketPath, QString& error) {
    serverSocket_ = serverSocket;
    sockaddr_un address{};
    if (!FillLocalAddress(socketPath, address)) {
        error = QStringLiteral("the proxy's socket path %1 is too long").arg(socketPath);
        return false;
    }
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        error = QStringLiteral("the proxy cannot listen on %1: %2")
                    .arg(socketPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Recorded only after success, so that a bind refused because the path exists does not make
    // the destructor delete that file.
    socketPath_ = socketPath;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SilencingProxy::Run() {
    std::vector<ProxiedPair> pairs;
    const auto closePair = [](ProxiedPair& p) {
        ::close(p.client);
        ::close(p.server);
        p.client = p.server = -1;
    };
    while (!stop_) {
        // Silent: only the listener and the wake-up are looked at, so that
        // what the clients send waits unread and nothing comes back.
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        // Read once, so that the whole round keeps to one answer.
        const bool forwarding = !silent_;
        if (!forwarding) silentSeen_ = true;
        // The pairs polled in this round, whose entries in `fds` are
        // 2 + 2k (client) and 3 + 2k (server): a connection accepted below
        // has none and waits for the next round, a held one is not looked at.
        // A server whose answer is delayed is not looked at (its entry's
        // descriptor is negative) until the delay is over, when the poll
        // wakes up.
        std::vector<std::size_t> polled;
        const auto now = ProxyClock::now();
        int timeoutMs = -1;
        for (std::size_t i = 0; forwarding && i < pairs.size(); ++i) {
            if (pairs[i].held) continue;
            polled.push_back(i);
            const bool answerHeld = now < pairs[i].answerFrom;
            if (answerHeld) {
                // Rounded up, so that the poll does not wake just before the deadline: 2.3 ms left
                // waits 3 ms.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(pairs[i].answerFrom - now).count();
                timeoutMs = timeoutMs < 0 ? static_cast<int>(left) : std::min(timeoutMs, static_cast<int>(left));
            }
            fds.push_back({pairs[i].client, POLLIN, 0});
            fds.push_back({answerHeld ? -1 : pairs[i].server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) break;
        // Starting over applies new settings before anything is forwarded; descriptors that were
        // ready are reported again by the next poll.
        if (fds[0].revents != 0) {
            char drained[16];
            [[maybe_unused]] const ssize_t n = ::read(wake_[0], drained, sizeof drained);
            continue;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                ++connections_;
                sockaddr_un address{};
                const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (server >= 0 && FillLocalAddress(serverSocket_, address) &&
                    ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                    pairs.push_back({client, server});
                } else {
                    ::close(client);
                    if (server >= 0) ::close(server);
                }
            }
        }
        const std::int64_t holdAfter = holdAfter_;
        QByteArray marker;
        std::chrono::milliseconds delay{0};
        {
            const std::lock_guard<std::mutex> lock(delayMutex_);
            marker = delayMarker_;
            delay = answerDelay_;
        }
        for (std::size_t k = 0; k < polled.size(); ++k) {
            ProxiedPair& p = pairs[polled[k]];
            // Catches a limit set after the connection had already passed it.
            if (holdAfter >= 0 && p.fromClient >= holdAfter) {
                p.held = true;
                ++held_;
                continue;
            }
            const pollfd& fromClient = fds[2 + 2 * k];
            const pollfd& fromServer = fds[3 + 2 * k];
            char buffer[65536];
            for (const auto& [from, to, events] : {std::tuple{p.client, p.server, fromClient.revents},
                                                   std::tuple{p.server, p.client, fromServer.revents}}) {
                // The client's turn may have closed or held the pair, and then the server's bytes
                // stay unread.
                if (p.client < 0 || p.held || events == 0) continue;
                // A held upload stops at exactly its byte `holdAfter`.
                std::size_t size = sizeof buffer;
                if (from == p.client && holdAfter >= 0) {
                    // With a limit of 100000 and 65536 bytes forwarded, at most 34464 are read.
                    // The check above keeps this over zero, as an empty read would look like a
                    // closed connection.
                    size = static_cast<std::size_t>(std::min<std::int64_t>(size, holdAfter - p.fromClient));
                }
                const ssize_t n = ::read(from, buffer, size);
                bool ok = n > 0;
                // Counted before they go on: a client that has them sees them
                // counted.
                if (ok) (from == p.client ? fromClients_ : fromServer_) += n;
                // A slow server's answer comes in pieces.
                const std::int64_t piece = from == p.server ? replyPiece_.load() : 0;
                for (ssize_t sent = 0; ok && sent < n;) {
                    std::size_t size = static_cast<std::size_t>(n - sent);
                    if (piece > 0) {
                        // Ten bytes in pieces of four go as 4, 4 and 2 with two pauses. The sleep
                        // holds up every connection, since one thread serves them all.
                        if (sent > 0) std::this_thread::sleep_for(std::chrono::milliseconds(replyPauseMs_.load()));
                        size = std::min<std::size_t>(size, static_cast<std::size_t>(piece));
                    }
                    // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a
                    // vanished receiver into an error instead of a SIGPIPE that could end the
                    // process.
                    const ssize_t m = ::send(to, buffer + sent, size, MSG_NOSIGNAL);
                    ok = m > 0;
                    if (ok) sent += m;
                }
                if (!ok) {
                    closePair(p);
                } else if (from == p.client) {
                    p.fromClient += n;
                    if (!marker.isEmpty()) {
                        const QByteArray seen = p.sentTail + QByteArray::fromRawData(buffer, n);
                        if (seen.contains(marker)) {
                            p.answerFrom = ProxyClock::now() + delay;
                            ++answersDelayed_;
                            // Clears this round's copy as well, so that no later pair in the round
                            // matches.
                            marker.clear();
                            const std::lock_guard<std::mutex> lock(delayMutex_);
                            delayMarker_.clear();
                        } else {
                            // One byte less than the marker is enough: for "abcd" three bytes are
                            // kept, so "ab" and "cd" in separate reads still match.
                            p.sentTail = seen.right(marker.size() - 1);
                        }
                    }
                    if (holdAfter >= 0 && p.fromClient >= holdAfter) {
                        p.held = true;
                        ++held_;
                    }
                }
            }
        }
        // Done last, because `polled` holds indexes into `pairs`.
        std::erase_if(pairs, [](const ProxiedPair& p) { return p.client < 0; });
    }
    for (ProxiedPair& p : pairs) {
        if (p.client >= 0) closePair(p);
    }
}

}  // namespace velmora::testsupport
