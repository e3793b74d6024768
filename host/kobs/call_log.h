#pragma once

// The record of the calls made of the class object system stand-in, and the
// failures a test plans for them. Every operation of the parser interface is
// logged in order with its arguments as texts, including the calls that then
// fail; the factory that hands out the interface is not logged, but a
// failure can be planned for it by its operation name.

#include <cstdint>
#include <string>
#include <vector>

namespace kobs {

// One logged call.
struct Call {
  std::string operation;
  // The arguments in order, as texts: a text as given ("<null>" for none), a
  // name id as its name ("<null>" for an empty one), a number in decimal, a
  // flag as 0 or 1, a list of texts as [a,b] with its entries as texts.
  std::vector<std::string> arguments;
  // Allocation-list contexts open on the calling thread during the call.
  std::uint32_t alloc_list_depth = 0;

  // The operation and its arguments, tab-separated.
  std::string line() const;
};

// Test controls of the stand-in.
namespace fake {

// The identifier of a planned failure when the plan names none.
inline constexpr const char* kInjectedId = "kobs:injected";

// The calls since the last reset, oldest first (the log keeps the most
// recent 100000).
std::vector<Call> calls();
// Forgets the log, every planned failure and every open class. Name ids and
// string records still held stay valid.
void reset();

// Plans a failure with a KobsError of `id` and `message`; an empty `id` gives
// kInjectedId with a message naming the operation. Each plan fires once.
// The `nth` (1 = next) call of `operation`:
void fail_call(const std::string& operation, int nth, const std::string& id = {},
               const std::u16string& message = {});
// The `nth` (1 = next) logged call, whatever its operation:
void fail_nth(int nth, const std::string& id = {}, const std::u16string& message = {});
// The next call that names `name`: the class for beginClass, the superclass
// for addSuperclass, the member for the add operations, the attribute for
// the set operations; beginEnumeration and endClass name nothing.
void fail_name(const std::string& name, const std::string& id = {}, const std::u16string& message = {});

}  // namespace fake

namespace detail {

// Logs a call of the interface and throws the planned failure that falls due
// on it. `name` is what the call names (see fake::fail_name), or null.
void log_call(const char* operation, const char* name, std::vector<std::string> arguments);
// Throws a failure planned for `operation` by fail_call, without logging.
void check_unlogged(const char* operation);

}  // namespace detail
}  // namespace kobs
