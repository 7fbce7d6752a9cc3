#include "platform/system/QtDocumentViewer.h"

#include "platform/system/PaintEventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <memory>

namespace {

// The desktop's opener of files by their kind.
const QString kOpener = QStringLiteral("xdg-open");
// How long the opener has to answer that it found no program for the file.
// An opener still running by then runs the program it found (it waits for
// it on some desktops) and is left to end with it.
constexpr int kViewerAnswerMs = 3000;
// How often the windows repaint while the opener is awaited.
constexpr int kPaintSliceMs = 20;

}  // namespace

QString QtDocumentViewer::ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

bool QtDocumentViewer::Open(const QString& path) {
    auto opener = std::make_unique<QProcess>();
    opener->setProgram(kOpener);
    opener->setArguments({path});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted(kViewerAnswerMs)) return false;
    QElapsedTimer waited;
    waited.start();
    while (!opener->waitForFinished(kPaintSliceMs)) {
        if (waited.elapsed() >= kViewerAnswerMs) {
            // It runs on with the program it found, beyond this call and
            // this viewer: the application owns it from here and deletes
            // it once it has ended.
            QProcess* runningOn = opener.release();
            runningOn->setParent(QCoreApplication::instance());
            QObject::connect(runningOn, &QProcess::finished, runningOn, &QObject::deleteLater);
            return true;
        }
        PumpPaintEvents();
    }
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
}
