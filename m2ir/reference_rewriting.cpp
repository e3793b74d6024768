#include "m2ir/reference_rewriting.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/index_chains.h"
#include "m2ir/messages.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// One rewriting pass: the context, the names it decides (sorted by
// variable), the root to keep current and the count. `v` is the variable
// whose reference is being rewritten.
template <class T>
struct rewriter {
  _M_to_IR_T<T>* context;
  const mir_rewrite* decided;
  std::size_t decided_count;
  term_node** root;
  // The heads of the terms a decision rewrites, read once for the walk.
  const _constant* variable_or_call_outputs = mir_builtin(context, mps_builtin::variable_or_call_outputs);
  const _constant* variable_or_call = mir_builtin(context, mps_builtin::variable_or_call);
  const _constant* rdot = mir_builtin(context, mps_builtin::rdot);
  // Whether a decided name became a function: only then are field
  // references on a decided name rewritten.
  bool any_function = std::any_of(decided, decided + decided_count,
                                  [](const mir_rewrite& d) { return d.mode == mir_rewrite_as_function; });
  const variable_node* v = nullptr;
  int count = 0;

  // The decision for the variable `value` reads, or null when it reads none
  // of the decided names.
  const mir_rewrite* decision_for(const term_node* value) const {
    const variable_node* read = mir_read_variable_of(context, value);
    if (read == nullptr) return nullptr;
    const mir_rewrite* end = decided + decided_count;
    const mir_rewrite* found = std::lower_bound(
        decided, end, read, [](const mir_rewrite& d, const variable_node* x) { return std::less<>()(d.variable, x); });
    return found != end && found->variable == read ? found : nullptr;
  }

  _ir_context* ir() const { return context->ir_context; }
  bool head_is(const term_node* t, mps_builtin e) const {
    return mps_head_constant(t) == mir_builtin(context, e);
  }
  bool refers_to_v(const term_node* value) const { return mir_read_variable_of(context, value) == v; }

  // Puts `replacement` where `old` stands (in its parent, or as the root).
  void replace(term_node* old, term_node* replacement) {
    mps_replace_term(ir(), old, replacement);
    if (*root == old) *root = replacement;
  }
  // Takes operand `i` out of `app`.
  static term_node* detach(term_node* app, unsigned long i) {
    term_node* t = app->operands[i];
    app->operands[i] = nullptr;
    if (t != nullptr) t->parent = nullptr;
    return t;
  }

  [[noreturn]] void cannot_index(const term_node* t) {
    mxErrMsgId(lt::mir_cannot_index_function(mir_location_text(context, mps_position(t))));
  }

  // The interned name the base of a field reference stands for, or null.
  const T* base_name(const term_node* base) {
    if (const variable_node* read = mir_read_variable_of(context, base)) return context->to_T(read->name);
    std::basic_string<T> text;
    if (!dot_chain_text(context, base, &text)) return nullptr;
    return context->intern_name(text.c_str());
  }

  term_node* procedure_term(unsigned long position, const char* name, const term_node* parent) {
    _constant* procedure = mir_new_procedure_constant_narrow(context, name);
    _constant* function = mps_function_constant(context, const_cast<term_node*>(parent), procedure);
    term_node* head = nullptr;
    try {
      head = mps_new_constant_term(ir(), position, function);
    } catch (...) {
      mps_delete_constant(context->type_context, function);
      throw;
    }
    mps_delete_constant(context->type_context, function);
    return head;
  }

  term_node* text_value(unsigned long position, term_node* text) {
    mir_term_owner owned(ir(), text);
    term_node* value = mps_new_constant_application_M_builtin_constant(
        context->builtin_context, position, mir_builtin(context, mps_builtin::string_to_mxarray), {text});
    owned.release();
    return value;
  }

  // A field reference on the name taken as a function: a call of "_dot" or
  // "_class_dot"; with `b` the output operand comes first.
  term_node* rewrite_dot_reference(term_node* t, term_node* b) {
    // The output operand is this step's until it is placed: it goes with an
    // error on the way.
    mir_term_owner owned_b(ir(), b);
    if (!head_is(t, mps_builtin::rdot) || t->count < 3) cannot_index(t);
    const unsigned long position = mps_position(t);
    term_node* base = mps_operand(t, 1);
    const T* n = base_name(base);
    const char* procedure = "_class_dot";
    term_node* new_base = nullptr;
    if (n != nullptr) {
      new_base = text_value(position, mps_make_constant_string_term(context->common_context, position,
                                                                    context->to_narrow(n)));
    } else {
      procedure = "_dot";
      rewrite_dot_reference(base, nullptr);
    }
    ++count;
    mir_term_owner owned_base(ir(), new_base);
    term_node* field = detach(t, 2);
    if (mps_is_constant_term(field)) {
      try {
        field = text_value(position, field);
      } catch (...) {
        mps_put_operand(t, 2, field);
        throw;
      }
    }
    if (b != nullptr) {
      term_node* old_base = new_base != nullptr ? owned_base.release() : nullptr;
      term_node* kept_base = old_base != nullptr ? old_base : detach(t, 1);
      term_node* head = procedure_term(position, procedure, t->parent);
      term_node* call = mps_new_application(ir(), position, head, {b, kept_base, field});
      owned_b.release();
      replace(t, call);
      mps_delete_term_recursively(ir(), t);
      return call;
    }
    if (new_base != nullptr) {
      term_node* old = detach(t, 1);
      mps_put_operand(t, 1, owned_base.release());
      mps_delete_term_recursively(ir(), old);
    }
    mps_put_operand(t, 2, field);
    term_node* head = procedure_term(mps_position(mps_head(t)), procedure, t->parent);
    term_node* old_head = detach(t, 0);
    mps_put_operand(t, 0, head);
    mps_delete_term_recursively(ir(), old_head);
    return t;
  }

  // The index chain `t` of a name taken as a function, called with `f` (the
  // procedure term, taken) and the output operand `b`.
  term_node* rewrite_indexed_call(term_node* t, term_node* f, term_node* b) {
    // The output operand is this step's until it is placed or handed on.
    mir_term_owner owned_b(ir(), b);
    if (head_is(t, mps_builtin::rparen) && t->count >= 2) {
      term_node* indexed = mps_operand(t, 1);
      if (!refers_to_v(indexed)) {
        if (!head_is(indexed, mps_builtin::rdot) || indexed->count < 3) {
          mps_delete_term_recursively(ir(), f);
          cannot_index(indexed);
        }
        mps_delete_term_recursively(ir(), f);
        const unsigned long position = mps_position(t);
        const T* n = base_name(mps_operand(indexed, 1));
        const unsigned leading = b != nullptr ? 2 : 1;
        _constant* procedure = mir_new_procedure_constant_narrow(context, "_class_dot_paren");
        term_node* head;
        if (b != nullptr) {
          head = mps_new_constant_term(ir(), position, procedure);
        } else {
          _constant* function = mps_function_constant(context, t->parent, procedure);
          head = mps_new_constant_term(ir(), position, function);
          mps_delete_constant(context->type_context, function);
        }
        term_node* call = mps_new_protected_application(ir(), position, leading + t->count, head);
        if (b != nullptr) mir_append(ir(), call, owned_b.release());
        mir_append(ir(), call, mps_make_constant_string_term(context->common_context, position,
                                                             n != nullptr ? context->to_narrow(n) : ""));
        mir_append(ir(), call, detach(indexed, 2));
        for (std::uint32_t i = 2; i < t->count; ++i) mir_append(ir(), call, detach(t, i));
        ++count;
        replace(t, call);
        mps_delete_term_recursively(ir(), t);
        return call;
      }
      term_node* old_head = detach(t, 0);
      mps_put_operand(t, 0, f);
      term_node* old_value = detach(t, 1);
      if (b != nullptr) {
        mps_put_operand(t, 1, owned_b.release());
      } else {
        for (std::uint32_t i = 2; i < t->count; ++i) t->operands[i - 1] = t->operands[i];
        --t->count;
      }
      mps_delete_term_recursively(ir(), old_head);
      mps_delete_term_recursively(ir(), old_value);
      ++count;
      return t;
    }
    mps_delete_term_recursively(ir(), f);
    return rewrite_dot_reference(t, owned_b.release());
  }

  term_node* rewrite_subscripted_reference(term_node* t, mir_rewrite_mode mode) {
    const bool extras = t->count >= 5;
    term_node* replacement;
    if (!extras) {
      if (mode == mir_rewrite_as_function) {
        term_node* f = detach(t, 2);
        mir_term_owner owned(ir(), f);
        replacement = mps_new_application(ir(), mps_position(f), f, 0, nullptr);
        owned.release();
      } else {
        replacement = detach(t, 1);
      }
      ++count;
      replace(t, replacement);
      mps_delete_term_recursively(ir(), t);
      return replacement;
    }
    if (mode == mir_rewrite_as_function) {
      term_node* f = detach(t, 2);
      replacement = detach(t, 4);
      ++count;
      replace(t, replacement);
      mps_delete_term_recursively(ir(), t);
      return rewrite_indexed_call(replacement, f, nullptr);
    }
    term_node* extra2 = detach(t, 4);
    term_node* extra1 = detach(t, 3);
    replacement = mps_new_constant_application_M_builtin_constant(
        context->builtin_context, mps_position(extra2), mir_builtin(context, mps_builtin::indexref), {extra1, extra2});
    ++count;
    replace(t, replacement);
    mps_delete_term_recursively(ir(), t);
    return replacement;
  }

  // The term at `t` after the rewrites of its own application, when it is
  // a reference to one of the decided names.
  term_node* rewrite_one(term_node* t) {
    const _constant* head = mps_head_constant(t);
    if (head == nullptr) return t;
    if (head == variable_or_call_outputs && t->count >= 4) {
      if (const mir_rewrite* d = decision_for(mps_operand(t, 2))) {
        v = d->variable;
        term_node* rewritten = rewrite_outputs_reference(t, d->mode);
        mir_uncount_variable_or_call(const_cast<variable_node*>(v));
        return rewritten;
      }
    }
    if (head == variable_or_call && t->count >= 3) {
      if (const mir_rewrite* d = decision_for(mps_operand(t, 1))) {
        v = d->variable;
        term_node* rewritten = rewrite_subscripted_reference(t, d->mode);
        mir_uncount_variable_or_call(const_cast<variable_node*>(v));
        return rewritten;
      }
    }
    if (head == rdot && any_function) {
      const mir_rewrite* d = decision_for(chain_end(t));
      if (d != nullptr && d->mode == mir_rewrite_as_function) {
        v = d->variable;
        return rewrite_dot_reference(t, nullptr);
      }
    }
    return t;
  }

  // A variable-or-call term with outputs, `t`, of the name `v`.
  term_node* rewrite_outputs_reference(term_node* t, mir_rewrite_mode mode) {
    if (mode == mir_rewrite_as_variable) {
      term_node* outputs = detach(t, 1);
      term_node* value = detach(t, 2);
      _constant* identity = mir_new_procedure_constant_narrow(context, "_identity");
      term_node* head_term = mps_new_constant_term(ir(), mps_position(outputs), identity);
      term_node* call = mps_new_application(ir(), mps_position(outputs), head_term, {outputs, value});
      ++count;
      replace(t, call);
      mps_delete_term_recursively(ir(), t);
      return call;
    }
    if (t->count == 4) {
      term_node* old_head = detach(t, 0);
      term_node* value = detach(t, 2);
      term_node* f = detach(t, 3);
      mps_put_operand(t, 0, f);
      t->count = 3;
      mps_delete_term_recursively(ir(), old_head);
      mps_delete_term_recursively(ir(), value);
      ++count;
      return t;
    }
    term_node* outputs = detach(t, 1);
    term_node* f = detach(t, 3);
    term_node* extra2 = detach(t, 5);
    ++count;
    replace(t, extra2);
    mps_delete_term_recursively(ir(), t);
    return rewrite_indexed_call(extra2, f, outputs);
  }

  // The base at the end of the field-reference chain `t`.
  const term_node* chain_end(const term_node* t) const {
    while (mps_head_constant(t) == rdot && t->count >= 2) t = mps_operand(t, 1);
    return t;
  }
};

// The terms the walk has still to visit, the last first: in place up to a
// count most trees stay within, on the heap beyond it.
using pending_terms = boost::container::small_vector<term_node*, 256>;

// The reads of the decided variables that the walk has not yet passed.
// Every term that reads a variable holds one of its references, and every
// reference to be rewritten lies above such a read: once the walk has
// passed as many reads of each variable as it has references beyond the
// holders its caller knows of, no reference is left ahead of it. A rewrite
// frees terms only below the one it rewrites, which the walk has not
// passed, so the reads passed are all still alive. A name decided as a
// variable is also done once no variable-or-call term of it is left: only
// those are rewritten for it.
class outstanding_reads {
 public:
  // `decided` sorted by variable.
  outstanding_reads(const mir_rewrite* decided, std::size_t count) : decided_(decided), passed_(count, 0) {
    for (std::size_t k = 0; k < count; ++k) mask_ |= mir_variable_bit(decided[k].variable);
    recount();
  }
  // Whether some decided variable may still be read ahead of the walk.
  bool any() const { return unfinished_ != 0; }

  // The walk passes a variable term reading `v`.
  void pass(const variable_node* v) {
    if ((mask_ & mir_variable_bit(v)) == 0) return;
    const mir_rewrite* end = decided_ + passed_.size();
    const mir_rewrite* found = std::lower_bound(
        decided_, end, v, [](const mir_rewrite& d, const variable_node* x) { return std::less<>()(d.variable, x); });
    if (found == end || found->variable != v) return;
    const std::size_t k = static_cast<std::size_t>(found - decided_);
    if (finished(k)) return;
    ++passed_[k];
    if (finished(k)) --unfinished_;
  }

  // After a rewrite, which may have freed reads ahead of the walk.
  void recount() {
    unfinished_ = 0;
    for (std::size_t k = 0; k < passed_.size(); ++k) unfinished_ += finished(k) ? 0 : 1;
  }

 private:
  bool finished(std::size_t k) const {
    const mir_rewrite& d = decided_[k];
    if (d.mode == mir_rewrite_as_variable && mir_variable_or_call_count(d.variable) == 0) return true;
    return std::uint64_t{d.variable->references} <= std::uint64_t{d.holders} + passed_[k];
  }

  const mir_rewrite* decided_;
  boost::container::small_vector<std::uint32_t, 16> passed_;
  std::uint64_t mask_ = 0;
  std::size_t unfinished_ = 0;
};

}  // namespace

template <class T>
const variable_node* mir_read_variable_of(const _M_to_IR_T<T>* context, const term_node* t) {
  // A variable term, one behind a warp-input wrapper, or the variable a
  // read of one holds (the object an index chain records).
  if (t == nullptr) return nullptr;
  if (mps_kind(t) == mps_variable_term) return t->variable;
  if (mps_head_constant(t) == mir_builtin(context, mps_builtin::warp_input) && t->count == 2 &&
      mps_is_variable_term(t->operands[1])) {
    return t->operands[1]->variable;
  }
  const term_node* read = mir_indexed_object(context, const_cast<term_node*>(t));
  return read != nullptr ? read->variable : nullptr;
}

template <class T>
void mir_note_variable_or_call(_M_to_IR_T<T>* context, const term_node* value) {
  if (const variable_node* read = mir_read_variable_of(context, value)) {
    mir_count_variable_or_call(const_cast<variable_node*>(read));
    context->variable_or_call_bits |= mir_variable_bit(read);
  }
}

template <class T>
void mir_forget_variable_or_calls(const _M_to_IR_T<T>* context, const term_node* term) {
  // A script's scopes decide no name: their counts are never read.
  if (context->is_script_file) return;
  const _constant* variable_or_call_outputs = mir_builtin(context, mps_builtin::variable_or_call_outputs);
  const _constant* variable_or_call = mir_builtin(context, mps_builtin::variable_or_call);
  boost::container::small_vector<const term_node*, 64> pending;
  if (term != nullptr) pending.push_back(term);
  while (!pending.empty()) {
    const term_node* t = pending.back();
    pending.pop_back();
    if (mps_kind(t) == mps_abstraction_term) {
      if (t->body != nullptr) pending.push_back(t->body);
      continue;
    }
    if (mps_kind(t) != mps_application_term) continue;
    // The value operand where the maker put it: after the end context of
    // a term with outputs, first otherwise. A constant head holds nothing
    // to visit.
    const _constant* head = mps_head_constant(t);
    const term_node* value = nullptr;
    if (head == variable_or_call_outputs && t->count >= 4) value = mps_operand(t, 2);
    if (head == variable_or_call && t->count >= 3) value = mps_operand(t, 1);
    if (value != nullptr) {
      if (const variable_node* read = mir_read_variable_of(context, value)) {
        mir_uncount_variable_or_call(const_cast<variable_node*>(read));
      }
    }
    for (std::uint32_t i = head != nullptr ? 1 : 0; i < t->count; ++i) {
      const term_node* operand = t->operands[i];
      if (operand != nullptr && mps_kind(operand) >= mps_abstraction_term) pending.push_back(operand);
    }
  }
}

template <class T>
bool dot_chain_text(_M_to_IR_T<T>* context, const term_node* term, std::basic_string<T>* text) {
  if (mps_head_constant(term) != mir_builtin(context, mps_builtin::rdot) || term->count < 3) {
    mxErrMsgId(lt::mir_cannot_index_function(mir_location_text(context, mps_position(term))));
  }
  const term_node* field = mps_operand(term, 2);
  std::string narrow;
  if (mps_head_constant(field) == mir_builtin(context, mps_builtin::string_to_mxarray) && field->count >= 2 &&
      mps_is_constant_term(mps_operand(field, 1))) {
    field = mps_operand(field, 1);
  }
  if (!mps_is_constant_term(field)) return false;
  const _constant* c = field->constant;
  if (c->type == mps_common_type(context->common_context, mps_common::string_type)) {
    narrow.assign(c->value.string.chars, c->value.string.length);
  } else if (c->type == mps_builtin_type(context->builtin_context, mps_builtin::array_type)) {
    _constant* simple = mps_convert_mxarray_to_partition_type_constant(context->builtin_context, c);
    narrow = mps_ustring_to_cstring(simple);
    mps_delete_constant(context->type_context, simple);
  }
  const term_node* base = mps_operand(term, 1);
  if (const variable_node* read = mir_read_variable_of(context, base)) {
    const std::string name(read->name);
    text->assign(name.begin(), name.end());
  } else if (!dot_chain_text(context, base, text)) {
    return false;
  }
  *text += T('.');
  text->append(narrow.begin(), narrow.end());
  return true;
}

template <class T>
int rewrite_references(_M_to_IR_T<T>* context, mir_rewrite* decided, std::size_t count, term_node** term,
                       const variable_node** failed, const mir_statement_marks* marks) {
  if (count == 0) return 0;
  std::sort(decided, decided + count,
            [](const mir_rewrite& a, const mir_rewrite& b) { return std::less<>()(a.variable, b.variable); });
  outstanding_reads reads(decided, count);
  if (!reads.any()) return 0;
  rewriter<T> r{context, decided, count, term};
  // Only applications and abstractions are visited: a constant or variable
  // term holds nothing to rewrite, and most operands are one (a variable
  // term is passed as a read). The term to visit next is held in `next`,
  // the ones after it in `pending`, the last first: a depth-first walk in
  // source order.
  pending_terms pending;
  term_node* next = nullptr;
  auto add = [&pending, &next, &reads](term_node* t) {
    if (t == nullptr) return;
    if (mps_kind(t) < mps_abstraction_term) {
      if (mps_kind(t) == mps_variable_term) reads.pass(t->variable);
      return;
    }
    if (next != nullptr) pending.push_back(next);
    next = t;
  };
  // Only variable-or-call terms are rewritten for a name decided as a
  // variable, and each stays in the statement that made it: a marked
  // statement that made none of the decided names' is passed over. (A name
  // decided as a function has its field references rewritten too.)
  std::uint64_t decided_bits = 0;
  if (marks != nullptr && !r.any_function) {
    for (std::size_t k = 0; k < count; ++k) decided_bits |= mir_variable_bit(decided[k].variable);
  } else {
    marks = nullptr;
  }
  // Adds the operands of `t` from `first` on, so that the first of them
  // comes next, then the others in order.
  auto add_operands = [&add, marks, decided_bits](term_node* t, std::uint32_t first) {
    term_node* const* operands = t->operands;
    if (marks != nullptr && t == marks->sequence && t->count == marks->count + 1 && first == 1) [[unlikely]] {
      for (std::uint32_t i = t->count; i > first; --i) {
        if ((marks->bits[i - 2] & decided_bits) != 0) add(operands[i - 1]);
      }
      return;
    }
    for (std::uint32_t i = t->count; i > first; --i) add(operands[i - 1]);
  };
  add(*term);
  while (reads.any() && (next != nullptr || !pending.empty())) {
    term_node* t = next;
    if (t != nullptr) {
      next = nullptr;
    } else {
      t = pending.back();
      pending.pop_back();
    }
    if (mps_kind(t) == mps_abstraction_term) {
      add(t->body);
      continue;
    }
    if (t->count == 0) continue;
    const term_node* head = t->operands[0];
    // Only an application headed by one of the looked-for constants may be
    // rewritten; any other is passed through to its operands. A constant
    // head holds nothing to visit: the walk goes on with operand 1.
    std::uint32_t first = 0;
    if (head != nullptr && mps_kind(head) == mps_constant_term) {
      const _constant* c = head->constant;
      first = 1;
      if (c == r.variable_or_call_outputs || c == r.variable_or_call || (c == r.rdot && r.any_function)) {
        const int before = r.count;
        try {
          t = r.rewrite_one(t);
        } catch (...) {
          if (failed != nullptr) *failed = r.v;
          throw;
        }
        if (r.count != before) reads.recount();
        if (!mps_is_application(t)) {
          add(t);
          continue;
        }
        // The rewritten application may have a new head.
        first = 0;
      }
    }
    add_operands(t, first);
  }
  return r.count;
}

template <class T>
int rewrite_references(_M_to_IR_T<T>* context, const variable_node* v, term_node** term, mir_rewrite_mode mode) {
  mir_rewrite decided{v, mode};
  return rewrite_references(context, &decided, 1, term);
}

#define MFE_M2IR_REWRITING(T)                                                                                 \
  template int rewrite_references<T>(_M_to_IR_T<T>*, const variable_node*, term_node**, mir_rewrite_mode);   \
  template int rewrite_references<T>(_M_to_IR_T<T>*, mir_rewrite*, std::size_t, term_node**,                 \
                                     const variable_node**, const mir_statement_marks*);                     \
  template const variable_node* mir_read_variable_of<T>(const _M_to_IR_T<T>*, const term_node*);             \
  template void mir_note_variable_or_call<T>(_M_to_IR_T<T>*, const term_node*);                              \
  template void mir_forget_variable_or_calls<T>(const _M_to_IR_T<T>*, const term_node*);                     \
  template bool dot_chain_text<T>(_M_to_IR_T<T>*, const term_node*, std::basic_string<T>*);
MFE_M2IR_REWRITING(char)
MFE_M2IR_REWRITING(char16_t)
#undef MFE_M2IR_REWRITING
