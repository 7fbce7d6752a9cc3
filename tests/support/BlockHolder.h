#pragma once

// A process that holds a shared block for the file-writing driver
// (tscommem_holder), run as the test's user or as a throw-away user: its
// ticket is what a job for that block carries.

#include "ThrowawayUser.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QString>

#include <csignal>

namespace velmora::testsupport {

// The SHA-256 digest of the file at `path`, as a job's document is bound
// to a block (empty when it cannot be read).
inline QByteArray FileDigest(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

class BlockHolder {
public:
    BlockHolder() = default;
    ~BlockHolder() { Release(); }
    BlockHolder(const BlockHolder&) = delete;
    BlockHolder& operator=(const BlockHolder&) = delete;

    // Starts `program` announcing `folder` (with its separator at the end)
    // and `baseName`, as `user` when it has one, with the environment `env`;
    // false with `error` set when it gives no ticket.
    bool Start(const QString& program, const QString& folder, const QByteArray& baseName,
               const ThrowawayUser& user, QString& error,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        process_.setProcessEnvironment(env);
        if (const auto takeOn = user.TakeOn()) process_.setChildProcessModifier(takeOn);
        process_.start(program, {folder, QString::fromLocal8Bit(baseName)});
        if (!process_.waitForStarted(10000)) {
            error = QStringLiteral("%1 did not start: %2").arg(program, process_.errorString());
            return false;
        }
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000)) {
                error = QStringLiteral("%1 gave no ticket: %2")
                            .arg(program, QString::fromLocal8Bit(process_.readAllStandardError()));
                return false;
            }
        }
        ticket_ = process_.readLine().trimmed();
        return !ticket_.isEmpty();
    }

    QByteArray Ticket() const { return ticket_; }

    // Binds the block to the print job `jobId` of the scheduler whose local
    // socket is at `scheduler`, whose document has the SHA-256 digest
    // `digest`; false with `error` set when the holder refused or did not
    // answer.
    bool Bind(int jobId, const QString& scheduler, const QByteArray& digest, QString& error) {
        process_.write(QByteArray::number(jobId) + ' ' + QFile::encodeName(scheduler) + ' ' + digest.toHex() + '\n');
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000)) {
                error = QStringLiteral("the block's holder did not answer the binding to job %1").arg(jobId);
                return false;
            }
        }
        const QByteArray answer = process_.readLine().trimmed();
        if (answer == "bound") return true;
        error = QStringLiteral("the block's holder answered \"%1\" to the binding to job %2")
                    .arg(QString::fromLatin1(answer))
                    .arg(jobId);
        return false;
    }

    // Frees the block and ends; true when the holder ended well.
    bool Release() {
        if (process_.state() == QProcess::NotRunning) return false;
        process_.closeWriteChannel();
        const bool ended = process_.waitForFinished(10000);
        if (!ended) {
            process_.kill();
            process_.waitForFinished(5000);
        }
        return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    // Ends the holder without freeing its block.
    void Kill() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    QByteArray ticket_;
};

}  // namespace velmora::testsupport
