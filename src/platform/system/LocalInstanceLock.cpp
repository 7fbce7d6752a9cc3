#include "platform/system/LocalInstanceLock.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

const QByteArray kActivate = "activate\n";
const QByteArray kDone = "ok\n";
// How long a later instance waits for the running one: it may be busy
// loading a large layout.
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 10000;

QString LockPath(const QString& name) {
    // The user's runtime folder when the session has one, else the
    // temporary folder (the user's number is in the name).
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    return folder + u'/' + name + QStringLiteral(".lock");
}

}  // namespace

LocalInstanceLock::LocalInstanceLock(const QString& name) : name_(name), lockFile_(LockPath(name)) {
    // A holder that died leaves a lock with its process number: taken over.
    lockFile_.setStaleLockTime(0);
}

LocalInstanceLock::~LocalInstanceLock() {
    if (server_) server_->close();
}

QString LocalInstanceLock::DefaultName() { return QStringLiteral("velmora-%1").arg(::getuid()); }

bool LocalInstanceLock::AnotherInstanceRuns() {
    if (lockFile_.isLocked()) return false;
    return !lockFile_.tryLock(0);
}

bool LocalInstanceLock::ActivateRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectMs)) return false;
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(kConnectMs)) return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(kAnswerMs)) return false;
        answer += socket.readAll();
    }
    return answer == kDone;
}

void LocalInstanceLock::Serve(std::function<void()> activate) {
    if (!lockFile_.isLocked()) return;
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket of that name is a dead holder's.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return;
    QLocalServer* server = server_.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, activate] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, activate] {
                if (!socket->canReadLine()) return;
                const QByteArray request = socket->readLine();
                if (request == kActivate) activate();
                socket->write(request == kActivate ? kDone : QByteArray("?\n"));
                socket->flush();
            });
        }
    });
}
