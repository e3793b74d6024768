#include <kobs/call_log.h>

#include <array/mx_alloc_list.h>
#include <deque>
#include <kobs/class_registry.h>
#include <kobs/kobs_error.h>
#include <mutex>
#include <optional>

namespace kobs {
namespace {

constexpr std::size_t kLogCapacity = 100000;

enum class Match { operation, any, name };

struct Plan {
  Match match;
  std::string key;  // the operation or the name
  int remaining;
  std::string id;
  std::u16string message;
};

struct Log {
  std::mutex mutex;
  std::deque<Call> calls;
  std::vector<Plan> plans;
};

Log& log() {
  static Log l;
  return l;
}

bool matches(const Plan& p, const char* operation, const char* name, bool logged) {
  switch (p.match) {
    case Match::operation: return p.key == operation;
    case Match::any: return logged;
    case Match::name: return name != nullptr && p.key == name;
  }
  return false;
}

// Counts the call against every plan that it matches and takes out the
// first that falls due. A plan that falls due together with an earlier one
// stays due and fires on the next call that it matches.
std::optional<Plan> take_due(Log& l, const char* operation, const char* name, bool logged) {
  std::optional<Plan> due;
  for (auto p = l.plans.begin(); p != l.plans.end();) {
    if (matches(*p, operation, name, logged) && --p->remaining <= 0 && !due) {
      due = std::move(*p);
      p = l.plans.erase(p);
      continue;
    }
    ++p;
  }
  return due;
}

[[noreturn]] void fire(const Plan& p, const char* operation) {
  if (p.id.empty()) raise_kobs_error("injected", {std::string(operation)});
  throw KobsError(p.id, p.message);
}

void plan(Match match, std::string key, int nth, const std::string& id, const std::u16string& message) {
  Log& l = log();
  std::lock_guard lock(l.mutex);
  l.plans.push_back(Plan{match, std::move(key), nth < 1 ? 1 : nth, id, message});
}

}  // namespace

std::string Call::line() const {
  std::string out = operation;
  for (const std::string& a : arguments) {
    out += '\t';
    out += a;
  }
  return out;
}

namespace fake {

std::vector<Call> calls() {
  Log& l = log();
  std::lock_guard lock(l.mutex);
  return std::vector<Call>(l.calls.begin(), l.calls.end());
}

void reset() {
  {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    l.calls.clear();
    l.plans.clear();
  }
  detail::forget_classes();
}

void fail_call(const std::string& operation, int nth, const std::string& id, const std::u16string& message) {
  plan(Match::operation, operation, nth, id, message);
}

void fail_nth(int nth, const std::string& id, const std::u16string& message) {
  plan(Match::any, {}, nth, id, message);
}

void fail_name(const std::string& name, const std::string& id, const std::u16string& message) {
  plan(Match::name, name, 1, id, message);
}

}  // namespace fake

namespace detail {

void log_call(const char* operation, const char* name, std::vector<std::string> arguments) {
  Log& l = log();
  std::unique_lock lock(l.mutex);
  if (l.calls.size() == kLogCapacity) l.calls.pop_front();
  l.calls.push_back(Call{operation, std::move(arguments), mfehost::array::alloc_list_depth()});
  std::optional<Plan> due = take_due(l, operation, name, true);
  lock.unlock();
  if (due) fire(*due, operation);
}

void check_unlogged(const char* operation) {
  Log& l = log();
  std::unique_lock lock(l.mutex);
  std::optional<Plan> due = take_due(l, operation, nullptr, false);
  lock.unlock();
  if (due) fire(*due, operation);
}

}  // namespace detail
}  // namespace kobs
