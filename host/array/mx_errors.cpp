#include <array/mx_errors.h>

#include <deque>
#include <mutex>

#include <fl/i18n.h>
#include <fl/msgid_error.h>

namespace {

constexpr std::size_t kMaxRecorded = 10000;

// The catalogue text of the out-of-memory error that the array library raises.
const fl::i18n::CatalogRow kNomemRow = {ORVANT::legacy_two_part::kCatalog, "nomem", "Out of memory."};
const bool nomem_registered = [] {
  fl::i18n::MessageCatalog::register_rows(&kNomemRow, 1);
  return true;
}();

struct State {
  std::mutex mutex;
  std::deque<mfehost::array::RecordedWarning> warnings;
  std::function<void(const resource_core::BaseMsgID&)> warning_handler;
  std::function<void(const fl::except::IUserException&)> error_hook;
  std::string last_error;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

namespace matrix::detail {

void do_legacy_mx_error(const fl::except::IUserException& e) {
  std::function<void(const fl::except::IUserException&)> hook;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.last_error = e.GetID();
    hook = s.error_hook;
  }
  if (hook) hook(e);
}

}  // namespace matrix::detail

void mxWarningMsgId(const resource_core::BaseMsgID& id) {
  State& s = state();
  std::function<void(const resource_core::BaseMsgID&)> handler;
  {
    std::lock_guard lock(s.mutex);
    handler = s.warning_handler;
  }
  if (handler) {
    handler(id);
    return;
  }
  mfehost::array::RecordedWarning w{
      id.getName(), id.arguments(),
      fl::i18n::to_string(fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global()))};
  std::lock_guard lock(s.mutex);
  s.warnings.push_back(std::move(w));
  if (s.warnings.size() > kMaxRecorded) s.warnings.pop_front();
}

void mxErrMsgId(const ORVANT::legacy_two_part::nomem& id) {
  fl::except::HostMsgIDError e(id);
  matrix::detail::do_legacy_mx_error(e);
  throw e;
}

namespace mfehost::array {

std::vector<RecordedWarning> recorded_warnings() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return {s.warnings.begin(), s.warnings.end()};
}

void clear_recorded_warnings() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.warnings.clear();
}

void set_warning_handler(std::function<void(const resource_core::BaseMsgID&)> handler) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.warning_handler = std::move(handler);
}

std::function<void(const resource_core::BaseMsgID&)> warning_handler() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.warning_handler;
}

void set_error_hook(std::function<void(const fl::except::IUserException&)> hook) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.error_hook = std::move(hook);
}

std::string last_error_id() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.last_error;
}

}  // namespace mfehost::array
