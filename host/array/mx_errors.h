#pragma once

#include <functional>
#include <string>
#include <vector>

#include <ORVANT/legacy_two_part.h>
#include <fl/except.h>
#include <resource_core/base_msg_id.h>

namespace matrix::detail {
// Receives every error exception before its raiser throws it. Returns, or
// throws in place of the error when a hook set by the host (or a test) throws.
void do_legacy_mx_error(const fl::except::IUserException& e);
}  // namespace matrix::detail

// Issues a warning: hands it to the current warning handler.
void mxWarningMsgId(const resource_core::BaseMsgID& id);

// Raises the out-of-memory error.
[[noreturn]] void mxErrMsgId(const ORVANT::legacy_two_part::nomem& id);

namespace mfehost::array {

// One warning as the recording sink keeps it.
struct RecordedWarning {
  std::string name;                          // "catalog:key"
  std::vector<resource_core::MsgArg> args;   // its arguments
  std::string text;                          // its catalogue text, filled in
};

// Warnings issued since the last clear, oldest first (the sink keeps the most
// recent 10000).
std::vector<RecordedWarning> recorded_warnings();
void clear_recorded_warnings();

// Replaces the warning handler; an empty handler restores recording.
// The handler runs in place of recording.
void set_warning_handler(std::function<void(const resource_core::BaseMsgID&)> handler);

// The current warning handler (empty while warnings are recorded), for a
// caller that replaces it for a while and puts it back.
std::function<void(const resource_core::BaseMsgID&)> warning_handler();

// Sets a hook that do_legacy_mx_error calls with each error; empty to clear.
void set_error_hook(std::function<void(const fl::except::IUserException&)> hook);

// Identifier of the last error that passed through do_legacy_mx_error.
std::string last_error_id();

}  // namespace mfehost::array
