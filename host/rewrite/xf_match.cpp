// Labels of terms and matching of left sides.

#include <rewrite/xf_internal.h>

namespace xf_detail {

// Labels terms with atomic IDs and matches left-side patterns against them. state_of_term turns a
// label into a dispatch state, taking an application's label from its head, and match() walks the
// pattern tree recursively and records bindings in the caller's slots. The tables read here are
// those built at installation, including the cell tests.
std::uint32_t atom_of_constant(const _xf_engine_folder* e, const _constant* c) {
  const _xf_constant_patterns* cp = e->constant_patterns;
  // The lookup goes by address, so a pattern on a particular constant applies to that very object.
  // It comes before the type cells and thus overrides them.
  const xf_named_slot& slot = cp->named[named_slot(cp, c)];
  if (slot.constant != nullptr) return slot.atom;
  const std::uint16_t code = c->type->code;
  if (code < 32) {
    const xf_type_cell* cell = cp->cells + cp->row_first[code];
    // The first passing cell decides, so narrower cells must stand before wider ones in a row.
    for (std::uint32_t i = 0; i < cp->row_count[code]; ++i, ++cell) {
      if (passes_cell_tests(c, cell->test)) return cell->atom;
    }
  }
  return cp->default_id;
}

std::uint32_t atom_of_term(const _xf_engine_folder* e, const term_node* t) {
  switch (mps_kind(t)) {
    case mps_constant_term: return atom_of_constant(e, t->constant);
    case mps_variable_term: return e->pattern_ids->variable_atom;
    case mps_abstraction_term: return e->pattern_ids->abstraction_atom;
    case mps_application_term: break;
  }
  return e->pattern_ids->application_atom;
}

std::uint32_t state_of_term(const _xf_engine_folder* e, const term_node* t) {
  if (mps_is_application(t)) {
    if (t->count == 0 || t->operands[0] == nullptr) return 0;
    return e->step->step[atom_of_term(e, t->operands[0])];
  }
  // Without leaf rules on constants the result would be 0 anyway; leaving here saves computing the
  // label.
  if (mps_is_constant_term(t) && !e->constant_leaf_rules) return 0;
  return e->leaf_states[atom_of_term(e, t)];
}

namespace {

bool in_class(const _xf_pattern_ids* ids, std::uint32_t pattern, std::uint32_t atom) {
  const std::uint64_t* set = ids->sets + std::size_t{ids->words_per_set} * pattern;
  // With 2 words per set, pattern 5 starts at word 10, and atom 69 is bit 5 of word 11.
  return (set[atom / 64] >> (atom % 64)) & 1u;
}

void bind(xf_binding* slots, std::uint32_t slot, term_node* t, term_node** location) {
  // xf_end marks a pattern node that keeps no binding. The location is stored beside the term so
  // that the place holding it can be reached later.
  if (slot != xf_end) slots[slot] = xf_binding{t, location, 0};
}

struct matcher {
  const _xf_engine_folder* e;
  xf_binding* slots;
  atom_cache* cache;

  std::uint32_t atom(const _constant* c) const {
    if (cache == nullptr) return atom_of_constant(e, c);
    for (unsigned i = 0; i < cache->count; ++i) {
      if (cache->constants[i] == c) return cache->atoms[i];
    }
    const std::uint32_t a = atom_of_constant(e, c);
    // The first 8 constants fill the cache in order; after that, entries are replaced in rotation,
    // so the ninth distinct constant takes entry 0.
    const unsigned at = cache->count < atom_cache::kSize ? cache->count++ : cache->next++ % atom_cache::kSize;
    cache->constants[at] = c;
    cache->atoms[at] = a;
    return a;
  }

  // Binds a node after its subpatterns have matched. A failed match may leave some slots written,
  // so they mean something only when the result is true.
  bool term(const xf_template_node* p, term_node* t, term_node** location) const {
    if (t == nullptr) return false;
    switch (p->kind) {
      case xf_match_any: break;
      case xf_match_class:
        if (!mps_is_constant_term(t) || !in_class(e->pattern_ids, p->id, atom(t->constant))) {
          return false;
        }
        break;
      case xf_match_variable:
        if (!mps_is_variable_term(t)) return false;
        break;
      case xf_match_abstraction: {
        // An id of xf_end accepts an abstraction with any count; otherwise the counts must be
        // equal.
        if (!mps_is_abstraction(t) || (p->id != xf_end && t->count != p->id)) return false;
        const std::uint32_t body = *children_of(e, p);
        if (body != xf_end && !term(node_at(e, body), t->body, &t->body)) return false;
        break;
      }
      case xf_match_application: {
        if (!mps_is_application(t) || t->count == 0) return false;
        const std::uint32_t* list = children_of(e, p);
        if (!term(node_at(e, list[0]), t->operands[0], &t->operands[0])) return false;
        if (!operands(list + 1, t, 1)) return false;
        break;
      }
      default: return false;
    }
    bind(slots, p->extra, t, location);
    return true;
  }

  // Operand patterns from `list` against the operands of `app` from `next` on.
  bool operands(const std::uint32_t* list, term_node* app, std::uint32_t next) const {
    if (*list == xf_end) return next == app->count;
    const xf_template_node* p = node_at(e, *list);
    if (p->kind != xf_match_sequence) {
      return next < app->count && term(p, app->operands[next], &app->operands[next]) &&
             operands(list + 1, app, next + 1);
    }
    // The low byte of id is the number of operands per repetition, and bit 8 asks for at least one
    // repetition: 0x102 means pairs, one or more.
    const std::uint32_t group = p->id & 0xFF;
    const bool at_least_one = (p->id & 0x100) != 0;
    const std::uint32_t element = *children_of(e, p);
    std::uint32_t length = 0;
    for (;;) {
      // The rest of the list is tried before another group is taken, so the shortest run that lets
      // the whole list match wins. With count 4, next 1, groups of one and a single xf_match_any
      // after the sequence, lengths 0 and 1 fail because operands remain, and length 2 succeeds.
      if ((length > 0 || !at_least_one) && operands(list + 1, app, next + length)) {
        if (p->extra != xf_end) slots[p->extra] = xf_binding{app, app->operands + next, length};
        return true;
      }
      if (next + length + group > app->count) return false;
      for (std::uint32_t k = 0; k < group; ++k) {
        term_node** at = &app->operands[next + length + k];
        // A repeated element writes the same slots each time round, so they end up with the terms
        // of the last repetition tried.
        if (element != xf_end && !term(node_at(e, element), *at, at)) return false;
        if (element == xf_end && *at == nullptr) return false;
      }
      length += group;
    }
  }
};

}  // namespace

bool match(const _xf_engine_folder* e, const xf_template_node* pattern, term_node* t, term_node** location,
           xf_binding* slots, atom_cache* cache) {
  return matcher{e, slots, cache}.term(pattern, t, location);
}

}  // namespace xf_detail
