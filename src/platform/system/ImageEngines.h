#pragma once

#include <QLibrary>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The preview and print engines, C entries taking code page 932 texts:
//   libLxPreviewImage: int32_t LxPreviewImage(const char* jobFile, const char* folder,
//                                             int32_t ownerWindow, int32_t flags);
//   libLxPrintImage:   int32_t LxPrintImage(const char* jobFile, const char* folder, int32_t flags);
//                      int32_t LxPdfToTiff(const char* pdfPath, const char* unused);
// Each call returns when the engine is done (the preview window closed, the
// page handed to the spooler).
class ImageEngines {
public:
    virtual ~ImageEngines() = default;

    // Throw RuntimeError when the library or the entry cannot be bound.
    virtual std::int32_t LxPreviewImage(const char* jobFile, const char* folder,
                                        std::int32_t ownerWindow, std::int32_t flags) = 0;
    virtual std::int32_t LxPrintImage(const char* jobFile, const char* folder, std::int32_t flags) = 0;
    virtual std::int32_t LxPdfToTiff(const char* pdfPath, const char* unused) = 0;
};

// Binds each library by name on its first call and keeps it loaded; looked
// for in `folder` first, then on the system's search path (on the calling
// thread). The hand-off of a PDF to the driver's queue, which only talks to
// the print server, is made by `handOff` when given (the editor's runs it
// beside its window thread, CupsModule::RunBeside); the preview and print
// engines show windows and print through Qt, and run on the calling thread.
class DynamicImageEngines final : public ImageEngines {
public:
    // Makes the step it is given, returning once it has.
    using StepRunner = std::function<void(const std::function<void()>& step)>;

    explicit DynamicImageEngines(QString folder, StepRunner handOff = {});
    std::int32_t LxPreviewImage(const char* jobFile, const char* folder, std::int32_t ownerWindow,
                                std::int32_t flags) override;
    std::int32_t LxPrintImage(const char* jobFile, const char* folder, std::int32_t flags) override;
    std::int32_t LxPdfToTiff(const char* pdfPath, const char* unused) override;

private:
    QFunctionPointer Resolve(std::unique_ptr<QLibrary>& library, const QString& name, const char* entry);

    QString folder_;
    StepRunner handOff_;
    std::unique_ptr<QLibrary> preview_;
    std::unique_ptr<QLibrary> print_;
};
