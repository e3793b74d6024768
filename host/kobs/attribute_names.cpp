/*
 * Tells whether a name is a known attribute of a given kind of class member, and supplies the word
 * for that kind. The kind selects one of several fixed tables, which is then searched from the
 * front without regard to case; nothing is stored between calls.
 */
#include <kobs/attribute_names.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

namespace kobs {
namespace {

using std::string_view_literals::operator""sv;

// The tables are scanned in full, so their order does not affect the result, and neither does the
// case of their entries.
constexpr std::array class_attributes = {
    "Abstract"sv, "AllowedSubclasses"sv, "ConstructOnLoad"sv, "Description"sv, "DetailedDescription"sv,
    "HandleCompatible"sv, "Hidden"sv, "InferiorClasses"sv, "Sealed"sv,
};
constexpr std::array property_attributes = {
    "AbortSet"sv, "Abstract"sv, "Access"sv, "Constant"sv, "Dependent"sv, "Description"sv,
    "DetailedDescription"sv, "GetAccess"sv, "GetObservable"sv, "Hidden"sv, "NonCopyable"sv,
    "SetAccess"sv, "SetObservable"sv, "Transient"sv,
};
constexpr std::array method_attributes = {
    "Abstract"sv, "Access"sv, "Description"sv, "DetailedDescription"sv, "Hidden"sv, "Sealed"sv, "Static"sv,
};
constexpr std::array event_attributes = {
    "Description"sv, "DetailedDescription"sv, "Hidden"sv, "ListenAccess"sv, "NotifyAccess"sv,
};
// Enumeration blocks take no attributes.

std::span<const std::string_view> attributes_of(AttributeOwner owner) {
  // The returned span views constants with static lifetime, so it outlasts the call. An
  // enumeration, or a value outside the enumerators, yields an empty span, for which no name is
  // known.
  switch (owner) {
    case AttributeOwner::class_definition: return class_attributes;
    case AttributeOwner::property: return property_attributes;
    case AttributeOwner::method: return method_attributes;
    case AttributeOwner::event: return event_attributes;
    case AttributeOwner::enumeration: break;
  }
  return {};
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // The form of std::equal with both ends also compares lengths, so "Hid" does not match "Hidden".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

// For a method, "hidden" matches "Hidden" and gives true, while "Constant" gives false because
// only the property table has it.
bool is_known_attribute(AttributeOwner owner, std::string_view name) {
  const auto known = attributes_of(owner);
  return std::any_of(known.begin(), known.end(), [&](std::string_view k) { return equal_ignoring_case(k, name); });
}

const char* owner_label(AttributeOwner owner) {
  switch (owner) {
    case AttributeOwner::class_definition: return "class";
    case AttributeOwner::property: return "property";
    case AttributeOwner::method: return "method";
    case AttributeOwner::event: return "event";
    case AttributeOwner::enumeration: return "enumeration";
  }
  return "member";
}

}  // namespace kobs
