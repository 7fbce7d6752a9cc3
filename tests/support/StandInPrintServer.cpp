#include "StandInPrintServer.h"

#include "SilencingProxy.h"

#include <QFile>

#include <cups/cups.h>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::testsupport {
namespace {

using StandInClock = std::chrono::steady_clock;

// Waits up to `ms` for `fd` to be readable; false also when the stand-in
// is told to stop meanwhile.
bool ReadableWithin(int fd, int ms, const std::atomic<bool>& stop) {
    const auto end = StandInClock::now() + std::chrono::milliseconds(ms);
    while (!stop && StandInClock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
}

// Sends all of `bytes`; false once the client has gone.
bool SendAll(int fd, const QByteArray& bytes, std::atomic<long long>& sent) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + at, static_cast<std::size_t>(bytes.size() - at), MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += n;
        sent += n;
    }
    return true;
}

// One HTTP request read from a connection: its head and its whole body.
struct ReadRequest {
    bool ok = false;
    QByteArray head;
    QByteArray body;
};

class ConnectionReader {
public:
    ConnectionReader(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}

    // The next request; not ok when the client closed the connection or
    // the stand-in stops. A client that announces that it waits for the
    // go-ahead gets it.
    ReadRequest Next() {
        ReadRequest request;
        qsizetype end = -1;
        while ((end = buffer_.indexOf("\r\n\r\n")) < 0) {
            if (!Fill()) return request;
        }
        request.head = buffer_.left(end + 4);
        buffer_.remove(0, end + 4);
        const QByteArray lower = request.head.toLower();
        if (lower.contains("expect: 100-continue") &&
            ::send(fd_, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL) != 25) {
            return request;
        }
        if (lower.contains("transfer-encoding: chunked")) {
            while (true) {
                qsizetype line = -1;
                while ((line = buffer_.indexOf("\r\n")) < 0) {
                    if (!Fill()) return request;
                }
                bool ok = false;
                const qsizetype size = buffer_.left(line).trimmed().toLongLong(&ok, 16);
                if (!ok) return request;
                while (buffer_.size() < line + 2 + size + 2) {
                    if (!Fill()) return request;
                }
                request.body += buffer_.mid(line + 2, size);
                buffer_.remove(0, line + 2 + size + 2);
                if (size == 0) break;
            }
        } else {
            const qsizetype at = lower.indexOf("content-length:");
            const qsizetype length =
                at < 0 ? 0 : lower.mid(at + 15, lower.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            while (buffer_.size() < length) {
                if (!Fill()) return request;
            }
            request.body = buffer_.left(length);
            buffer_.remove(0, length);
        }
        request.ok = true;
        return request;
    }

private:
    bool Fill() {
        if (!ReadableWithin(fd_, 30000, stop_)) return false;
        char piece[65536];
        const ssize_t n = ::recv(fd_, piece, sizeof piece, 0);
        if (n <= 0) return false;
        buffer_.append(piece, n);
        return true;
    }

    int fd_;
    const std::atomic<bool>& stop_;
    QByteArray buffer_;
};

QByteArray IppBytes(ipp_t* ipp) {
    QByteArray bytes;
    const auto toBytes = [](void* context, ipp_uchar_t* data, size_t length) -> ssize_t {
        static_cast<QByteArray*>(context)->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
        return static_cast<ssize_t>(length);
    };
    ippWriteIO(&bytes, toBytes, 1, nullptr, ipp);
    ippDelete(ipp);
    return bytes;
}

QByteArray AnswerHead(qsizetype length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(length) +
           "\r\n\r\n";
}

}  // namespace

StandInPrintServer::~StandInPrintServer() {
    stop_ = true;
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    std::list<std::thread> served;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        served.swap(served_);
    }
    for (std::thread& t : served) t.join();
    if (listener_ >= 0) ::close(listener_);
    if (!path_.isEmpty()) QFile::remove(path_);
}

bool StandInPrintServer::Start(QString& error) {
    if (!folder_.isValid()) {
        error = QStringLiteral("no folder for the socket: ") + folder_.errorString();
        return false;
    }
    return Start(folder_.filePath(QStringLiteral("cups.sock")), error);
}

bool StandInPrintServer::Start(const QString& path, QString& error) {
    sockaddr_un address{};
    if (!FillLocalAddress(path, address)) {
        error = QStringLiteral("the socket path is too long: ") + path;
        return false;
    }
    QFile::remove(path);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0) {
        error = QStringLiteral("cannot listen on %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    path_ = path;
    acceptor_ = std::thread([this] { Accept(); });
    return true;
}

void StandInPrintServer::AnswerFrom(int operation, int nth, Answer answer) {
    const std::lock_guard<std::mutex> lock(mutex_);
    rules_[operation] = Rule{nth, answer};
}

void StandInPrintServer::AnswerAll(Answer answer) {
    const std::lock_guard<std::mutex> lock(mutex_);
    answerAll_ = true;
    all_ = answer;
}

int StandInPrintServer::Requests(int operation) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = requests_.find(operation);
    return it == requests_.end() ? 0 : it->second;
}

void StandInPrintServer::Accept() {
    while (!stop_) {
        if (!ReadableWithin(listener_, 100, stop_)) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const std::lock_guard<std::mutex> lock(mutex_);
        served_.emplace_back([this, client] {
            Serve(client);
            ::close(client);
        });
    }
}

StandInPrintServer::Answer StandInPrintServer::AnswerFor(int operation) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const int nth = ++requests_[operation];
    if (answerAll_) return all_;
    const auto it = rules_.find(operation);
    return it != rules_.end() && nth >= it->second.nth ? it->second.answer : Answer::Proper;
}

QByteArray StandInPrintServer::ProperBody(int operation, int requestId, Answer answer) const {
    ipp_t* ipp = ippNew();
    ippSetVersion(ipp, 2, 0);
    ippSetStatusCode(ipp, answer == Answer::IppRefusal ? IPP_STATUS_ERROR_INTERNAL : IPP_STATUS_OK);
    ippSetRequestId(ipp, requestId);
    ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr, "utf-8");
    ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language", nullptr, "en");
    if (answer == Answer::IppRefusal) {
        ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr, "refused by the stand-in");
        return IppBytes(ipp);
    }
    if (answer == Answer::EmptySuccess) return IppBytes(ipp);
    const bool withState = answer != Answer::WithoutState;
    const QByteArray uri = "ipp://localhost/printers/" + queue_;
    switch (operation) {
        case IPP_OP_GET_PRINTER_ATTRIBUTES:
        case IPP_OP_CUPS_GET_DEFAULT:
            ippAddString(ipp, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, queue_.constData());
            ippAddString(ipp, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr, uri.constData());
            if (withState) {
                ippAddInteger(ipp, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
                ippAddString(ipp, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr, "none");
            }
            ippAddInteger(ipp, IPP_TAG_PRINTER, IPP_TAG_INTEGER, "queued-job-count", 0);
            break;
        case IPP_OP_GET_JOB_ATTRIBUTES:
            ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", kJobId);
            ippAddString(ipp, IPP_TAG_JOB, IPP_TAG_URI, "job-printer-uri", nullptr, uri.constData());
            if (withState) ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_PENDING);
            break;
        case IPP_OP_CREATE_JOB:
        case IPP_OP_SEND_DOCUMENT:
            ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", kJobId);
            if (withState) ippAddInteger(ipp, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_PENDING);
            break;
        default:
            // Get-Jobs: no jobs; Cancel-Job: done.
            break;
    }
    return IppBytes(ipp);
}

void StandInPrintServer::Serve(int client) {
    ConnectionReader reader(client, stop_);
    while (!stop_) {
        const ReadRequest request = reader.Next();
        if (!request.ok || request.body.size() < 8) return;
        const auto byte = [&](int i) { return static_cast<unsigned char>(request.body[i]); };
        const int operation = byte(2) << 8 | byte(3);
        const int requestId = byte(4) << 24 | byte(5) << 16 | byte(6) << 8 | byte(7);
        Answer answer = AnswerFor(operation);
        const bool authorized = request.head.toLower().contains("\r\nauthorization:");
        if (authorized) ++authorized_;
        if (answer == Answer::Unauthorized && authorized) answer = Answer::HeadTrickle;
        switch (answer) {
            case Answer::Proper:
            case Answer::EmptySuccess:
            case Answer::WithoutState:
            case Answer::IppRefusal: {
                const QByteArray body = ProperBody(operation, requestId, answer);
                if (!SendAll(client, AnswerHead(body.size()) + body, sent_)) return;
                break;
            }
            case Answer::HttpRefusal:
                if (!SendAll(client, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n", sent_)) return;
                break;
            case Answer::Garbage: {
                QByteArray body;
                while (body.size() < 300) body += "this is no answer a print server gives; ";
                body.truncate(300);
                if (!SendAll(client, AnswerHead(body.size()) + body, sent_)) return;
                break;
            }
            case Answer::CutShort: {
                const QByteArray body = ProperBody(operation, requestId, Answer::Proper);
                SendAll(client, AnswerHead(body.size()) + body.left(body.size() / 2), sent_);
                return;
            }
            case Answer::Trickle: {
                constexpr int kBody = 20 * 1024;
                if (!SendAll(client, AnswerHead(kBody), sent_)) return;
                for (int at = 0; at < kBody && !stop_; at += 4) {
                    if (!SendAll(client, QByteArray(4, '\x01'), sent_)) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                break;
            }
            case Answer::EndlessChunks: {
                if (!SendAll(client,
                             "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nTransfer-Encoding: chunked\r\n\r\n",
                             sent_)) {
                    return;
                }
                const QByteArray piece = "10000\r\n" + QByteArray(64 * 1024, '\x01') + "\r\n";
                while (!stop_) {
                    if (!SendAll(client, piece, sent_)) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                return;
            }
            case Answer::HeadTrickle:
            case Answer::HeadDrip: {
                // Header lines that libcups knows no field of, so that it
                // keeps none of them.
                if (!SendAll(client, "HTTP/1.1 200 OK\r\n", sent_)) return;
                const QByteArray line = "X-Stand-In: still answering\r\n";
                const bool drip = answer == Answer::HeadDrip;
                for (qsizetype at = 0; !stop_; at = (at + 1) % line.size()) {
                    if (!SendAll(client, drip ? line.mid(at, 1) : line, sent_)) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(drip ? 90 : 10));
                }
                return;
            }
            case Answer::Unauthorized: {
                if (!SendAll(client,
                             "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: PeerCred\r\n"
                             "Content-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n",
                             sent_)) {
                    return;
                }
                const QByteArray piece = "10000\r\n" + QByteArray(64 * 1024, 'x') + "\r\n";
                while (!stop_) {
                    if (!SendAll(client, piece, sent_)) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                return;
            }
        }
    }
}

}  // namespace velmora::testsupport
