#pragma once

#include <mfe/export.h>

extern "C" {
// The library's version, "MAJOR.MINOR.PATCH".
MFE_API extern const char mfe_version[];
// The day the library was configured, "YYYY-MM-DD".
MFE_API extern const char mfe_build_date[];
}
