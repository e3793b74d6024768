// Copy constructors of the message IDs that declare their own. Each copies
// the argument list and the two name strings, exactly as the base does.
#include "diagnostics/message_ids.h"

namespace ORVANT::legacy_two_part {

tremlock_error_illegal_expression::tremlock_error_illegal_expression(
    const tremlock_error_illegal_expression& other)
    : resource_core::BaseMsgID(other) {}

}  // namespace ORVANT::legacy_two_part
