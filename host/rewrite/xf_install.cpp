// Installing a rule program into an engine state, part by part, and
// clearing it again.

#include <cstring>
#include <string>

#include <ir/ir_constants.h>
#include <rewrite/xf_internal.h>

using namespace xf_detail;

namespace {

// Fills the parts of an engine state from a rule program's tables, checks the tables against one
// another, and tears the state down again. The term types come first, because the constant
// patterns look their constants up in them. The pattern IDs and constant patterns must be filled
// before mps_xfe_initialize derives leaf states, cell tests and slot counts from them.
// mps_xfst_initialize then cross-checks the finished parts and marks the state installed. A table
// that breaks a rule raises xf_program_error, and mps_xfst_clear handles the partly filled state
// this leaves behind.
[[noreturn]] void bad_program(const std::string& what) { throw xf_program_error("rule program: " + what); }

// A catalyst registered under `name` (one reference for the caller).
_constant* catalyst(_xf_term_types* part, const char* name) {
  if (_constant* existing = mps_name_to_constant(part->type_io, name)) {
    // A name already taken by a constant of another type cannot double as a function symbol, so
    // the program is refused rather than bound to the builtin.
    if (existing->type->code != mps_code_name) bad_program(std::string("symbol ") + name + " is a builtin");
    return mps_copy_constant(part->types, existing);
  }
  const mps_string_value v{name, std::strlen(name)};
  _constant* c = mps_new_constant(part->types, mps_common_type(part->common, mps_common::name_string_type), &v);
  try {
    _constant* registered = mps_new_named_constant(part->type_io, name, c);
    // Registration may answer with a different constant than the one passed in. The registered one
    // wins, because constant patterns are later found by address and two objects for one name
    // would not compare equal.
    if (registered != c) {
      mps_delete_constant(part->types, c);
      c = mps_copy_constant(part->types, registered);
    }
    return c;
  } catch (...) {
    mps_delete_constant(part->types, c);
    throw;
  }
}

// Gives back one reference per counted entry before freeing the arrays that hold them. The counts
// cover just the entries already filled, so this also works after an initialization that threw
// part way.
void clear_term_types(_xf_term_types* part, _memory_context* memory) {
  for (std::uint32_t i = 0; part->constants != nullptr && i < part->constant_count; ++i) {
    mps_delete_constant(part->types, part->constants[i]);
  }
  for (std::uint32_t i = 0; part->symbols != nullptr && i < part->symbol_count; ++i) {
    mps_delete_constant(part->types, part->symbols[i]);
  }
  ut_mem_free(memory, part->constants);
  ut_mem_free(memory, part->symbols);
  ut_mem_free(memory, part->type_codes);
  *part = _xf_term_types{};
}

}  // namespace

// Resolves type names to codes, then takes a reference to each symbol and constant. The context
// pointers are stored before the first allocation, because mps_xfst_clear falls back on part->ir
// to find the memory context if a later step throws.
void mps_xft_initialize(_xf_term_types* part, _type_context* types, _type_io_context* type_io, _ir_context* ir,
                        std::uint32_t type_count, const char* const* type_names, _common_context* common,
                        std::uint32_t symbol_count, const char* const* symbols, std::uint32_t constant_count,
                        const char* const* constants, std::uint32_t constant_extra,
                        _common_context_M_builtin* builtins) {
  part->types = types;
  part->type_io = type_io;
  part->ir = ir;
  part->common = common;
  _memory_context* memory = ir->memory;
  part->type_codes = allocate_array<std::uint16_t>(memory, type_count);
  part->type_count = type_count;
  for (std::uint32_t i = 0; i < type_count; ++i) {
    part->type_codes[i] = type_code_of_name(type_names[i]);
    // Code 0 is the lookup's answer for an unknown name, so it can't be a valid entry.
    if (part->type_codes[i] == 0) bad_program(std::string("no type is named ") + type_names[i]);
  }
  // The counts rise as each reference is taken, so that a failure part way
  // leaves only what clearing releases.
  part->symbols = allocate_array<_constant*>(memory, symbol_count);
  for (std::uint32_t i = 0; i < symbol_count; ++i) {
    part->symbols[i] = catalyst(part, symbols[i]);
    part->symbol_count = i + 1;
  }
  // Constants come after symbols: make_notation_constant ends with a lookup by name, and a
  // constant text that is a function symbol is found there because catalyst() has registered it.
  part->constants = allocate_array<_constant*>(memory, constant_count);
  // The text array is kept by pointer and runs parallel to part->constants. It must outlive the
  // part, since mps_xfcpid_initialize searches it to turn a pattern's text into its constant.
  part->constant_texts = constants;
  for (std::uint32_t i = 0; i < constant_count; ++i) {
    part->constants[i] = make_notation_constant(part, constants[i], builtins);
    part->constant_count = i + 1;
  }
  part->constant_extra = constant_extra;
}

// Builds the two lookups atom_of_constant uses: a hash table from particular constants to atoms,
// and per type code a run of candidate cells. term_types must already be initialized.
void mps_xfcpid_initialize(_xf_constant_patterns* part, _memory_context* memory, const _xf_term_types* term_types,
                           std::uint32_t pair_count, const xf_constant_pattern* pairs, std::uint32_t row_count,
                           const xf_type_row* rows) {
  // The capacity stays a power of two, because named_slot masks the hash with capacity - 1, and at
  // least twice the pair count, so that probing meets an empty slot and ends. For 20 pairs it goes
  // 16, 32, 64; for 8 pairs it stays 16.
  std::uint32_t capacity = 16;
  while (capacity < 2 * pair_count) capacity *= 2;
  part->named = allocate_array<xf_named_slot>(memory, capacity);
  part->named_capacity = capacity;
  for (std::uint32_t i = 0; i < pair_count; ++i) {
    // Every constant a pattern names is among the program's constants.
    const _constant* c = nullptr;
    for (std::uint32_t j = 0; j < term_types->constant_count && c == nullptr; ++j) {
      if (std::strcmp(term_types->constant_texts[j], pairs[i].constant) == 0) c = term_types->constants[j];
    }
    if (c == nullptr) bad_program(std::string("constant pattern ") + pairs[i].constant + " is no constant");
    xf_named_slot& slot = part->named[named_slot(part, c)];
    // If two pairs name the same constant, the first keeps the slot and the later ID is ignored.
    if (slot.constant == nullptr) slot = xf_named_slot{c, pairs[i].id};
  }
  part->named_count = pair_count;
  std::uint32_t cells = 0;
  for (std::uint32_t r = 0; r < row_count; ++r) cells += rows[r].count;
  part->cells = allocate_array<xf_type_cell>(memory, cells);
  part->cell_count = cells;
  // The rows are laid end to end in one array. With rows of 3 and 2 cells, the first type gets
  // row_first 0 and row_count 3, the second row_first 3 and row_count 2.
  std::uint32_t at = 0;
  for (std::uint32_t r = 0; r < row_count; ++r) {
    const std::uint16_t code = type_code_of_name(rows[r].type);
    // The row tables are indexed by type code and take codes 1 to 31; atom_of_constant applies the
    // same limit before it reads them.
    if (code == 0 || code >= 32) bad_program(std::string("no type is named ") + rows[r].type);
    part->row_first[code] = static_cast<std::uint16_t>(at);
    part->row_count[code] = static_cast<std::uint16_t>(rows[r].count);
    // The order of the IDs is kept because the first cell that passes wins. The test mask 0 is a
    // placeholder that would accept any constant of the type, until mps_xfe_initialize fills in
    // the real tests.
    for (std::uint32_t k = 0; k < rows[r].count; ++k) part->cells[at++] = xf_type_cell{rows[r].ids[k], 0};
  }
  part->type_row_count = row_count;
}

// Builds one bit set of atomic IDs per pattern ID, so that matching a class is a single bit test.
// The strings and descendant lists are kept by pointer and must outlive the part.
void mps_xfpid_initialize(_xf_pattern_ids* part, _ir_context* ir, const char* const* strings, std::uint32_t max_id,
                          const std::uint32_t* const* descendants, std::uint32_t default_id,
                          std::uint32_t named_count, const std::uint32_t splits[3]) {
  part->ir = ir;
  // Stored before the checks below can throw, so that clearing a half-built state finds the memory
  // context here.
  part->memory = ir->memory;
  part->max_id = max_id;
  part->strings = strings;
  part->descendants = descendants;
  std::memcpy(part->splits, splits, sizeof part->splits);
  if (splits[0] < 2 || splits[0] > max_id || splits[2] >= max_id || default_id == 0 || default_id >= splits[0] ||
      named_count >= splits[0]) {
    bad_program("its pattern IDs are out of order");
  }
  // Atomic IDs run from 1 to splits[0] - 1, and 0 stands for no ID. With splits[0] = 70 there are
  // 69 atoms and 69 / 64 + 1 = 2 words per set; the extra word also gives atom 64 its place in
  // word 1.
  part->atom_count = splits[0] - 1;
  part->words_per_set = part->atom_count / 64 + 1;
  part->sets = allocate_array<std::uint64_t>(part->memory, std::size_t{part->words_per_set} * (max_id + 1));
  for (std::uint32_t id = 1; id < max_id; ++id) {
    std::uint64_t* set = part->sets + std::size_t{part->words_per_set} * id;
    if (id <= part->atom_count) {
      // An atomic ID's set holds just itself, so in_class treats atomic and composite patterns
      // alike. ID 69 sets bit 5 of word 1.
      set[id / 64] |= std::uint64_t{1} << (id % 64);
      if (std::strcmp(strings[id], "V") == 0) part->variable_atom = id;
      if (std::strcmp(strings[id], "F") == 0) part->abstraction_atom = id;
      if (std::strcmp(strings[id], "A") == 0) part->application_atom = id;
      continue;
    }
    if (descendants[id] == nullptr) bad_program("a composite pattern ID has no descendant list");
    for (const std::uint32_t* a = descendants[id]; *a != 0; ++a) {
      // The check must precede the write: an ID above atom_count could index past the words of
      // this set.
      if (*a > part->atom_count) bad_program("a descendant list names a composite ID");
      set[*a / 64] |= std::uint64_t{1} << (*a % 64);
    }
  }
  // atom_of_term labels variables, abstractions and applications with these three IDs, and 0 would
  // be taken for no atom.
  if (part->variable_atom == 0 || part->abstraction_atom == 0 || part->application_atom == 0) {
    bad_program("its atomic IDs lack V, F or A");
  }
}

// Verifies that each entry is a state from 0 to states, 0 meaning none, and that the table can be
// indexed directly by the atomic ID of an application's head. The checked flag set here is a
// precondition of mps_xfst_initialize.
void mps_xf2ds_initialize(_xf_2dstep* step) {
  for (std::uint32_t c = 0; c < step->columns; ++c) {
    if (step->step[c] > step->states) bad_program("its step table leads past the last state");
  }
  if (step->columns != step->atom_count + 1) bad_program("its step table has a column per atomic ID and 0");
  step->checked = 1;
}

void mps_xf2ds_clear(_xf_2dstep* step) { step->checked = 0; }

// Starts the binding store with no chunks. A chunk size of 0 selects 100; the resulting size also
// caps the slots one rule may bind, which mps_xfe_initialize enforces.
void mps_initialize_dfa_parser_context(_xf_dfa_parser_context* parser, _memory_context* memory,
                                       std::uint32_t chunk_size, std::uint32_t max_id) {
  parser->memory = memory;
  parser->chunk_size = chunk_size == 0 ? 100 : chunk_size;
  parser->max_id = max_id;
  parser->chunks = nullptr;
  parser->spare = nullptr;
}

// Derives the engine's own tables from parts that must already be wired and filled. The
// initialized flag is set last, so a throw on the way leaves the engine refused by
// mps_xfst_initialize.
void mps_xfe_initialize(_xf_engine_folder* e) {
  if (e->parser == nullptr || e->pattern_ids == nullptr || e->term_types == nullptr || e->step == nullptr ||
      e->constant_patterns == nullptr) {
    bad_program("the engine's parts are not wired");
  }
  _memory_context* memory = e->pattern_ids->memory;
  const std::uint32_t atoms = e->pattern_ids->atom_count;
  // Indexed by atomic ID, hence one entry more than there are atoms. Atoms without a leaf pair
  // keep the zero that means no state.
  e->leaf_states = allocate_array<std::uint32_t>(memory, atoms + 1);
  for (const xf_leaf_pair* p = e->leaf_pairs; p->atom != xf_end; ++p) {
    if (p->atom == 0 || p->atom > atoms || p->state > e->header.states) bad_program("a leaf pair is out of range");
    e->leaf_states[p->atom] = p->state;
  }
  // Each type row's candidates carry the value tests of their pattern strings.
  _xf_constant_patterns* cp = e->constant_patterns;
  for (std::uint32_t i = 0; i < cp->cell_count; ++i) {
    const std::uint32_t atom = cp->cells[i].atom;
    bool ok = false;
    if (atom == 0 || atom > atoms) bad_program("a type row names no atomic ID");
    // The tests are written in the atom's own pattern string, so they can be parsed here, where
    // the strings and the cells are both at hand. "C[double int32]" gives test_int32.
    cp->cells[i].test = parse_cell_tests(e->pattern_ids->strings[atom], &ok);
    if (!ok) bad_program(std::string("type row atom ") + e->pattern_ids->strings[atom] + " is no type cell");
  }
  // Final IDs start at 1 because an arc with final_id 0 ends a state's arc list.
  for (std::uint32_t f = 1; f <= e->header.finals; ++f) {
    if (e->final_rules[f] == nullptr) bad_program("a final ID has no rule record");
    if (e->final_rules[f]->number > e->parser->chunk_size) bad_program("a rule binds more slots than the parser holds");
  }
  // Holds, per state, the largest slot count among the rules its arcs lead to. A state with arcs
  // to rules of 2 and 5 slots gets 5, enough room for the bindings of either rule.
  e->state_slots = allocate_array<std::uint32_t>(memory, e->header.states + 1);
  for (std::uint32_t s = 1; s <= e->header.states; ++s) {
    for (const xf_arc* a = e->arc_lists[s]; a->final_id != 0; ++a) {
      if (a->final_id > e->header.finals) bad_program("an arc leads to no final rule");
      const auto slots = static_cast<std::uint32_t>(e->final_rules[a->final_id]->number);
      if (slots > e->state_slots[s]) e->state_slots[s] = slots;
    }
  }
  // Leaf rules on constants: only then is a constant's label worth computing.
  const _xf_pattern_ids* ids = e->pattern_ids;
  for (std::uint32_t atom = 1; atom <= atoms; ++atom) {
    // V, F and A are left out since they label no constant. If no other atom has a leaf state,
    // state_of_term answers 0 for a constant without hashing it or running cell tests.
    if (e->leaf_states[atom] != 0 && atom != ids->variable_atom && atom != ids->abstraction_atom &&
        atom != ids->application_atom) {
      e->constant_leaf_rules = 1;
    }
  }
  e->applications = allocate_array<std::uint64_t>(memory, e->header.finals + 1);
  // This overwrites an earlier limit, so mps_xfe_set_step_limit has an effect only when called
  // after this function.
  e->step_base = 1000000;
  e->initialized = 1;
}

void mps_xfdbg_initialize(_xf_debug* debug, _memory_context* memory, const char* const* display_names,
                          const char* const* pattern_strings) {
  debug->memory = memory;
  debug->display_names = display_names;
  debug->pattern_strings = pattern_strings;
}

// Last step of installation: needs an initialized engine and a checked step table, then validates
// the indices that the template nodes and rule names carry.
void mps_xfst_initialize(_xf_standard_transformer* state) {
  _xf_engine_folder* e = &state->engine;
  const _xf_transformer& t = state->transformer;
  if (!e->initialized || state->step == nullptr || !state->step->checked) bad_program("installed out of order");
  // The pointers are compared, not the contents: both parts must refer to the very same rule
  // array.
  if (t.final_count != e->header.finals || t.final_rules != e->final_rules) {
    bad_program("its transformer and engine disagree on the final rules");
  }
  for (std::uint32_t f = 0; f < t.final_count; ++f) {
    if (t.rule_name_index[f] >= t.rule_name_count) bad_program("a rule-name index is out of range");
  }
  for (std::uint32_t n = 0; n < t.node_count; ++n) {
    const xf_template_node& node = t.nodes[n];
    // For these kinds node.id indexes the callback table, while for xf_build_constant it indexes
    // the program's constants. Checking them once here spares a range check whenever a right side
    // is built.
    if (node.kind == xf_build_call || node.kind == xf_build_let) {
      if (node.id >= t.callback_count) bad_program("a right side calls no callback of the table");
    }
    if (node.kind == xf_build_constant && node.id >= state->term_types.constant_count) {
      bad_program("a right side builds no constant of the table");
    }
  }
  // The engine and the debug part now point into this state, so it must stay at its address while
  // installed; a copy would still refer to the old one.
  e->state = state;
  state->debug.engine = e;
  state->memory = state->pattern_ids.memory;
  state->installed = 1;
}

// Frees what the parts hold and resets the state to empty. The memory context comes from the
// pattern IDs or, if installation stopped before them, from the term types. A second call finds
// neither and just resets again.
void mps_xfst_clear(_xf_standard_transformer* state) {
  _memory_context* memory = state->pattern_ids.memory != nullptr ? state->pattern_ids.memory
                            : state->term_types.ir != nullptr    ? state->term_types.ir->memory
                                                                 : nullptr;
  if (memory == nullptr) {
    *state = _xf_standard_transformer{};
    return;
  }
  release_bindings(&state->parser);
  _xf_engine_folder& e = state->engine;
  ut_mem_free(memory, e.leaf_states);
  ut_mem_free(memory, e.state_slots);
  ut_mem_free(memory, e.applications);
  if (state->step != nullptr) {
    // The hook runs while the step block is still allocated, because it works on the block itself.
    if (state->step_clear != nullptr) state->step_clear(state->step);
    ut_mem_free(memory, state->step);
  }
  ut_mem_free(memory, state->pattern_ids.sets);
  ut_mem_free(memory, state->constant_patterns.named);
  ut_mem_free(memory, state->constant_patterns.cells);
  clear_term_types(&state->term_types, memory);
  *state = _xf_standard_transformer{};
}

// The level is stored twice, in the state and in its engine, and both copies have to change
// together.
void mps_xfst_set_verbosity(_xf_standard_transformer* state, int level) {
  state->verbosity = level;
  state->engine.verbosity = level;
}

void mps_xfpid_reset(_xf_pattern_ids* part) { part->labels = 0; }

// Returns the position of the first equal name, or -1 if there is none or an argument is null.
// Null entries are skipped but still count as positions.
int mps_xf_get_class_index_(const char* const* names, unsigned int count, const char* name) {
  if (names == nullptr || name == nullptr) return -1;
  for (unsigned int i = 0; i < count; ++i) {
    if (names[i] != nullptr && std::strcmp(names[i], name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Combines the masks of the selected classes and replaces the active mask. With class masks 1, 2
// and 4, the selection {1, 0, 1} gives 5. A null selection gives 0. A selection must have
// class_count entries.
std::uint32_t mps_xfe_set_classes(_xf_engine_folder* engine, const unsigned int* selection) {
  std::uint32_t mask = 0;
  for (std::uint32_t i = 0; selection != nullptr && i < engine->class_count; ++i) {
    if (selection[i] != 0) mask |= engine->class_masks[i];
  }
  engine->active_mask = mask;
  return mask;
}

void mps_xfe_set_class_mask(_xf_engine_folder* engine, std::uint32_t mask) { engine->active_mask = mask; }

std::uint32_t mps_xfe_class_mask(const _xf_engine_folder* engine) { return engine->active_mask; }

// A base of 0 restores the same default that mps_xfe_initialize sets.
void mps_xfe_set_step_limit(_xf_engine_folder* engine, std::uint64_t base) {
  engine->step_base = base == 0 ? 1000000 : base;
}

// Answers 0 for an ID outside 1 to finals, and also before the counters are allocated, so it can
// be asked at any stage.
std::uint64_t mps_xfe_applications(const _xf_engine_folder* engine, std::uint32_t final_id) {
  return final_id >= 1 && final_id <= engine->header.finals && engine->applications != nullptr
             ? engine->applications[final_id]
             : 0;
}
