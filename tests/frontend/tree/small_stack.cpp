/*
 * Runs a function on a new thread with a stack of the given size, waits for it, and rethrows in
 * the caller what the function threw.
 */
#include "tests/frontend/tree/small_stack.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <exception>

namespace testsupport {
namespace {

struct Job {
  const std::function<void()>* f;
  std::exception_ptr error;
};

void* run_job(void* p) {
  auto* job = static_cast<Job*>(p);
  try {
    (*job->f)();
  } catch (...) {
    // An exception must not leave a thread's start routine, as that ends the program; it is stored
    // for the caller.
    job->error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void run_on_small_stack(const std::function<void()>& f, std::size_t bytes) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
  Job job{&f, nullptr};
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, run_job, &job), 0);
  // The job lives on this stack, so the thread must finish before error is read or the function
  // returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace testsupport
