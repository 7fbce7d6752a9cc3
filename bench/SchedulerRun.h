#pragma once

// The scheduler's run of a job of the printer-driver route with nothing of
// a queue watch in it: the job is submitted as the editor's print engine
// submits it (created, bound, then its document sent) and timed to the
// moment its driver puts the page in place, which the folder itself tells
// (inotify). The scheduler is asked nothing between the document sent and
// that moment, so the figure holds no poller's requests and no poll's
// interval: it is the floor that the editor's conversion, which watches the
// queue until the job has ended, is measured against.

#include "PrivateCupsServer.h"
#include "platform/system/CupsConnection.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <utility>

namespace bench {

struct SchedulerRun {
    double ms = -1;   // from the submission to the page in place; -1 when it did not come
    int jobId = 0;    // the job the scheduler created (0 when none)
    QString error;    // why there is no figure
};

// Submits `document` to `queue` of `server` with the job options `options`,
// `bind` running once the job exists and before its document is sent, and
// times it until a file named `pageName` is put in place in `folder` (renamed
// into it or closed after writing there; a file of that name already there
// does not count). Gives up after `limit`, and then names the state the
// scheduler gives the job. The job may still be ending when this returns:
// the caller waits for its end.
SchedulerRun RunJobToPage(const velmora::testsupport::PrivateCupsServer& server, const QByteArray& queue,
                          const QString& document, const QList<std::pair<QByteArray, QByteArray>>& options,
                          const BeforeJobDocument& bind, const QString& folder, const QString& pageName,
                          std::chrono::milliseconds limit);

}  // namespace bench
