#include <ir/ir_terms.h>

#include <cstring>

#include <fl/scope_guard.h>
#include <ir/ir_annotations.h>
#include <ir/ir_constants.h>
#include <ir/ir_state.h>
#include <ir/ir_term_storage.h>
#include <ir/ir_variables.h>
#include <utility/ut_memory.h>

using namespace mps_detail;

namespace {

// mps_delete_variable inline for a reference that a term held (see
// copy_term_variable): one that is not the last goes without a call.
[[gnu::always_inline]] inline void drop_term_variable(_ir_context* ir, variable_node* v) {
  if (v != nullptr) {
    --v->term_references;
    if (v->references > 1) {
      --v->references;
      return;
    }
  }
  mps_delete_variable(ir, v);
}

// A zeroed term of `kind` at `position`.
[[gnu::always_inline]] inline term_node* make_term(_ir_context* ir, mps_term_kind kind, unsigned long position) {
  mps_ir_state& s = state(ir);
  return fill_term(term_pool(s, kind).take(), kind, position);
}

}  // namespace

namespace mps_detail {

term_node* new_term(_ir_context* ir, mps_term_kind kind, unsigned long position) {
  return make_term(ir, kind, position);
}

void free_term(_ir_context* ir, term_node* t) {
  mps_ir_state& s = state(ir);
  term_pool(s, mps_kind(t)).give(t);
}

}  // namespace mps_detail

// The makers below take the common path (a record at hand in its pool)
// without a call, and leave everything else to a separate function, so
// that the common path needs no stack frame.

namespace {

// An application with no entries yet and room for `entries`. A small one is
// one record from the pool of its class, entries inside; a larger one a
// plain record with an array of its own.
[[gnu::noinline]] term_node* make_application(_ir_context* ir, unsigned long position, std::uint32_t entries) {
  mps_ir_state& s = state(ir);
  if (entries <= mps_most_inline_entries) {
    const std::uint32_t k = inline_class_for(entries);
    return fill_inline_application(s.applications[k].take(), k, position);
  }
  std::uint32_t capacity = 0;
  term_node** operands = take_term_array<term_node>(ir, entries, &capacity);
  term_node* t = or_undo([&] { return make_term(ir, mps_application_term, position); },
                         [&] { give_term_array(ir, operands, capacity); });
  t->operands = operands;
  t->capacity = capacity;
  t->record_class = 0;
  return t;
}

// make_application when the record is at hand; null when it is not.
[[gnu::always_inline]] inline term_node* ready_application(_ir_context* ir, unsigned long position,
                                                           std::uint32_t entries) {
  if (entries > mps_most_inline_entries) return nullptr;
  mps_ir_state& s = state(ir);
  const std::uint32_t k = inline_class_for(entries);
  void* record = s.applications[k].take_ready();
  return record != nullptr ? fill_inline_application(record, k, position) : nullptr;
}

// An application with room for `entries`, of the head and `count` operands.
[[gnu::noinline]] term_node* new_application_made(_ir_context* ir, unsigned long position, std::uint32_t entries,
                                                  term_node* head, unsigned long count, term_node* const* operands) {
  return put_entries(make_application(ir, position, entries), head, count, operands);
}

// mps_new_constant_term when the pool must make a slab first.
[[gnu::noinline]] term_node* new_constant_term_made(_ir_context* ir, unsigned long position, _constant* c) {
  term_node* t = make_term(ir, mps_constant_term, position);
  t->constant = copy_term_constant(state(ir), c);
  return t;
}

}  // namespace

term_node* mps_new_constant_term(_ir_context* ir, unsigned long position, _constant* c) {
  term_node* t = ready_constant_term(ir, position, c);
  return t != nullptr ? t : new_constant_term_made(ir, position, c);
}

namespace {

// mps_new_variable_term when the pool must make a slab first.
[[gnu::noinline]] term_node* new_variable_term_made(_ir_context* ir, unsigned long position, variable_node* v) {
  term_node* t = make_term(ir, mps_variable_term, position);
  t->variable = copy_term_variable(v);
  return t;
}

}  // namespace

term_node* mps_new_variable_term(_ir_context* ir, unsigned long position, variable_node* v) {
  term_node* t = ready_variable_term(ir, position, v);
  return t != nullptr ? t : new_variable_term_made(ir, position, v);
}

term_node* mps_new_protected_application(_ir_context* ir, unsigned long position, unsigned long room,
                                         term_node* head) {
  const std::uint32_t entries = entries_for(room);
  term_node* t = ready_application(ir, position, entries);
  if (t == nullptr) return new_application_made(ir, position, entries, head, 0, nullptr);
  return put_entries(t, head, 0, nullptr);
}

term_node* mps_new_application(_ir_context* ir, unsigned long position, term_node* head, unsigned long count,
                               term_node* const* operands) {
  const std::uint32_t entries = entries_for(count);
  term_node* t = ready_application(ir, position, entries);
  if (t == nullptr) return new_application_made(ir, position, entries, head, count, operands);
  return put_entries(t, head, count, operands);
}

term_node* mps_new_application(_ir_context* ir, unsigned long position, term_node* head,
                               std::initializer_list<term_node*> operands) {
  return mps_new_application(ir, position, head, operands.size(), operands.begin());
}

term_node* mps_new_application_unary(_ir_context* ir, unsigned long position, term_node* head, term_node* operand) {
  return mps_new_application(ir, position, head, 1, &operand);
}

void mps_append_operand_growing(_ir_context* ir, term_node* app, term_node* operand) {
  if (app->capacity == 0xFFFFFFFFu) raise_nomem();
  std::uint32_t capacity = 0;
  term_node** grown = take_term_array<term_node>(ir, app->capacity + 1, &capacity);
  std::memcpy(grown, app->operands, sizeof(term_node*) * app->count);
  if (!entries_inside(app)) give_term_array(ir, app->operands, app->capacity);
  app->operands = grown;
  app->capacity = capacity;
  mps_put_operand(app, app->count, operand);
  ++app->count;
}

namespace {

// Stores the bound variables of a new abstraction in its array: the
// caller's references to them become the abstraction's.
inline void store_bound_variables(variable_node** bound, unsigned long count, variable_node* const* variables) {
  for (unsigned long i = 0; i < count; ++i) {
    variable_node* v = variables[i];
    adopt_term_variable(v);
    bound[i] = v;
  }
}

// mps_new_abstraction when a record or array must be made first, or the
// bound variables are many.
[[gnu::noinline]] term_node* new_abstraction_made(_ir_context* ir, unsigned long position, unsigned long count,
                                                  variable_node* const* variables, term_node* body) {
  if (count > 0xFFFFFFFFul) raise_nomem();
  variable_node** bound = nullptr;
  std::uint32_t capacity = 0;
  if (count != 0) bound = take_term_array<variable_node>(ir, static_cast<std::uint32_t>(count), &capacity);
  term_node* t = or_undo([&] { return new_term(ir, mps_abstraction_term, position); },
                         [&] { give_term_array(ir, bound, capacity); });
  store_bound_variables(bound, count, variables);
  t->variables = bound;
  t->count = static_cast<std::uint32_t>(count);
  t->body = body;
  if (body != nullptr) body->parent = t;
  return t;
}

}  // namespace

term_node* mps_new_abstraction(_ir_context* ir, unsigned long position, unsigned long count,
                               variable_node* const* variables, term_node* body) {
  mps_ir_state& s = state(ir);
  if (count > pointer_arrays::kLargestPooled ||
      (count != 0 && !s.term_arrays.ready(static_cast<std::uint32_t>(count)))) {
    return new_abstraction_made(ir, position, count, variables, body);
  }
  void* record = s.terms.take_ready();
  if (record == nullptr) return new_abstraction_made(ir, position, count, variables, body);
  variable_node** bound = nullptr;
  if (count != 0) {
    std::uint32_t capacity = 0;
    bound = reinterpret_cast<variable_node**>(s.term_arrays.take_ready(static_cast<std::uint32_t>(count), &capacity));
    store_bound_variables(bound, count, variables);
  }
  term_node* t = fill_term(record, mps_abstraction_term, position);
  t->variables = bound;
  t->count = static_cast<std::uint32_t>(count);
  t->body = body;
  if (body != nullptr) body->parent = t;
  return t;
}

term_node* mps_clone_term(_ir_context* ir, const term_node* t) {
  if (t == nullptr) return nullptr;
  const unsigned long position = mps_position(t);
  switch (mps_kind(t)) {
    case mps_constant_term: {
      term_node* copy = mps_new_constant_term(ir, position, t->constant);
      copy->text = or_undo([&] { return mps_really_copy_constant_string_annotation(ir->memory, t->text); },
                           [&] { mps_delete_term(ir, copy); });
      if (copy->text != nullptr) state(ir).constant_texts = true;
      return copy;
    }
    case mps_variable_term: return mps_new_variable_term(ir, position, t->variable);
    case mps_abstraction_term: {
      term_node* body = mps_clone_term(ir, t->body);
      term_node* copy = or_undo([&] { return mps_new_abstraction(ir, position, t->count, t->variables, body); },
                                [&] { mps_delete_term_recursively(ir, body); });
      for (std::uint32_t i = 0; i < t->count; ++i) mps_copy_variable(ir, t->variables[i]);
      return copy;
    }
    case mps_application_term: {
      term_node* copy = mps_new_protected_application(ir, position, t->count - 1, nullptr);
      or_undo(
          [&] {
            mps_put_operand(copy, 0, mps_clone_term(ir, t->operands[0]));
            for (std::uint32_t i = 1; i < t->count; ++i) {
              mps_put_operand(copy, i, mps_clone_term(ir, t->operands[i]));
              copy->count = i + 1;
            }
          },
          [&] { mps_delete_term_recursively(ir, copy); });
      return copy;
    }
  }
  return nullptr;
}

void mps_replace_term(_ir_context* ir, term_node* old, term_node* replacement) {
  ++state(ir).replacements;
  term_node* parent = old->parent;
  if (mps_is_application(parent)) {
    for (std::uint32_t i = 0; i < parent->count; ++i) {
      if (parent->operands[i] == old) {
        parent->operands[i] = replacement;
        break;
      }
    }
  } else if (mps_is_abstraction(parent) && parent->body == old) {
    parent->body = replacement;
  }
  if (replacement != nullptr) replacement->parent = parent;
  old->parent = nullptr;
}

void mps_replace_constant_in_constant_term(_ir_context* ir, term_node* t, _constant* c) {
  _constant* old = t->constant;
  t->constant = adopt_term_constant(state(ir), mps_copy_constant(ir->types, c));
  drop_term_constant(ir->types, old);
}

void mps_replace_variable_in_variable_term(_ir_context* ir, term_node* t, variable_node* v) {
  variable_node* old = t->variable;
  t->variable = copy_term_variable(v);
  drop_term_variable(ir, old);
}

void mps_rebind_variable(_ir_context* ir, term_node* abstraction, std::uint32_t i, variable_node* v) {
  variable_node* old = abstraction->variables[i];
  adopt_term_variable(v);
  abstraction->variables[i] = v;
  drop_term_variable(ir, old);
}

int mps_compare_terms_ignore_annot(const term_node* a, const term_node* b) {
  if (a == b) return 0;
  if (a == nullptr || b == nullptr || mps_kind(a) != mps_kind(b)) return 1;
  switch (mps_kind(a)) {
    case mps_constant_term: return a->constant == b->constant ? 0 : 1;
    case mps_variable_term: return a->variable == b->variable ? 0 : 1;
    case mps_abstraction_term:
      if (a->count != b->count) return 1;
      for (std::uint32_t i = 0; i < a->count; ++i) {
        if (a->variables[i] != b->variables[i]) return 1;
      }
      return mps_compare_terms_ignore_annot(a->body, b->body);
    case mps_application_term:
      if (a->count != b->count) return 1;
      for (std::uint32_t i = 0; i < a->count; ++i) {
        if (mps_compare_terms_ignore_annot(a->operands[i], b->operands[i]) != 0) return 1;
      }
      return 0;
  }
  return 1;
}

namespace {

// A part of a paired record going, whose head is `head`: the record, to be
// given back, when the other part went before; else null, and the head
// tells that the part went (`went`: the state that leaves the other part).
inline term_node* part_leaves(mps_ir_state& s, term_node* head, std::uint32_t went) {
  if (head->count == mps_paired_both) {
    head->count = went;
    ++s.paired_lone;
    return nullptr;
  }
  --s.paired_lone;
  return head;
}
inline term_node* head_leaves(mps_ir_state& s, term_node* head) {
  return part_leaves(s, head, mps_paired_application_only);
}
inline term_node* application_leaves(mps_ir_state& s, term_node* app) {
  return part_leaves(s, paired_head_of(app), mps_paired_head_only);
}
// Whether the head part of a paired record is a term in use.
inline bool head_lives(const term_node* head) { return head->count != mps_paired_application_only; }

// Frees one term and what it holds but its subterms.
void delete_one(_ir_context* ir, term_node* t) {
  switch (mps_kind(t)) {
    case mps_constant_term:
      if (t->text != nullptr) ut_mem_free(ir->memory, t->text);
      drop_term_constant(ir->types, t->constant);
      if (is_paired_head(t)) {
        mps_ir_state& s = state(ir);
        if (term_node* record = head_leaves(s, t)) paired_pool(s, paired_application_of(record)).give(record);
        return;
      }
      break;
    case mps_variable_term: drop_term_variable(ir, t->variable); break;
    case mps_abstraction_term:
      for (std::uint32_t i = t->count; i-- > 0;) drop_term_variable(ir, t->variables[i]);
      give_term_array(ir, t->variables, variables_capacity(t->count));
      break;
    case mps_application_term: {
      mps_ir_state& s = state(ir);
      const std::uint32_t k = t->record_class;
      if (!entries_inside(t)) give_term_array(ir, t->operands, t->capacity);
      if (k >= mps_first_paired_class) {
        if (term_node* record = application_leaves(s, t)) s.paired[k - mps_first_paired_class].give(record);
        return;
      }
      if (k != 0) {
        s.applications[k - 1].give(t);
        return;
      }
      break;
    }
  }
  free_term(ir, t);
}

}  // namespace

void mps_delete_term(_ir_context* ir, term_node* t) {
  if (t != nullptr) delete_one(ir, t);
}

namespace {

// Releases what terms hold (their constant or variable, source text,
// bound variables and operand array), their records aside. The outstanding
// constant references it drops are counted in a local and handed to the
// type context once at the end (also when a release below raises, so that
// the count stays true).
class holdings_release {
 public:
  explicit holdings_release(_ir_context* ir) : ir_(ir) {}
  holdings_release(const holdings_release&) = delete;
  holdings_release& operator=(const holdings_release&) = delete;
  ~holdings_release() { count_reference(ir_->types, -references_); }

  // A constant term or a variable term.
  void leaf(term_node* t) {
    if (mps_kind(t) == mps_constant_term) {
      if (t->text != nullptr) ut_mem_free(ir_->memory, t->text);
      _constant* c = t->constant;
      if (c == nullptr) return;
      --c->term_references;
      if (c->references > 1) {
        --c->references;
        ++references_;
      } else {
        mps_delete_constant(ir_->types, c);
      }
    } else {
      drop_term_variable(ir_, t->variable);
    }
  }
  // An application, once its entries were read.
  void application(term_node* t) {
    if (!entries_inside(t)) give_term_array(ir_, t->operands, t->capacity);
  }
  // An abstraction, once its body was read.
  void abstraction(term_node* t) {
    for (std::uint32_t i = t->count; i-- > 0;) drop_term_variable(ir_, t->variables[i]);
    give_term_array(ir_, t->variables, variables_capacity(t->count));
  }
  // A term of any kind.
  void term(term_node* t) {
    switch (mps_kind(t)) {
      case mps_application_term: application(t); break;
      case mps_abstraction_term: abstraction(t); break;
      default: leaf(t); break;
    }
  }

 protected:
  _ir_context* ir_;

 private:
  long references_ = 0;
};

// What the recursive delete gives back, gathered in locals: what the terms
// hold, and their records by pool, handed to the pools once at the end.
class release_batch : public holdings_release {
 public:
  explicit release_batch(_ir_context* ir) : holdings_release(ir) {}
  ~release_batch() {
    mps_ir_state& s = state(ir_);
    s.constant_terms.give(constant_records_);
    s.terms.give(records_[0]);
    for (std::uint32_t k = 0; k < mps_inline_entry_classes; ++k) {
      s.applications[k].give(records_[k + 1]);
      s.paired[k].give(paired_[k]);
    }
  }

  void leaf(term_node* t) {
    holdings_release::leaf(t);
    if (mps_kind(t) != mps_constant_term) {
      record(t, 0);
    } else if (!is_paired_head(t)) {
      constant_records_.add(t);
    } else if (term_node* r = head_leaves(state(ir_), t)) {
      paired_[paired_application_of(r)->record_class - mps_first_paired_class].add(r);
    }
  }
  void application(term_node* t) {
    holdings_release::application(t);
    const std::uint32_t k = t->record_class;
    if (k < mps_first_paired_class) {
      record(t, k);
    } else if (term_node* r = application_leaves(state(ir_), t)) {
      paired_[k - mps_first_paired_class].add(r);
    }
  }
  void abstraction(term_node* t) {
    holdings_release::abstraction(t);
    record(t, 0);
  }

 private:
  // The record goes to the batch of its pool: 0 the plain records, k the
  // application records of inline class k - 1.
  void record(term_node* t, std::uint32_t pool) { records_[pool].add(t); }

  fixed_pool::batch records_[1 + mps_inline_entry_classes];
  fixed_pool::batch constant_records_;  // of the constant terms' pool
  fixed_pool::batch paired_[mps_inline_entry_classes];  // paired records whose parts both went
};

}  // namespace

void mps_delete_term_recursively(_ir_context* ir, term_node* t) {
  // Without recursion, so that no depth of term can exhaust the stack: the
  // terms still to delete form a list threaded through their parent links,
  // which nothing reads once their parent is going.
  //
  // It asks for the operand array (or body) of a term it puts on the list,
  // which is read when that term comes off it. Operand records are not
  // asked for ahead: they are read right after, and mostly lie in the
  // order the walk reads them, which the memory's own prefetching follows.
  if (t == nullptr) return;
  release_batch released(ir);
  t->parent = nullptr;
  term_node* pending = t;
  while (pending != nullptr) {
    term_node* n = pending;
    pending = n->parent;
    // A constant or variable child has no children: it goes at once.
    auto push = [&pending, &released](term_node* child) {
      if (child == nullptr) return;
      const mps_term_kind kind = mps_kind(child);
      if (kind < mps_abstraction_term) {
        released.leaf(child);
        return;
      }
      __builtin_prefetch(kind == mps_application_term ? static_cast<const void*>(child->operands)
                                                      : static_cast<const void*>(child->body));
      child->parent = pending;
      pending = child;
    };
    switch (mps_kind(n)) {
      case mps_application_term: {
        term_node* const* operands = n->operands;
        for (std::uint32_t i = n->count; i-- > 0;) push(operands[i]);
        released.application(n);
        break;
      }
      case mps_abstraction_term:
        push(n->body);
        released.abstraction(n);
        break;
      default: released.leaf(n); break;
    }
  }
}

mps_term_storage_mark mps_mark_term_storage(const _ir_context* ir) {
  const mps_ir_state& s = state(ir);
  mps_term_storage_mark mark{s.constant_terms.taken() + s.terms.taken(), s.constant_terms.live() + s.terms.live(),
                             s.replacements};
  for (const fixed_pool& pool : s.applications) {
    mark.taken += pool.taken();
    mark.live += pool.live();
  }
  for (const fixed_pool& pool : s.paired) {
    mark.taken += pool.taken();
    mark.live += 2 * pool.live();
  }
  mark.live -= s.paired_lone;
  return mark;
}

void mps_delete_every_term(_ir_context* ir) {
  // What the terms hold goes through its holders, not the terms: the
  // constants and variables drop the references they count as their terms'
  // in one step each, and the arrays terms own go with their pools. Term
  // records are read only for the texts of constant terms, in the order of
  // storage. The pools count them all given back at the end, also when a
  // release raises (what the rest held is then lost, never freed twice).
  mps_ir_state& s = state(ir);
  fl::util::scope_guard give_all([&s] {
    s.constant_terms.give_all();
    s.constant_texts = false;
    s.terms.give_all();
    for (fixed_pool& applications : s.applications) applications.give_all();
    for (fixed_pool& paired : s.paired) paired.give_all();
    s.paired_lone = 0;
    s.term_arrays.give_all();
  });
  // The constant terms' references: while this is the only IR context over
  // its type context, every reference a constant counts as a term's is one
  // of the terms going now, so the constants listed as holding some drop
  // them (fewer than the terms), and the terms' records are read only for
  // their texts.
  _type_context* types = ir->types;
  if (types != nullptr && types->state != nullptr && types->state->ir_contexts == 1) {
    if (s.constant_texts) {
      s.constant_terms.for_each_taken([ir](void* record) {
        ut_mem_free(ir->memory, static_cast<term_node*>(record)->text);
      });
      for (const fixed_pool& paired : s.paired) {
        paired.for_each_taken([ir](void* record) {
          auto* head = static_cast<term_node*>(record);
          if (head_lives(head)) ut_mem_free(ir->memory, head->text);
        });
      }
    }
    drop_every_term_reference(types);
  } else {
    holdings_release held(ir);
    s.constant_terms.for_each_taken([&held](void* record) { held.leaf(static_cast<term_node*>(record)); });
    for (const fixed_pool& paired : s.paired) {
      paired.for_each_taken([&held](void* record) {
        auto* head = static_cast<term_node*>(record);
        if (head_lives(head)) held.leaf(head);
      });
    }
  }
  // A variable's term references are all its own context's terms'.
  drop_every_variable_term_reference(ir);
}

int mps_int_from_term(const term_node* t) {
  if (!mps_is_constant_term(t)) return 0;
  const _constant* c = t->constant;
  switch (c->type->code) {
    case mps_code_int: return c->value.int_value;
    case mps_code_boolean: return c->value.bool_value ? 1 : 0;
    case mps_code_double: {
      const double d = c->value.double_value;
      if (!(d > -2147483649.0 && d < 2147483648.0)) return d > 0 ? 2147483647 : (d < 0 ? -2147483647 - 1 : 0);
      return static_cast<int>(d);
    }
    default: return 0;
  }
}

void mps_column_major_sort_list(void** items, unsigned int m, unsigned int n) {
  // In place: the item at row-major index k = i*n + j belongs at j*m + i.
  // Each cycle of that permutation is walked once, from its smallest index.
  const std::size_t total = std::size_t{m} * n;
  if (m <= 1 || n <= 1) return;
  auto target = [m, n](std::size_t k) { return (k % n) * m + k / n; };
  for (std::size_t start = 1; start + 1 < total; ++start) {
    std::size_t k = target(start);
    while (k > start) k = target(k);
    if (k < start) continue;  // this cycle was moved from a smaller index
    void* carried = items[start];
    k = start;
    do {
      const std::size_t next = target(k);
      void* displaced = items[next];
      items[next] = carried;
      carried = displaced;
      k = next;
    } while (k != start);
  }
}
