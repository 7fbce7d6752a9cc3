#pragma once

#include "platform/system/DocumentViewer.h"

// The desktop's viewer through Qt (xdg-open on Linux desktops).
class QtDocumentViewer final : public DocumentViewer {
public:
    QString ProgramFolder() override;
    bool Open(const QString& path) override;
};
