#pragma once

#include <QString>

// The desktop's viewer of documents (the program the desktop opens a PDF
// file with) and the folder of the running program, where the user manual
// lies.
class DocumentViewer {
public:
    virtual ~DocumentViewer() = default;
    // The folder of the program's executable.
    virtual QString ProgramFolder() = 0;
    // Opens the file in the desktop's viewer of its kind, without waiting
    // for the viewer; false when no viewer took it (there is no opener, or
    // the opener found no program for the file).
    virtual bool Open(const QString& path) = 0;
};
