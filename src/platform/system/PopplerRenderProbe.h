#pragma once

#include "platform/system/PdfRenderProbe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether the direct PDF route can render here, answered without loading
// anything (it is asked at start): the renderer module lies in the program's
// folder and the poppler Qt 6 library it needs is in one of the loader's
// search folders.
class PopplerRenderProbe final : public PdfRenderProbe {
public:
    // The program's folder and the loader's search folders of this process.
    PopplerRenderProbe();
    PopplerRenderProbe(QString programFolder, QStringList searchFolders);
    bool RendererInstalled() override;

    // The folders the loader searches for a library: those of
    // LD_LIBRARY_PATH (`libraryPath`) in their order, then the system's.
    static QStringList SearchFolders(const QByteArray& libraryPath);

private:
    QString programFolder_;
    QStringList searchFolders_;
};
