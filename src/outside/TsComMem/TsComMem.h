#pragma once

// The shared-memory block through which a program tells the file-writing
// printer driver where its next job's output goes: one POSIX shared-memory
// object per user, readable and writable by that user only. Texts are in
// code page 932. Every function returns 0 on success, else an error code
// (an errno value, or one of the TSL_E_* codes below).

#include <cstdint>

#define TSL_E_ARGUMENT 9001    // a null pointer or a handle that is not open
#define TSL_E_NOT_CREATED 9002 // Set before any Create of this process
#define TSL_E_FOREIGN 9003     // the block's name is held by another user's object

#ifdef __cplusplus
extern "C" {
#endif

// Creates (or opens) the calling user's block; `handle` receives its handle.
__attribute__((visibility("default"))) std::int32_t TSLCreateCommonMemory(std::int32_t* handle);
// Writes the record for the next job into the block created last: the
// window handle and message number of the asking program, the output folder
// (ending in its separator) and the base name of the file. Texts that do not
// fit are cut at a character boundary.
__attribute__((visibility("default"))) std::int32_t TSLSetCommonMemory(
    std::int32_t windowHandle, std::int32_t messageNumber, const char* folder,
    const char* baseName);
// Releases the block: unmapped, and removed from the system.
__attribute__((visibility("default"))) std::int32_t TSLFreeCommonMemory(std::int32_t handle);

#ifdef __cplusplus
}
#endif
