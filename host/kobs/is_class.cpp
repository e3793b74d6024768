#include <kobs/is_class.h>

#include <atomic>

namespace {
std::atomic<kobs_is_class_fcn> is_class_fcn{nullptr};
}

void kobsSetIsClassFcn(kobs_is_class_fcn fcn) { is_class_fcn.store(fcn, std::memory_order_release); }

kobs_is_class_fcn kobsGetIsClassFcn() { return is_class_fcn.load(std::memory_order_acquire); }
