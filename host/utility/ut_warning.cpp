/*
 * Hands out one process-wide warning context, built on first use.
 */
#include <utility/ut_warning.h>

_warning_context* utGetWarningContext() {
  static _warning_context ctx;
  return &ctx;
}
