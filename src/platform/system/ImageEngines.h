#pragma once

#include <QLibrary>
#include <QString>

#include <cstdint>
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
// for in `folder` first, then on the system's search path.
class DynamicImageEngines final : public ImageEngines {
public:
    explicit DynamicImageEngines(QString folder);
    std::int32_t LxPreviewImage(const char* jobFile, const char* folder, std::int32_t ownerWindow,
                                std::int32_t flags) override;
    std::int32_t LxPrintImage(const char* jobFile, const char* folder, std::int32_t flags) override;
    std::int32_t LxPdfToTiff(const char* pdfPath, const char* unused) override;

private:
    QFunctionPointer Resolve(std::unique_ptr<QLibrary>& library, const QString& name, const char* entry);

    QString folder_;
    std::unique_ptr<QLibrary> preview_;
    std::unique_ptr<QLibrary> print_;
};
