// Output binding of builtin applications.

#include <ir/ir_builders.h>
#include <ir/ir_state.h>
#include <ir/ir_terms.h>

using namespace mps_detail;

namespace {

// Takes `t` out of the slot of the application that holds it, so that
// deleting that application later leaves `t` alone.
void detach(term_node* t) {
  term_node* parent = t != nullptr ? t->parent : nullptr;
  if (!mps_is_application(parent)) return;
  for (std::uint32_t i = 0; i < parent->count; ++i) {
    if (parent->operands[i] == t) parent->operands[i] = nullptr;
  }
  t->parent = nullptr;
}

// Deletes the term it holds unless it was taken.
struct pending {
  _ir_context* ir;
  term_node* t;
  ~pending() { mps_delete_term_recursively(ir, t); }
  term_node* take() {
    term_node* taken = t;
    t = nullptr;
    return taken;
  }
};

// An application of a builtin with room for `room` operands.
term_node* shell(_common_context_M_builtin* builtins, unsigned long position, mps_builtin entry, int room) {
  return new_constant_shell(builtins->common->ir, position, mps_builtin_constant(builtins, entry),
                            room < 0 ? 0 : room);
}

term_node* result_list(_common_context_M_builtin* builtins, unsigned long position, int count, term_node** terms) {
  return mps_new_constant_application_M_builtin_constant(
      builtins, position, mps_builtin_constant(builtins, mps_builtin::result_list), count, terms);
}

// The output operand for `output_count` outputs; null for a single output
// without targets. Takes the targets and markers.
term_node* output_operand(_common_context_M_builtin* builtins, unsigned long position, int output_count,
                          term_node** targets, term_node** markers) {
  _common_context* common = builtins->common;
  _ir_context* ir = common->ir;
  if (targets == nullptr) {
    if (output_count <= 1) return nullptr;
    term_node* n = mps_make_int_term(common, position, output_count);
    return or_undo(
        [&] {
          return mps_new_constant_application_M_builtin_constant(
              builtins, position, mps_builtin_constant(builtins, mps_builtin::result_count), 1, &n);
        },
        [&] { mps_delete_term(ir, n); });
  }
  const unsigned long first = output_count > 0 && targets[0] != nullptr ? mps_position(targets[0]) : position;
  if (markers == nullptr) return result_list(builtins, first, output_count, targets);
  // The three applications are made before any takes its terms.
  pending both{ir, shell(builtins, first, mps_builtin::result_list_indexed, 2)};
  pending target_list{ir, shell(builtins, first, mps_builtin::result_list, output_count)};
  pending marker_list{ir, shell(builtins, first, mps_builtin::result_list, output_count)};
  for (int i = 0; i < output_count; ++i) {  // within the room: no allocation
    mps_append_operand(ir, target_list.t, targets[i]);
    mps_append_operand(ir, marker_list.t, markers[i]);
  }
  mps_append_operand(ir, both.t, target_list.take());
  mps_append_operand(ir, both.t, marker_list.take());
  return both.take();
}

}  // namespace

term_node* mps_bind_application_M(_common_context_M_builtin* builtins, std::uint64_t* out, term_node* head, int count,
                                  term_node** arguments, const mps_builtin_signature* signature, int output_count,
                                  term_node** targets, term_node** markers) {
  const int most = signature != nullptr ? signature->max_outputs : 1;
  if (out != nullptr) *out = static_cast<std::uint64_t>(most < 0 ? 0 : most);
  if (output_count > most) return nullptr;
  _ir_context* ir = builtins->common->ir;
  const unsigned long position = head != nullptr ? mps_position(head) : 0;
  const bool with_outputs = targets != nullptr || output_count > 1;
  term_node* bound = mps_new_protected_application(ir, position, count + (with_outputs ? 1 : 0), nullptr);
  if (with_outputs) {
    mps_put_operand(bound, 1,
                    or_undo([&] { return output_operand(builtins, position, output_count, targets, markers); },
                            [&] { mps_delete_term(ir, bound); }));
    bound->count = 2;
  }
  // Nothing can fail from here on: the room is reserved.
  detach(head);
  mps_put_operand(bound, 0, head);
  // The arguments lie in the operand array of their application: emptying
  // their slots there takes them out of it.
  for (int i = 0; i < count; ++i) {
    term_node* argument = arguments[i];
    arguments[i] = nullptr;
    if (argument != nullptr) argument->parent = nullptr;
    mps_append_operand(ir, bound, argument);
  }
  return bound;
}
