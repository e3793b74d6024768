#pragma once

// The builtin gateway through which the host's command layer makes P-files,
// and the record of the library's builtin-function table.

#include <cstdint>

#include <mfe/export.h>

struct mxArray_tag;

// No outputs; input 1 the source file name, input 2 the target file name,
// optional input 3 a logical scalar selecting the second version string.
// After a successful write the host path library is told the target changed.
extern "C" MFE_API void mps_makepfile(int nlhs, mxArray_tag** plhs, int nrhs, mxArray_tag** prhs);

// The builtin-function table record: the entry list (only its terminator),
// zero, the library's build time in seconds since 1970-01-01 00:00 UTC, zero.
struct BuiltinTableRecord {
  const void* entries;
  std::uint64_t reserved1;
  std::uint64_t build_time;
  std::uint64_t reserved2;
};

extern "C" MFE_API const BuiltinTableRecord* QueryVKFcnTable_m_parser();
