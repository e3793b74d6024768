#include <kobs/parser_interface.h>

#include <kobs/attribute_names.h>
#include <kobs/class_registry.h>
#include <string_view>
#include <vector>

namespace kobs {
namespace {

using detail::MemberKind;

constexpr const char* kNone = "<null>";

// Argument texts of the log.
std::string text(const char* s) { return s ? s : kNone; }
std::string id_text(const COSNameID& id) { return id.empty() ? kNone : id.item()->text(); }
std::string number(long long n) { return std::to_string(n); }
std::string flag(bool b) { return b ? "1" : "0"; }
std::string list(int n, const char* const* entries) {
  if (entries == nullptr) return kNone;
  std::string out = "[";
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    out += text(entries[i]);
  }
  out += ']';
  return out;
}

void require_name(const char* name, const char* what) {
  if (name == nullptr) raise_kobs_error("missingName", {std::string(what)});
}

// The name of an open class, from its id.
std::string open_class_of(const COSNameID& class_id) {
  if (class_id.empty()) raise_kobs_error("unknownClass", {});
  const std::string& name = class_id.item()->text();
  detail::require_open_class(name);
  return name;
}

void require_names(int n, const char* const* names) {
  if (n > 0 && names == nullptr) raise_kobs_error("missingName", {std::string("method argument")});
  for (int i = 0; i < n; ++i) require_name(names[i], "method argument");
}

void require_attribute(AttributeOwner owner, const char* name) {
  require_name(name, "attribute");
  if (!is_known_attribute(owner, name)) {
    raise_kobs_error("unknownAttribute", {std::string(name), std::string(owner_label(owner))});
  }
}

class RecordingInterface final : public ParserInterface {
 public:
  COSNameID beginClass(const char* file_path, int options) override {
    const std::string name = class_name_of_path(file_path);
    detail::log_call("beginClass", name.c_str(), {text(file_path), number(options)});
    detail::open_class(name);
    return COSDictionary::getNameID(name);
  }

  void addSuperclass(const COSNameID& class_id, const char* superclass) override {
    detail::log_call("addSuperclass", superclass, {id_text(class_id), text(superclass)});
    open_class_of(class_id);
    require_name(superclass, "superclass");
  }

  COSNameID addProperty(const COSNameID& class_id, const char* name, const char* type_text,
                        const char* default_text, int declared, int dynamic, int inherited) override {
    detail::log_call("addProperty", name,
                     {id_text(class_id), text(name), text(type_text), text(default_text), number(declared),
                      number(dynamic), number(inherited)});
    return add_member(class_id, MemberKind::property, name);
  }

  COSNameID addMethod(const COSNameID& class_id, const char* name, const char* qualified_name, bool external,
                      int nout, const char* const* output_types, int nin, const char* const* input_types,
                      const char* const* output_names, const char* const* input_names,
                      bool synthesised) override {
    detail::log_call("addMethod", name,
                     {id_text(class_id), text(name), text(qualified_name), flag(external), number(nout),
                      list(nout, output_types), number(nin), list(nin, input_types), list(nout, output_names),
                      list(nin, input_names), flag(synthesised)});
    open_class_of(class_id);
    require_name(name, "method");
    require_name(qualified_name, "qualified method name");
    if (nout < 0) raise_kobs_error("badArgumentCount", {std::string(name), std::string("outputs")});
    if (nin < 0) raise_kobs_error("badArgumentCount", {std::string(name), std::string("inputs")});
    require_names(nout, output_names);
    require_names(nin, input_names);
    // A second constructor (a method named as the class) is the parser's to
    // report: it raises an error of its own after declaring it.
    const std::string& class_name = class_id.item()->text();
    const std::size_t dot = class_name.rfind('.');
    const bool constructor =
        class_name.compare(dot == std::string::npos ? 0 : dot + 1, std::string::npos, name) == 0;
    return add_member(class_id, MemberKind::method, name, constructor);
  }

  COSNameID addEvent(const COSNameID& class_id, const char* name, const char* qualifier_text) override {
    detail::log_call("addEvent", name, {id_text(class_id), text(name), text(qualifier_text)});
    return add_member(class_id, MemberKind::event, name);
  }

  COSNameID addEnumerationMember(const COSNameID& class_id, const char* name,
                                 const char* argument_text) override {
    detail::log_call("addEnumerationMember", name, {id_text(class_id), text(name), text(argument_text)});
    return add_member(class_id, MemberKind::enumeration_member, name);
  }

  void beginEnumeration(const COSNameID& class_id) override {
    detail::log_call("beginEnumeration", nullptr, {id_text(class_id)});
    open_class_of(class_id);
  }

  void setClassAttribute(const COSNameID& class_id, const char* name, const char* value) override {
    detail::log_call("setClassAttribute", name, {id_text(class_id), text(name), text(value)});
    open_class_of(class_id);
    require_attribute(AttributeOwner::class_definition, name);
  }

  void setPropertyAttribute(const COSNameID& class_id, const COSNameID& property, const char* name,
                            const char* value) override {
    set_member_attribute("setPropertyAttribute", MemberKind::property, AttributeOwner::property, class_id,
                         property, name, value);
  }

  void setMethodAttribute(const COSNameID& class_id, const COSNameID& method, const char* name,
                          const char* value) override {
    set_member_attribute("setMethodAttribute", MemberKind::method, AttributeOwner::method, class_id, method,
                         name, value);
  }

  void setEventAttribute(const COSNameID& class_id, const COSNameID& event, const char* name,
                         const char* value) override {
    set_member_attribute("setEventAttribute", MemberKind::event, AttributeOwner::event, class_id, event, name,
                         value);
  }

  void setEnumerationAttribute(const COSNameID& class_id, const COSNameID& member, const char* name,
                               const char* value) override {
    set_member_attribute("setEnumerationAttribute", MemberKind::enumeration_member, AttributeOwner::enumeration,
                         class_id, member, name, value);
  }

  void endClass(const COSNameID& class_id, bool success) override {
    detail::log_call("endClass", nullptr, {id_text(class_id), flag(success)});
    detail::close_class(open_class_of(class_id));
  }

 private:
  static COSNameID add_member(const COSNameID& class_id, MemberKind kind, const char* name,
                              bool again_allowed = false) {
    const std::string class_name = open_class_of(class_id);
    require_name(name, detail::member_label(kind));
    detail::add_member(class_name, kind, name, again_allowed);
    return COSDictionary::getNameID(name);
  }

  static void set_member_attribute(const char* operation, MemberKind kind, AttributeOwner owner,
                                   const COSNameID& class_id, const COSNameID& member, const char* name,
                                   const char* value) {
    detail::log_call(operation, name, {id_text(class_id), id_text(member), text(name), text(value)});
    const std::string class_name = open_class_of(class_id);
    detail::require_member(class_name, kind, member.empty() ? kNone : member.item()->text());
    require_attribute(owner, name);
  }
};

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

ParserInterface* ParserInterface::getParserInterface() {
  detail::check_unlogged("getParserInterface");
  static RecordingInterface instance;
  return &instance;
}

std::string class_name_of_path(const char* file_path) {
  if (file_path == nullptr) return {};
  const std::string_view path(file_path);
  std::vector<std::string_view> folders;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !is_separator(path[i])) continue;
    if (i > start) folders.push_back(path.substr(start, i - start));
    start = i + 1;
  }
  if (folders.empty() || is_separator(path.back())) return {};
  const std::string_view file = folders.back();
  folders.pop_back();
  // A class folder (@Foo) holding the file, then the package folders (+pkg)
  // around it, innermost last.
  if (!folders.empty() && folders.back().front() == '@') folders.pop_back();
  std::size_t first_package = folders.size();
  while (first_package > 0 && folders[first_package - 1].front() == '+') --first_package;
  std::string name;
  for (std::size_t i = first_package; i < folders.size(); ++i) {
    name.append(folders[i].substr(1));
    name += '.';
  }
  name.append(file.substr(0, file.find('.')));
  return name;
}

}  // namespace kobs
