#include "frontend/pfile/makepfile.h"

#include <cstdio>
#include <ctime>

#include <array/mx_array.h>
#include <fl/scope_guard.h>
#include <mfe/version.h>
#include <path/mp_path.h>

#include "frontend/pfile/pwrite.h"

void mps_makepfile(int nlhs, mxArray_tag**, int nrhs, mxArray_tag** prhs) {
  if (nlhs > 0) matrix::detail::error_maxlhs();
  if (nrhs >= 4) matrix::detail::error_maxrhs();
  if (nrhs < 2) matrix::detail::error_minrhs();
  char* source = mxArray2String(prhs[0]);
  fl::util::scope_guard free_source([source] { mxFree(source); });
  char* target = mxArray2String(prhs[1]);
  fl::util::scope_guard free_target([target] { mxFree(target); });
  if (source == nullptr || target == nullptr) mxErrMsg(15);
  const bool flag = nrhs == 3 && mxIsLogicalScalarTrue(prhs[2]);

  mps_pwrite(source, target, flag);

  mpSetFullnameChanged(mpLookupPath(mpGetCurrentPathname()), target);
  mpRefreshAllDirectories(mpLookupPath(mpGetCurrentPathname()), 1);
}

namespace {

// The build day at 00:00 UTC, in seconds since 1970-01-01.
std::uint64_t build_time() {
  int y = 0, m = 0, d = 0;
  if (std::sscanf(mfe_build_date, "%d-%d-%d", &y, &m, &d) != 3) return 0;
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = m - 1;
  t.tm_mday = d;
  const std::time_t s = timegm(&t);
  return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

// Only the terminator: the record registers no builtin function.
const unsigned char kNoEntries[16] = {};

}  // namespace

const BuiltinTableRecord* QueryVKFcnTable_m_parser() {
  static const BuiltinTableRecord record{kNoEntries, 0, build_time(), 0};
  return &record;
}
