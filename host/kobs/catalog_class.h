#pragma once

// Catalogue keys of the class object system's own messages about names that
// the parser hands it: a class name after `?`, the part before `@` in a
// superclass call, and a superclass name. Each is a message ID without
// arguments; the parser reports it through its class-system error path.

#include <resource_core/base_msg_id.h>

namespace component_ORVANT::catalog_class {

inline constexpr const char* kCatalog = "ORVANT:class";

class key_InvalidClassName : public resource_core::BaseMsgID {
 public:
  key_InvalidClassName() : resource_core::BaseMsgID(kCatalog, "InvalidClassName", {}) {}
};

class key_InvalidIdBeforeAt : public resource_core::BaseMsgID {
 public:
  key_InvalidIdBeforeAt() : resource_core::BaseMsgID(kCatalog, "InvalidIdBeforeAt", {}) {}
};

class key_InvalidSuperclassName : public resource_core::BaseMsgID {
 public:
  key_InvalidSuperclassName() : resource_core::BaseMsgID(kCatalog, "InvalidSuperclassName", {}) {}
};

}  // namespace component_ORVANT::catalog_class
