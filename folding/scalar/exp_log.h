#pragma once
// The natural exponential and logarithm.

namespace qdm_scalar::detail {

// e^x. A NaN x gives the quiet NaN; overflow gives +Inf, underflow +0.
double qdmFdlibm_exp(double x);

// ln x. log(+-0) is -Inf, log(+Inf) is +Inf, a negative x gives the quiet NaN
// and a NaN x is returned quieted.
double qdmFdlibm_log(double x);

}  // namespace qdm_scalar::detail
