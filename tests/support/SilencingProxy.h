#pragma once

// A local-socket proxy in front of a print server, for tests of a server
// that stops answering part-way: clients connect to the proxy's socket
// (CUPS_SERVER names it) and every byte goes through to the server and back
// until the test silences it; from then on every byte is held, in either
// direction, and the server looks alive but never answers. Or it holds only
// the connections that carry a large request, as a server that stalls while
// it takes an upload, and answers on the others. Or it holds the answer to
// one request for a while, as a server that is slow to answer it, and then
// lets it through. A thread of the test process does the forwarding; it
// ends with the object.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include <sys/un.h>

namespace velmora::testsupport {

// Fills `address` with the local socket at `path`; false when the path is
// too long for one.
bool FillLocalAddress(const QString& path, sockaddr_un& address);

class SilencingProxy {
public:
    SilencingProxy() = default;
    ~SilencingProxy();
    SilencingProxy(const SilencingProxy&) = delete;
    SilencingProxy& operator=(const SilencingProxy&) = delete;

    // Listens on `socketPath` and forwards each connection to the local
    // socket `serverSocket`; false with `error` set when it cannot listen.
    bool Start(const QString& serverSocket, const QString& socketPath, QString& error);
    // Takes the place of the server's socket `serverSocket`: the server's
    // listening socket is moved aside and the proxy listens at its path and
    // forwards to it there, so that a program that tells the server by the
    // socket it reached it at (the printer driver's binding) finds the
    // same one as the server's backends are told of. The server's socket is
    // put back when the proxy ends.
    bool StartInPlaceOf(const QString& serverSocket, QString& error);
    // Holds every byte from now on: when this returns, nothing more goes
    // through.
    void Silence();
    bool Silent() const { return silent_; }
    // From now on holds each connection, open or to come, once its client
    // has sent `bytes` through it: nothing more goes through it, either
    // way, while the other connections go on.
    void HoldUploadsAfter(std::int64_t bytes);
    // The connections held so far.
    int Held() const { return held_; }
    // From now on passes what the server sends back in pieces of `bytes`,
    // with a pause of `pause` before each piece after the first, as a busy
    // server's answers come; 0 bytes passes it whole again.
    void SlowReplies(std::int64_t bytes, std::chrono::milliseconds pause);
    // Holds the server's answer on the first connection, open or to come,
    // whose client sends `marker` (as "POST /printers/" begins the request
    // that creates a job): nothing comes back on it until `delay` after the
    // marker went through, then everything does. What its client sends goes
    // on to the server meanwhile, and the other connections go on.
    void DelayAnswerAfter(const QByteArray& marker, std::chrono::milliseconds delay);
    // The answers held so far that way.
    int AnswersDelayed() const { return answersDelayed_; }
    QString SocketPath() const { return socketPath_; }
    // The connections clients have made so far.
    int Connections() const { return connections_; }
    // The bytes that have gone through so far, from the clients to the
    // server and back.
    std::int64_t BytesFromClients() const { return fromClients_; }
    std::int64_t BytesFromServer() const { return fromServer_; }

private:
    void Run();

    QString serverSocket_;
    QString socketPath_;
    QString replacedSocket_;  // the server's socket path the proxy took, if it did
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> silent_{false};
    std::atomic<bool> silentSeen_{false};  // the forwarding thread holds every byte
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<std::int64_t> holdAfter_{-1};  // none held while negative
    std::atomic<int> held_{0};
    std::atomic<std::int64_t> replyPiece_{0};     // whole when 0
    std::atomic<std::int64_t> replyPauseMs_{0};
    std::atomic<std::int64_t> fromClients_{0};
    std::atomic<std::int64_t> fromServer_{0};
    std::mutex delayMutex_;
    QByteArray delayMarker_;  // none armed while empty
    std::chrono::milliseconds answerDelay_{0};
    std::atomic<int> answersDelayed_{0};
    std::thread thread_;
};

}  // namespace velmora::testsupport
