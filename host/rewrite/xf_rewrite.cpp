// Transforming terms: the bottom-up walk, the rewrite of one term, and the
// building of right sides.

#include <cstdio>
#include <string>

#include <ir/ir_terms.h>
#include <ir/ir_unparse.h>
#include <ir/ir_variables.h>
#include <rewrite/xf_internal.h>
#include <rewrite/xf_owner.h>

namespace xf_detail {

namespace {

// Deepest nesting of rewrites inside the building of right sides.
constexpr std::uint32_t kMaxDepth = 1000;
// Each term a transform visits adds this many rewrites to its budget.
constexpr std::uint64_t kStepsPerTerm = 64;

// Throws for tables or callbacks that break what the builder relies on; a callback that may
// decline is signalled by a false return instead.
[[noreturn]] void bad_program(const std::string& what) { throw xf_program_error("rule program: " + what); }

// Final IDs count from 1 and the index table from 0, so ID 1 reads entry 0. ID 0 ends an arc list
// and must not be passed.
const char* rule_name(const _xf_engine_folder* e, std::uint32_t final_id) {
  const _xf_transformer& t = e->state->transformer;
  return t.rule_names[t.rule_name_index[final_id - 1]];
}

// A term of the right side being built, with whether the builder owns it.
struct built {
  term_node* term;
  // False for a borrowed term, which still hangs in the matched term or among a let's items and is
  // freed there.
  bool owned;
};

// The terms a builder holds; those it still owns are deleted with it.
class built_terms {
 public:
  built_terms(_ir_context* ir) : ir_(ir), items_(ir->memory) {}
  built_terms(const built_terms&) = delete;
  built_terms& operator=(const built_terms&) = delete;
  ~built_terms() {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].owned) mps_delete_term_recursively(ir_, items_[i].term);
    }
  }
  void push(term_node* t, bool owned) { items_.push(built{t, owned}); }
  std::size_t size() const { return items_.size(); }
  term_node* term(std::size_t i) { return items_[i].term; }
  // The terms, handed on: the builder no longer owns them.
  void release() {
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i].owned = false;
  }
  // Copies the pointers into `out` and returns its storage, so `out` must live as long as the
  // array is used.
  term_node** terms(small_vector<term_node*, 16>& out) {
    for (std::size_t i = 0; i < items_.size(); ++i) out.push(items_[i].term);
    return out.data();
  }

 private:
  _ir_context* ir_;
  small_vector<built, 16> items_;
};

// Deletes a term unless released.
using term_guard = xf_owner<_ir_context, term_node, mps_delete_term_recursively>;

// Raises the engine's nesting for one rewrite.
class depth_guard {
 public:
  explicit depth_guard(_xf_engine_folder* e) : e_(e) {
    // No destructor runs when a constructor throws, so the increment is undone here first. Depth
    // 1000 still passes; 1001 throws.
    if (++e_->depth > kMaxDepth) {
      --e_->depth;
      throw xf_runaway_error("term rewriting nested deeper than " + std::to_string(kMaxDepth) +
                             " rewrites: the rule set does not terminate");
    }
  }
  depth_guard(const depth_guard&) = delete;
  depth_guard& operator=(const depth_guard&) = delete;
  ~depth_guard() { --e_->depth; }

 private:
  _xf_engine_folder* e_;
};

// Builds a right side from the slots that a match filled. A false return means a callback
// declined, an exception means a bad program or a runaway; either way the guards on the stack free
// what was built so far. The slots belong to the caller and change as terms are moved and as maps
// and lets bind their own.
struct builder {
  _xf_engine_folder* e;
  _ir_context* ir;
  xf_binding* slots;
  unsigned long position;

  const xf_callback_reference& callback(std::uint32_t index) const {
    return e->state->transformer.callbacks[index];
  }

  term_node* bound_term(const xf_template_node* n, bool borrow) {
    xf_binding& b = slots[n->id];
    if (b.term == nullptr) bad_program("a right side uses a slot its left side did not bind");
    if (borrow) return b.term;
    if (n->extra == 0) return mps_clone_term(ir, b.term);
    term_node* t = b.term;
    // Emptying the place the term hung in keeps it from being freed with its old owner, the
    // matched term or a let's items. The emptied slot makes a second use of it fail above.
    if (b.location != nullptr) *b.location = nullptr;
    t->parent = nullptr;
    b.term = nullptr;
    return t;
  }

  // Builds the template `n`; false when a callback declined. `reduce_top`:
  // bring the result to normal form (its owner does it otherwise).
  bool term(const xf_template_node* n, term_node** out, bool reduce_top) {
    *out = nullptr;
    switch (n->kind) {
      // Returns past the reduce step below: in a transform, the parts of the matched term were
      // walked before the term itself.
      case xf_build_bound: *out = bound_term(n, false); return true;
      case xf_build_constant:
        *out = mps_new_constant_term(ir, position, e->term_types->constants[n->id]);
        break;
      case xf_build_application: {
        const std::uint32_t* list = children_of(e, n);
        term_node* head = nullptr;
        if (!term(node_at(e, list[0]), &head, true)) return false;
        // Guards the head while the operands are built, since one of them may decline or throw.
        term_guard head_guard(ir, head);
        built_terms operands(ir);
        if (!operand_list(list + 1, operands, false)) return false;
        small_vector<term_node*, 16> array(ir->memory);
        term_node** ops = operands.terms(array);
        *out = mps_new_application(ir, position, head, operands.size(), ops);
        // Ownership passes only once the application exists; until then the guards would free the
        // head and operands.
        head_guard.release();
        operands.release();
        break;
      }
      case xf_build_abstraction: {
        term_node* body = nullptr;
        if (!term(node_at(e, *children_of(e, n)), &body, true)) return false;
        term_guard body_guard(ir, body);
        *out = mps_new_abstraction(ir, position, 0, nullptr, body);
        body_guard.release();
        break;
      }
      case xf_build_call: {
        const xf_callback_reference& cb = callback(n->id);
        if (!call(cb, children_of(e, n), out)) return false;
        break;
      }
      // The flag goes on to the body, so the result is not reduced a second time here.
      case xf_build_let: return let(n, out, reduce_top);
      case xf_build_keep: bad_program("keep stands only as a whole right side");
      default: bad_program("a right side holds a left-side node");
    }
    if (reduce_top) {
      try {
        reduce(e, out);
      } catch (...) {
        // Reduction may have replaced the term before it threw, so what is deleted is whatever
        // `out` holds now.
        mps_delete_term_recursively(ir, *out);
        *out = nullptr;
        throw;
      }
    }
    return true;
  }

  // Builds a list of operand templates (runs and maps expand in place).
  // `borrow`: the terms go to a callback that only reads them, so bound
  // terms are handed over as they stand.
  bool operand_list(const std::uint32_t* list, built_terms& out, bool borrow) {
    for (; *list != xf_end; ++list) {
      const xf_template_node* n = node_at(e, *list);
      if (n->kind == xf_build_splice) {
        xf_binding& b = slots[n->id];
        for (std::uint32_t i = 0; i < b.count; ++i) {
          term_node*& at = b.location[i];
          if (at == nullptr) bad_program("a right side uses a run it has moved");
          if (borrow) {
            out.push(at, false);
          } else if (n->extra == 0) {
            out.push(mps_clone_term(ir, at), true);
          } else {
            term_node* t = at;
            // A null entry marks the operand as moved: deleting the matched term no longer reaches
            // it, and a later splice or map over the same run stops with an error.
            at = nullptr;
            t->parent = nullptr;
            out.push(t, true);
          }
        }
      } else if (n->kind == xf_build_map) {
        if (!map(n, out, borrow)) return false;
      } else if (!operand(n, out, borrow)) {
        return false;
      }
    }
    return true;
  }

  bool operand(const xf_template_node* n, built_terms& out, bool borrow) {
    // Only a directly bound term can be lent. Any other template makes a new term, which the list
    // owns even when the callback just reads it.
    if (borrow && n->kind == xf_build_bound) {
      out.push(bound_term(n, true), false);
      return true;
    }
    term_node* t = nullptr;
    // Operands are reduced here because the loop that later reduces the whole result tries rules
    // on its root only.
    if (!term(n, &t, true)) return false;
    out.push(t, true);
    return true;
  }

  bool map(const xf_template_node* n, built_terms& out, bool borrow) {
    // `id` packs two slots: 0x00050002 maps over the run in slot 2 and binds each operand to slot
    // 5; a high half of 0xFFFF binds none. The run is copied because matching an element writes to
    // the slots.
    const xf_binding run = slots[n->id & 0xFFFF];
    const std::uint32_t element_slot = n->id >> 16;
    const std::uint32_t element_pattern =
        n->extra == xf_end ? xf_end : *children_of(e, node_at(e, n->extra));
    const xf_template_node* body = node_at(e, *children_of(e, n));
    for (std::uint32_t i = 0; i < run.count; ++i) {
      term_node** at = &run.location[i];
      if (*at == nullptr) bad_program("a map runs over operands that were moved");
      // Matching again binds the parts of this one operand, overwriting those of the operand
      // before it, so the body must be built before the next turn.
      if (element_pattern != xf_end && !match(e, node_at(e, element_pattern), *at, at, slots)) {
        bad_program("an operand of a run no longer matches its pattern");
      }
      // The binding keeps the operand's place in the run, so a body that moves it empties that
      // entry.
      if (element_slot != 0xFFFF) slots[element_slot] = xf_binding{*at, at, 0};
      if (!operand(body, out, borrow)) return false;
    }
    return true;
  }

  // Calls a callback with the arguments built from `list`; a list callback's
  // items go to `items` (owned by the caller), a term callback's result to
  // `*out`. False when it declines.
  bool call(const xf_callback_reference& cb, const std::uint32_t* list, term_node** out,
            _term_list** items = nullptr) {
    const bool takes = (cb.flags & xf_callback_takes_arguments) != 0;
    built_terms args(ir);
    // A callback that does not take its arguments gets bound terms as they stand. Terms built just
    // for the call stay owned by `args` and are deleted when it returns.
    if (!operand_list(list, args, !takes)) return false;
    small_vector<term_node*, 16> array(ir->memory);
    term_node** terms = args.terms(array);
    _term_list arguments{terms, static_cast<std::uint32_t>(args.size()), static_cast<std::uint32_t>(args.size())};
    // Released before the call, because from then on the callback owns the terms, even if it
    // declines.
    if (takes) args.release();
    if (cb.flags & xf_callback_returns_list) {
      *items = cb.list(e->client, &arguments);
      if (*items == nullptr) return declined(cb);
      return true;
    }
    *out = cb.term(e->client, &arguments);
    if (*out == nullptr) return declined(cb);
    return true;
  }

  bool declined(const xf_callback_reference& cb) {
    if ((cb.flags & xf_callback_may_decline) == 0) {
      bad_program(std::string("callback ") + cb.name + " gave no term but may not decline");
    }
    return false;
  }

  bool let(const xf_template_node* n, term_node** out, bool reduce_top) {
    const xf_callback_reference& cb = callback(n->id);
    // An `extra` of 0x00020003 wants two items, in slots 3 and 4.
    const std::uint32_t first = n->extra & 0xFFFF;
    const std::uint32_t wanted = n->extra >> 16;
    // The children: the callback's arguments, then the body.
    const std::uint32_t* list = children_of(e, n);
    // For children a, b, body the count is 3: a and b go to `args` with a new end mark, and
    // list[2] is the body.
    std::uint32_t count = 0;
    while (list[count] != xf_end) ++count;
    small_vector<std::uint32_t, 16> args(ir->memory);
    for (std::uint32_t i = 0; i + 1 < count; ++i) args.push(list[i]);
    args.push(xf_end);
    const xf_template_node* body = node_at(e, list[count - 1]);
    // The items, owned here until the body moves them.
    small_vector<term_node*, 8> held(ir->memory);
    // Declared after `held`, so it is destroyed first and can still read the items. It covers
    // declines and exceptions as well as items the body only copied.
    struct holder {
      _ir_context* ir;
      small_vector<term_node*, 8>& items;
      ~holder() {
        for (std::size_t i = 0; i < items.size(); ++i) mps_delete_term_recursively(ir, items[i]);
      }
    } hold{ir, held};
    if (cb.flags & xf_callback_returns_list) {
      _term_list* result = nullptr;
      if (!call(cb, args.data(), nullptr, &result)) return false;
      // Grows `held` to its full size before any term is taken over, so no growth can fail while a
      // term is in both lists.
      for (std::uint32_t i = 0; i < result->count; ++i) held.push(nullptr);
      for (std::uint32_t i = 0; i < result->count; ++i) {
        held[i] = result->terms[i];
        if (held[i] != nullptr) held[i]->parent = nullptr;
      }
      // The terms now belong to `held`; with a count of zero the list is freed without them.
      result->count = 0;
      mps_mem_delete_term_list_CPP(ir, result);
    } else {
      term_node* result = nullptr;
      if (!call(cb, args.data(), &result)) return false;
      held.push(result);
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (held[i] == nullptr) bad_program(std::string("callback ") + cb.name + " gave an empty item");
      // Items are reduced before they are bound, since the body uses bound terms without reducing
      // them.
      reduce(e, &held[i]);
    }
    // With two items wanted and one given, that item becomes the whole result and the body is
    // never built. It has already been reduced above.
    if (held.size() == 1 && wanted > 1) {
      // The callback ended the rewrite with a term of its own (an error term).
      *out = held[0];
      held[0] = nullptr;
      return true;
    }
    if (held.size() != wanted) {
      bad_program(std::string("callback ") + cb.name + " gave " + std::to_string(held.size()) + " items for " +
                  std::to_string(wanted));
    }
    // The slots point into `held`, which must not grow from here on. A move empties the entry, so
    // the holder does not free that term too.
    for (std::uint32_t i = 0; i < wanted; ++i) slots[first + i] = xf_binding{held[i], &held[i], 0};
    return term(body, out, reduce_top);
  }
};

// Tries the rules of the term at `slot` once; true when one rewrote it.
bool rewrite_once(_xf_engine_folder* e, term_node** slot, bool* kept) {
  term_node* t = *slot;
  const std::uint32_t state = state_of_term(e, t);
  // State 0 has no arc list, so no rule can apply.
  if (state == 0) return false;
  _ir_context* ir = e->term_types->ir;
  // One frame serves every candidate: a rule that matches binds every slot
  // its right side uses.
  binding_frame frame(e->parser, e->state_slots[state]);
  atom_cache labels;
  for (const xf_arc* arc = e->arc_lists[state]; arc->final_id != 0; ++arc) {
    const xf_rule_record* rule = e->final_rules[arc->final_id];
    // A rule with class bits needs at least one of them active: bits 2 under a mask of 1 are
    // skipped, bits 2 under 3 are tried.
    if (rule->classes != 0 && (rule->classes & e->active_mask) == 0) continue;
    if (!match(e, rule->lhs, t, slot, frame.slots(), &labels)) continue;
    // Counts as an application but not as a step, and ends the search so that later rules leave
    // the term alone.
    if (rule->rhs->kind == xf_build_keep) {
      ++e->applications[arc->final_id];
      *kept = true;
      return false;
    }
    builder b{e, ir, frame.slots(), mps_position(t)};
    term_node* result = nullptr;
    // A declined rule falls through to the next arc. The root is left unreduced because the loop
    // in reduce() tries the rules on it again, which adds no nesting.
    if (!b.term(rule->rhs, &result, false)) continue;
    // The result takes over the parent and the slot before the old term is deleted. Parts moved
    // into the result have left the old term by now, so the deletion spares them.
    result->parent = t->parent;
    *slot = result;
    mps_delete_term_recursively(ir, t);
    ++e->applications[arc->final_id];
    if (e->verbosity >= 3) {
      std::fprintf(stderr, "xf: %s at %lu\n", rule_name(e, arc->final_id), mps_position(result));
    }
    // A budget of 64 allows 64 rewrites; the 65th throws, with its result already in place.
    if (++e->steps > e->budget) {
      throw xf_runaway_error("term rewriting stopped after " + std::to_string(e->steps) +
                             " rewrites: the rule set does not terminate (last rule " +
                             rule_name(e, arc->final_id) + ")");
    }
    return true;
  }
  return false;
}

// Counts one transform, the outermost of which starts the step count.
class transform_guard {
 public:
  explicit transform_guard(_xf_engine_folder* e) : e_(e) {
    // A transform started inside another keeps the running count, so nesting cannot renew the
    // budget from its base.
    if (e_->transforms++ == 0) {
      e_->steps = 0;
      e_->budget = e_->step_base;
    }
  }
  transform_guard(const transform_guard&) = delete;
  transform_guard& operator=(const transform_guard&) = delete;
  ~transform_guard() { --e_->transforms; }

 private:
  _xf_engine_folder* e_;
};

}  // namespace

// Rewrites the root of the term at `slot` until no rule applies or a keep rule matches. It does
// not walk the operands; the slot may hold a different term afterwards.
void reduce(_xf_engine_folder* e, term_node** slot) {
  depth_guard depth(e);
  bool kept = false;
  while (*slot != nullptr && !kept && rewrite_once(e, slot, &kept)) {
  }
}

}  // namespace xf_detail

using namespace xf_detail;

void mps_xfe_transform(_xf_engine_folder* e, term_node** slot) {
  if (!e->initialized) throw xf_program_error("rule program: transform before installation");
  transform_guard counting(e);
  // Children before parents, with an explicit stack: terms may nest deeply.
  struct frame {
    term_node** slot;
    std::uint32_t next;
  };
  small_vector<frame, 64> stack(e->term_types->ir->memory);
  if (*slot == nullptr) return;
  stack.push(frame{slot, 0});
  while (!stack.empty()) {
    frame& f = stack.back();
    term_node* t = *f.slot;
    // `next` is zero only on the first visit, so each term adds its 64 steps once: an application
    // with two leaf operands adds 192 in all.
    if (f.next == 0) e->budget += kStepsPerTerm;
    if (mps_is_application(t) && f.next < t->count) {
      // The index advances before the push, so `f`, a reference into the stack, is not needed once
      // the stack has changed.
      term_node** child = &t->operands[f.next++];
      if (*child != nullptr) stack.push(frame{child, 0});
      continue;
    }
    if (mps_is_abstraction(t) && f.next == 0) {
      f.next = 1;
      if (t->body != nullptr) stack.push(frame{&t->body, 0});
      continue;
    }
    // The slot is copied out because popping ends the life of `f`. By now the children are
    // reduced, so rules see their final form.
    term_node** at = f.slot;
    stack.pop();
    reduce(e, at);
  }
}

namespace {

// Reduces the one term only: unlike a transform it neither walks the operands nor restarts the
// step count.
void label(_xf_engine_folder* e, term_node** slot) {
  ++e->pattern_ids->labels;
  reduce(e, slot);
}

}  // namespace

void mps_xfe_label_constant(_xf_engine_folder* e, term_node** slot) { label(e, slot); }
void mps_xfe_label_variable(_xf_engine_folder* e, term_node** slot) { label(e, slot); }
void mps_xfe_label_application(_xf_engine_folder* e, term_node** slot) { label(e, slot); }
void mps_xfe_label_abstraction(_xf_engine_folder* e, term_node** slot) { label(e, slot); }

std::uint32_t mps_xfe_label_of(const _xf_engine_folder* e, const term_node* t) { return atom_of_term(e, t); }

namespace {

// Replaces each subterm equal to `from`, annotations aside, by its own copy of `to`. A copy is not
// searched again, so replacing x by f(x) ends after one pass.
void substitute_in(_ir_context* ir, term_node** slot, const term_node* from, const term_node* to) {
  term_node* t = *slot;
  if (t == nullptr) return;
  if (mps_compare_terms_ignore_annot(t, from) == 0) {
    term_node* copy = mps_clone_term(ir, to);
    copy->parent = t->parent;
    *slot = copy;
    mps_delete_term_recursively(ir, t);
    return;
  }
  if (mps_is_application(t)) {
    for (std::uint32_t i = 0; i < t->count; ++i) substitute_in(ir, &t->operands[i], from, to);
  } else if (mps_is_abstraction(t)) {
    substitute_in(ir, &t->body, from, to);
  }
}

}  // namespace

// All replacements are made before the walk, so rules see the fully substituted term.
void mps_xfe_substitute(_xf_engine_folder* e, _ir_context* ir, term_node** slot, const term_node* from,
                        const term_node* to) {
  substitute_in(ir, slot, from, to);
  mps_xfe_transform(e, slot);
}
