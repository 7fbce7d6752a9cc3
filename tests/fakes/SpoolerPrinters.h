#pragma once

// How a failing expectation prints the spooler's records: a job as its id
// and status bits ("job 5 (status 0x1080)"), not as the bytes of the
// record. gtest finds it through argument-dependent lookup, so it lives in
// the namespace of its type.

#include "editor/printqueue/Spooler.h"

#include <ostream>

namespace printqueue {

inline void PrintTo(const JOB_INFO_1& job, std::ostream* out) {
    *out << "job " << job.JobId << " (status 0x" << std::hex << job.Status << std::dec << ')';
}

}  // namespace printqueue
