#include <kobs/class_registry.h>

#include <array>
#include <kobs/kobs_error.h>
#include <map>
#include <mutex>
#include <set>

namespace kobs::detail {
namespace {

constexpr std::size_t kMemberKinds = 4;

struct OpenClass {
  std::array<std::set<std::string, std::less<>>, kMemberKinds> members;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, OpenClass, std::less<>> classes;
};

Registry& registry() {
  static Registry r;
  return r;
}

OpenClass& find_open(Registry& r, const std::string& name) {
  auto it = r.classes.find(name);
  if (it == r.classes.end()) raise_kobs_error("unknownClass", {});
  return it->second;
}

std::size_t index_of(MemberKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

const char* member_label(MemberKind kind) {
  switch (kind) {
    case MemberKind::property: return "property";
    case MemberKind::method: return "method";
    case MemberKind::event: return "event";
    case MemberKind::enumeration_member: return "enumeration member";
  }
  return "member";
}

void open_class(const std::string& name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.classes.insert_or_assign(name, OpenClass{});
}

void close_class(const std::string& name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  find_open(r, name);
  r.classes.erase(name);
}

void require_open_class(const std::string& name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  find_open(r, name);
}

void add_member(const std::string& class_name, MemberKind kind, std::string_view member, bool again_allowed) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  OpenClass& c = find_open(r, class_name);
  if (!c.members[index_of(kind)].emplace(member).second && !again_allowed) {
    raise_kobs_error("duplicateMember", {class_name, std::string(member_label(kind)), std::string(member)});
  }
}

void require_member(const std::string& class_name, MemberKind kind, std::string_view member) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  OpenClass& c = find_open(r, class_name);
  const auto& names = c.members[index_of(kind)];
  if (names.find(member) == names.end()) {
    raise_kobs_error("unknownMember", {class_name, std::string(member_label(kind)), std::string(member)});
  }
}

void forget_classes() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.classes.clear();
}

}  // namespace kobs::detail
