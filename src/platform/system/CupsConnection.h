#pragma once

// Requests to the CUPS server on a connection of their own, on which the
// server has a bounded time to answer each request: a server that stops
// answering is named as such instead of being waited for, or taken for an
// answer. The spooler reads its queues this way; tarnel and the print engine
// submit their jobs this way.

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <utility>

struct _http_s;

// A connection to the CUPS server that libcups names (CUPS_SERVER, else the
// system's) on which each request fails when the server has not answered
// within `answerLimit`; null when the server cannot be reached.
_http_s* ConnectToCupsServer(std::chrono::milliseconds answerLimit);

// Why the last request on `http` failed when the print server was at fault,
// in words: it cannot be reached (`http` null, or the connection broke), or
// it did not answer within `answerLimit`. Empty when the server answered,
// whatever its answer.
QString CupsServerFault(_http_s* http, std::chrono::milliseconds answerLimit);

// What became of a file handed to CUPS as a print job.
struct CupsSubmission {
    int jobId = 0;           // above 0 once the job was created
    bool submitted = false;  // the server holds the whole document
    bool serverSilent = false;  // the server did not answer, or cannot be reached
    QString error;           // why it was not submitted
};

// A job just created, before its document is sent: its id, the scheduler
// that holds it (the address libcups reached it at: the path of its local
// socket, or a host name) and the SHA-256 digest of the document about to be
// sent.
struct CreatedJob {
    int id = 0;
    QByteArray scheduler;
    QByteArray documentDigest;
};

// Runs once the job exists and before its document is sent (no backend can
// run the job before that): false, with `error` set, cancels the job.
using BeforeJobDocument = std::function<bool(const CreatedJob& job, QString& error)>;

// Submits `file` to `printer` as one job titled `title`, with the job
// options `options`, on a connection of its own with `answerLimit` for each
// answer: the job is created, `beforeDocument` runs (when given), then the
// document is sent, its type left to the server to tell.
CupsSubmission SubmitFileToCups(const QByteArray& printer, const QString& file, const QByteArray& title,
                                const QList<std::pair<QByteArray, QByteArray>>& options,
                                const BeforeJobDocument& beforeDocument,
                                std::chrono::milliseconds answerLimit);
