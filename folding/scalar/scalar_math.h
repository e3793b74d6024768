#pragma once
// The scalar math of constant folding: the real kernels and the complex
// functions built on them. Every function is pure and reentrant.

#include "folding/scalar/atan.h"
#include "folding/scalar/complex_arith.h"
#include "folding/scalar/complex_functions.h"
#include "folding/scalar/exp_log.h"
#include "folding/scalar/fmod.h"
#include "folding/scalar/hypot.h"
#include "folding/scalar/pow.h"
#include "folding/scalar/rem_pio2.h"
#include "folding/scalar/trig.h"
