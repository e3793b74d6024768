#include <array/mx_numeric.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include <array/mx_array.h>

double mxGetScalar(const mxArray_tag* a) { return mxIsEmpty(a) ? 0.0 : mfehost::array::element_value(a, 0); }

double mfehost::array::element_value(const mxArray_tag* a, std::size_t i, bool imaginary) {
  return visit_parts(a, [&](const auto* re, const auto* im) {
    const auto* part = imaginary ? im : re;
    return part != nullptr ? static_cast<double>(part[i]) : 0.0;
  });
}

double mxColonop_size(int array_class, double start, double step, double limit) {
  if (array_class != mxDOUBLE_CLASS) return std::numeric_limits<double>::quiet_NaN();
  if (std::isnan(start) || std::isnan(step) || std::isnan(limit)) return std::numeric_limits<double>::quiet_NaN();
  if (step == 0 || (step > 0 && start > limit) || (step < 0 && start < limit)) return 0;
  if (std::isinf(start) || std::isinf(limit)) return start == limit ? 1 : HUGE_VAL;
  if (std::isinf(step)) return 1;
  const double q = (limit - start) / step;
  if (std::isinf(q)) return HUGE_VAL;
  // A quotient a rounding error short of an integer counts that integer.
  const double tolerance = 2 * DBL_EPSILON * std::fmax(std::fabs(start), std::fabs(limit)) / std::fabs(step);
  return std::floor(q + tolerance) + 1;
}

void mxColonop_fill_with_doubles(double* out, double count, double start, double step, double limit) {
  if (!(count >= 1)) return;
  const auto n = static_cast<std::size_t>(count);
  // The last element is the limit itself when the range reaches it within
  // the tolerance that counted it.
  double last = start + static_cast<double>(n - 1) * step;
  const double tolerance = 2 * DBL_EPSILON * std::fmax(std::fabs(start), std::fabs(limit));
  if (std::fabs(last - limit) <= tolerance) last = limit;
  const std::size_t half = n / 2;
  for (std::size_t k = 0; k < half; ++k) out[k] = start + static_cast<double>(k) * step;
  for (std::size_t k = half; k < n; ++k) out[k] = last - static_cast<double>(n - 1 - k) * step;
}
