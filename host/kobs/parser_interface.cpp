#include <kobs/parser_interface.h>

#include <map>
#include <mutex>

namespace kobs {
namespace {

struct Plan {
  int remaining;
  std::string id;
  std::u16string message;
};

struct FakeState {
  std::mutex mutex;
  std::vector<std::string> calls;
  std::map<std::string, std::weak_ptr<const std::string>> names;
  std::map<std::string, std::vector<Plan>> plans;
};

FakeState& state() {
  static FakeState s;
  return s;
}

// Logs one call and throws when a planned failure falls due.
void enter(const std::string& operation, const std::string& detail) {
  FakeState& s = state();
  std::unique_lock lock(s.mutex);
  s.calls.push_back(detail.empty() ? operation : operation + " " + detail);
  auto it = s.plans.find(operation);
  if (it == s.plans.end()) return;
  for (auto p = it->second.begin(); p != it->second.end(); ++p) {
    if (--p->remaining == 0) {
      KobsError error(p->id, p->message);
      it->second.erase(p);
      lock.unlock();
      throw error;
    }
  }
}

}  // namespace

const std::string& COSNameID::name() const {
  static const std::string none;
  return name_ ? *name_ : none;
}

ParserInterface* ParserInterface::getParserInterface() {
  enter("getParserInterface", "");
  static ParserInterface instance;
  return &instance;
}

COSNameID ParserInterface::makeNameID(const std::string& name) {
  enter("makeNameID", name);
  FakeState& s = state();
  std::lock_guard lock(s.mutex);
  std::shared_ptr<const std::string> record = s.names[name].lock();
  if (!record) {
    record = std::make_shared<const std::string>(name);
    s.names[name] = record;
  }
  return COSNameID(std::move(record));
}

namespace fake {

const std::vector<std::string>& calls() { return state().calls; }

void reset() {
  FakeState& s = state();
  std::lock_guard lock(s.mutex);
  s.calls.clear();
  s.names.clear();
  s.plans.clear();
}

void fail_call(const std::string& operation, int nth, const std::string& id, const std::u16string& message) {
  FakeState& s = state();
  std::lock_guard lock(s.mutex);
  s.plans[operation].push_back(Plan{nth, id, message});
}

}  // namespace fake
}  // namespace kobs
