#include "platform/system/PopplerRenderProbe.h"

#include <QLibrary>

bool PopplerRenderProbe::RendererInstalled() {
    QLibrary poppler(QStringLiteral("poppler-qt6"), 3);
    if (!poppler.load()) return false;
    poppler.unload();
    return true;
}
