#pragma once

#include "platform/system/DocumentViewer.h"

// The desktop's viewer through its opener (xdg-open). The opener's answer
// is awaited for a few seconds, with only repaints let through: an opener
// that ends in failure found no program for the file.
class QtDocumentViewer final : public DocumentViewer {
public:
    QString ProgramFolder() override;
    bool Open(const QString& path) override;
};
