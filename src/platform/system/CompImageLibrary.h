#pragma once

#include <QLibrary>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// The path functions of the library "LxCompImage", C entries taking code
// page 932 texts:
//   int32_t LxGetRelPath(const char* path, int32_t length, char* buffer);
//   int32_t LxGetAbsPath(const char* path, int32_t length, char* buffer);
//   int32_t LxConvertPath(const char* path, int32_t length, char* buffer);
// Each writes its result, ended by NUL, into the caller's buffer of `length`
// bytes. LxGetRelPath and LxGetAbsPath return 0 on failure, LxConvertPath -1.
// And the paper size of a page image:
//   int32_t LxGetPaperSize(int32_t width, int32_t height, int32_t dpi,
//                          char* name, int32_t* length, int32_t, int32_t);
// which writes the sheet's name into `name` (128 bytes) and its length into
// `length`; "" when no standard sheet is near; -1 on failure.
// Beside them:
//   int32_t LxPutThumbnail(const char* jobFile, const char* folder, const char* bitmap);
//     draws the page of the job file with its fields into the bitmap file; 0 when written;
//   int32_t LxCheckAcrobatExec(int32_t mode);
//     1 when a PDF page can be turned into a base image;
//   int32_t LxGetAcrobatVersion(char* buffer, int32_t length);
//     the version of the PDF renderer into the buffer; 1 when known, 0 when not.
class CompImageLibrary {
public:
    virtual ~CompImageLibrary() = default;

    // Throw RuntimeError when the library or the entry cannot be bound.
    virtual std::int32_t LxGetRelPath(const char* path, std::int32_t length, char* buffer) = 0;
    virtual std::int32_t LxGetAbsPath(const char* path, std::int32_t length, char* buffer) = 0;
    virtual std::int32_t LxConvertPath(const char* path, std::int32_t length, char* buffer) = 0;
    virtual std::int32_t LxGetPaperSize(std::int32_t width, std::int32_t height, std::int32_t dpi, char* name,
                                        std::int32_t* length, std::int32_t unused1, std::int32_t unused2) = 0;
    virtual std::int32_t LxPutThumbnail(const char* jobFile, const char* folder,
                                        const char* bitmap) = 0;
    virtual std::int32_t LxCheckAcrobatExec(std::int32_t mode) = 0;
    virtual std::int32_t LxGetAcrobatVersion(char* buffer, std::int32_t length) = 0;
};

// Binds the library by name on the first call and keeps it loaded; looked for
// in `folder` first, then on the system's search path.
class DynamicCompImageLibrary final : public CompImageLibrary {
public:
    explicit DynamicCompImageLibrary(QString folder);
    std::int32_t LxGetRelPath(const char* path, std::int32_t length, char* buffer) override;
    std::int32_t LxGetAbsPath(const char* path, std::int32_t length, char* buffer) override;
    std::int32_t LxConvertPath(const char* path, std::int32_t length, char* buffer) override;
    std::int32_t LxGetPaperSize(std::int32_t width, std::int32_t height, std::int32_t dpi, char* name,
                                std::int32_t* length, std::int32_t unused1, std::int32_t unused2) override;
    std::int32_t LxPutThumbnail(const char* jobFile, const char* folder, const char* bitmap) override;
    std::int32_t LxCheckAcrobatExec(std::int32_t mode) override;
    std::int32_t LxGetAcrobatVersion(char* buffer, std::int32_t length) override;

private:
    using Entry = std::int32_t (*)(const char*, std::int32_t, char*);
    Entry Resolve(const char* name);
    QFunctionPointer ResolveAny(const char* name);

    QString folder_;
    std::unique_ptr<QLibrary> library_;
};

// Calls of the two stored-form functions with a buffer that holds any path
// the system allows (more than the 520 bytes of the original interface, which
// would refuse deep folders). The result is the buffer's text up to its first
// NUL; nothing when the library reports failure. A missing library (or no
// library service) throws RuntimeError.
namespace CompImage {
std::optional<QString> RelPath(CompImageLibrary* library, const QString& path);
std::optional<QString> AbsPath(CompImageLibrary* library, const QString& path);
}  // namespace CompImage
