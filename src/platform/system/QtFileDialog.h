#pragma once

#include "platform/system/FileDialog.h"

// The file-open dialog as a Qt file dialog (the same on every desktop):
// caption, name filters from the dialog filter, starting folder and the
// owner window named by its handle.
class QtFileDialog final : public FileDialog {
public:
    OpenFileOutcome ShowOpen(const OpenFileRequest& request, QString& fileName) override;
    OpenFileOutcome ShowSave(const SaveFileRequest& request, QString& fileName) override;
    std::vector<WindowHandle> DialogWindows() override;
    QString WindowCaption(WindowHandle window) override;
    void CloseWindow(WindowHandle window) override;
};
