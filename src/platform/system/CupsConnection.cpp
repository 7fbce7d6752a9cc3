#include "platform/system/CupsConnection.h"

#include <QCryptographicHash>
#include <QFile>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

// The document goes to the server in pieces of this size.
constexpr qint64 kSubmissionPiece = 64 * 1024;

QString CupsServerDisplayName() { return QString::fromUtf8(cupsServer()); }

// The SHA-256 digest of the whole of `document`, read from its start; the
// file is then at its start again. Empty when it cannot be read.
QByteArray DocumentDigest(QFile& document) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const bool read = document.seek(0) && hash.addData(&document);
    return document.seek(0) && read ? hash.result() : QByteArray();
}

struct CupsConnectionCloser {
    void operator()(http_t* http) const { httpClose(http); }
};

}  // namespace

http_t* ConnectToCupsServer(std::chrono::milliseconds answerLimit) {
    const int ms = static_cast<int>(std::clamp<long long>(answerLimit.count(), 1, INT32_MAX));
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ms, nullptr);
    // No callback: a request the server does not answer within the limit
    // fails with ETIMEDOUT.
    if (http != nullptr) httpSetTimeout(http, static_cast<double>(ms) / 1000.0, nullptr, nullptr);
    return http;
}

QString CupsServerFault(http_t* http, std::chrono::milliseconds answerLimit) {
    if (http == nullptr) return QStringLiteral("the print server %1 cannot be reached").arg(CupsServerDisplayName());
    switch (httpError(http)) {
        case 0:
            return QString();
        case ETIMEDOUT:
            return QStringLiteral("the print server %1 did not answer within %2 s")
                .arg(CupsServerDisplayName())
                .arg(static_cast<double>(answerLimit.count()) / 1000.0);
        default:
            return QStringLiteral("the print server %1 cannot be reached").arg(CupsServerDisplayName());
    }
}

CupsSubmission SubmitFileToCups(const QByteArray& printer, const QString& file, const QByteArray& title,
                                const QList<std::pair<QByteArray, QByteArray>>& options,
                                const BeforeJobDocument& beforeDocument,
                                std::chrono::milliseconds answerLimit) {
    CupsSubmission result;
    QFile document(file);
    if (!document.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot read %1: %2").arg(file, document.errorString());
        return result;
    }
    const std::unique_ptr<http_t, CupsConnectionCloser> http(ConnectToCupsServer(answerLimit));
    // Says why a request failed: the server's silence, else its answer.
    const auto failed = [&](const QString& what) {
        const QString fault = CupsServerFault(http.get(), answerLimit);
        result.serverSilent = !fault.isEmpty();
        result.error = what + QStringLiteral(": ") +
                       (result.serverSilent ? fault : QString::fromUtf8(cupsLastErrorString()));
        return result;
    };
    if (!http) return failed(QStringLiteral("cannot create the print job"));

    cups_option_t* list = nullptr;
    int count = 0;
    for (const auto& [name, value] : options) count = cupsAddOption(name.constData(), value.constData(), count, &list);
    result.jobId = cupsCreateJob(http.get(), printer.constData(), title.constData(), count, list);
    cupsFreeOptions(count, list);
    if (result.jobId <= 0) {
        result.jobId = 0;
        return failed(QStringLiteral("cannot create the print job"));
    }
    if (beforeDocument) {
        QString error;
        if (!beforeDocument({result.jobId, cupsServer(), DocumentDigest(document)}, error)) {
            cupsCancelJob2(http.get(), printer.constData(), result.jobId, 0);
            result.error = error;
            return result;
        }
    }

    const QByteArray name = QFile::encodeName(file);
    if (cupsStartDocument(http.get(), printer.constData(), result.jobId, name.constData(), CUPS_FORMAT_AUTO, 1) !=
        HTTP_STATUS_CONTINUE) {
        return failed(QStringLiteral("cannot send the document of job %1").arg(result.jobId));
    }
    bool written = true;
    bool read = true;
    while (written && read && !document.atEnd()) {
        const QByteArray piece = document.read(kSubmissionPiece);
        read = !piece.isEmpty();
        written = read && cupsWriteRequestData(http.get(), piece.constData(), static_cast<size_t>(piece.size())) ==
                              HTTP_STATUS_CONTINUE;
    }
    // The answer ends the request also after a failed write. An answer that
    // did not come leaves the status of the last one: the connection tells.
    const ipp_status_t status = cupsFinishDocument(http.get(), printer.constData());
    if (!read) {
        cupsCancelJob2(http.get(), printer.constData(), result.jobId, 0);
        result.error = QStringLiteral("cannot read %1: %2").arg(file, document.errorString());
        return result;
    }
    if (!written || status > IPP_STATUS_OK_CONFLICTING || !CupsServerFault(http.get(), answerLimit).isEmpty()) {
        return failed(QStringLiteral("cannot send the document of job %1").arg(result.jobId));
    }
    result.submitted = true;
    return result;
}
