#include <resource_core/base_msg_id.h>

namespace resource_core {

// Copies the arguments, then the two name strings; a failing copy destroys
// what was copied and passes the failure on (member-wise construction).
BaseMsgID::BaseMsgID(const BaseMsgID& other)
    : args_(other.args_), catalog_(other.catalog_), key_(other.key_) {}

// Members are destroyed in reverse order: key, catalog, then the arguments.
BaseMsgID::~BaseMsgID() = default;

}  // namespace resource_core
