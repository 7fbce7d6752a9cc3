#pragma once

// The engines' entries. The launchers link their engine library directly
// and bind every symbol when they load, so a missing engine library, or one
// without its entry, keeps them from starting. Texts are zero-terminated
// code page 932; the folder and job file may be empty.

#include <cstdint>

extern "C" {
// libLxPreviewImage.so: shows the job's page; quessa ignores the result.
std::int32_t LxPreviewImage(const char* jobFile, const char* folder, std::int32_t ownerWindow,
                            std::int32_t flags);
// libLxPrintImage.so: prints the job's page; the result is ombrel's exit code.
std::int32_t LxPrintImage(const char* jobFile, const char* folder, std::int32_t flags);
}
