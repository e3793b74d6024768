#include "tree_fixture.h"

#include <pthread.h>

#include <exception>

namespace pttest {

std::string child_texts(const _M_parse_tree_T<char>& n) {
  std::string out;
  for (int i = 0; i < n.node.count; ++i) {
    if (!out.empty()) out += ' ';
    const _M_parse_tree_T<char>& c = n.node.children[i];
    out += c.is_leaf() ? std::string(c.leaf.text != nullptr ? c.leaf.text : "-")
                       : "<" + std::string(pt_non_terminal_name(static_cast<int>(c.node.kind))) + ">";
  }
  return out;
}

namespace {
struct ThreadJob {
  const std::function<void()>* f;
  std::exception_ptr error;
};

void* run_job(void* p) {
  auto* job = static_cast<ThreadJob*>(p);
  try {
    (*job->f)();
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}
}  // namespace

void run_on_small_stack(const std::function<void()>& f, std::size_t bytes) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
  ThreadJob job{&f, nullptr};
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, run_job, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  if (job.error) std::rethrow_exception(job.error);
}

_M_parse_tree_T<char> chain(PTALLOC_T<char>& alloc, int depth, M_non_terminals kind,
                            const _M_parse_tree_T<char>& bottom) {
  _M_parse_tree_T<char> below = bottom;
  for (int i = 0; i < depth; ++i) {
    _M_parse_tree_T<char>* child = alloc.alloc(1);
    *child = below;
    below.tag = kPtInterior;
    below.node.kind = kind;
    below.node.count = 1;
    below.node.children = child;
  }
  return below;
}

}  // namespace pttest
