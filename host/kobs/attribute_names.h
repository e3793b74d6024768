#pragma once

// The attribute names the class object system stand-in knows, per owner.
// An attribute list may only name these; values are not judged.

#include <string_view>

namespace kobs {

enum class AttributeOwner { class_definition, property, method, event, enumeration };

// Whether `name` is a known attribute of `owner`; letter case is ignored.
bool is_known_attribute(AttributeOwner owner, std::string_view name);
// "class", "property", ... as the messages name the owner.
const char* owner_label(AttributeOwner owner);

}  // namespace kobs
