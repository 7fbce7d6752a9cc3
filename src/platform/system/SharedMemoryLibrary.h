#pragma once

#include <QLibrary>
#include <QString>

#include <cstdint>
#include <memory>

// The library's code for a binding it refused because the print server is
// not reached through its local socket: the one code whose words say more
// than its number (SharedMemoryErrorText).
inline constexpr std::int32_t kSharedMemorySchedulerRefused = 9004;

// The shared-memory library through which the editor tells the file-writing
// printer driver where its next page goes (libTsComMem, C entries taking
// code page 932 texts; each returns 0 on success, else an error code).
class SharedMemoryLibrary {
public:
    virtual ~SharedMemoryLibrary() = default;

    // Throw RuntimeError when the library or the entry cannot be bound.
    virtual std::int32_t TSLCreateCommonMemory(std::int32_t& handle) = 0;
    virtual std::int32_t TSLSetCommonMemory(std::int32_t windowHandle, std::int32_t messageNumber,
                                            const char* folder, const char* baseName) = 0;
    virtual std::int32_t TSLFreeCommonMemory(std::int32_t handle) = 0;
    // The print job that the hand-off bound to the block, 0 while none is;
    // then the code with which its binding was refused, if it was.
    virtual std::int32_t TSLGetCommonMemoryJob(std::int32_t& jobId) = 0;
};

// The line that tells a failed call of the library: `what` ("Create Memory
// Error!->", "Set Memory Error!->" or "Free Memory Error!->"), the code and,
// for a code the user can act on, why (for a scheduler reached by host
// name, where that name was set: CUPS_SERVER or a client.conf).
QString SharedMemoryErrorText(const char* what, std::int32_t code);

// Binds the library by name on its first call and keeps it loaded; looked
// for in `folder` first, then on the system's search path.
class DynamicSharedMemoryLibrary final : public SharedMemoryLibrary {
public:
    explicit DynamicSharedMemoryLibrary(QString folder);
    std::int32_t TSLCreateCommonMemory(std::int32_t& handle) override;
    std::int32_t TSLSetCommonMemory(std::int32_t windowHandle, std::int32_t messageNumber,
                                    const char* folder, const char* baseName) override;
    std::int32_t TSLFreeCommonMemory(std::int32_t handle) override;
    std::int32_t TSLGetCommonMemoryJob(std::int32_t& jobId) override;

private:
    QFunctionPointer Resolve(const char* entry);

    QString folder_;
    std::unique_ptr<QLibrary> library_;
};
