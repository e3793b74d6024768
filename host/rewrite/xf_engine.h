#pragma once

// The host term-rewriting engine: a standard transformer runs one rule
// program (xf_program.h) over IR terms.
//
// A transform rewrites a term bottom up: every subterm is brought to normal
// form before its parent, and each term is then matched against the rules
// its label leads to (the label of a constant, variable or abstraction is
// its atomic pattern ID; an application is labelled by its head). The first
// rule of an active class that matches and does not decline replaces the
// term; its right side is built from the parts the left side bound, each
// new term brought to normal form as it is made, and the result is tried
// again. Subterms that were bound are already normal, so nothing is scanned
// twice. A runaway rule set ends with `xf_runaway_error`.
//
// An engine state is plain data that its owner zeroes, installs part by
// part (the order of folding/folder/rule_installation.cpp) and clears with
// mps_xfst_clear, which is safe on a zeroed or partly installed state. All
// memory comes from the memory context of the IR context given at
// installation. A state belongs to one caller at a time.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <ir/ir_contexts.h>
#include <rewrite/xf_program.h>

// Raised when a transform exceeds its step limit or its nesting limit.
class xf_runaway_error : public std::runtime_error {
 public:
  explicit xf_runaway_error(const std::string& what) : std::runtime_error(what) {}
};

// Raised when a program's tables name what the IR library does not have
// (an unknown type, a constant the notation cannot make) or contradict
// themselves.
class xf_program_error : public std::runtime_error {
 public:
  explicit xf_program_error(const std::string& what) : std::runtime_error(what) {}
};

// The term-type part: the program's types, function symbols and constants,
// resolved against the IR contexts (one reference held per constant).
struct _xf_term_types {
  _type_context* types;
  _type_io_context* type_io;
  _ir_context* ir;
  _common_context* common;
  std::uint32_t type_count;
  std::uint16_t* type_codes;        // per term type: its type code
  std::uint32_t symbol_count;
  _constant** symbols;
  std::uint32_t constant_count;
  _constant** constants;
  const char* const* constant_texts;
  std::uint32_t constant_extra;
};

// One candidate atom of a type row and the value test that selects it.
struct xf_type_cell {
  std::uint32_t atom;
  std::uint32_t test;               // xf_cell_test bits
};

// A constant with an atomic ID of its own, in an open-addressing table
// keyed by the constant's address.
struct xf_named_slot {
  const _constant* constant;
  std::uint32_t atom;
};

// The constant-pattern part: how a constant gets its atomic ID.
struct _xf_constant_patterns {
  std::uint32_t default_id;
  xf_named_slot* named;             // `named_capacity` slots, a power of two
  std::uint32_t named_capacity;
  std::uint32_t named_count;
  xf_type_cell* cells;              // the type rows' candidates, row after row
  std::uint32_t cell_count;
  std::uint16_t row_first[32];      // per type code: its first cell
  std::uint16_t row_count[32];
  std::uint32_t type_row_count;
};

// The pattern-ID part: pattern strings, and each constant class as a set
// of atomic IDs.
struct _xf_pattern_ids {
  _ir_context* ir;
  _memory_context* memory;
  std::uint32_t max_id;             // the ID of "Max"
  const char* const* strings;
  const std::uint32_t* const* descendants;
  std::uint32_t splits[3];
  std::uint32_t atom_count;         // atomic IDs are 1 to atom_count
  std::uint32_t words_per_set;
  std::uint64_t* sets;              // per pattern ID: words_per_set words of atom bits
  std::uint32_t variable_atom, abstraction_atom, application_atom;
  std::uint64_t labels;             // terms labelled since the last reset
};

// The dispatch of applications: the start state's row, a state per column.
struct _xf_2dstep {
  std::uint32_t states;
  std::uint32_t columns;
  const std::uint16_t* step;
  std::uint32_t atom_count;
  std::uint32_t max_id;
  int checked;
};

// The matcher's bindings: chunks of slots taken by each rule being matched
// or built, innermost last.
struct xf_binding {
  term_node* term;                  // the bound term; for a run, the application holding it
  term_node** location;             // where it stands; for a run, its first operand slot
  std::uint32_t count;              // a run: its length
};
struct xf_binding_chunk;
struct _xf_dfa_parser_context {
  _memory_context* memory;
  std::uint32_t chunk_size;
  std::uint32_t max_id;
  xf_binding_chunk* chunks;         // the chunk in use first
  xf_binding_chunk* spare;          // chunks given back, kept for reuse
};

struct _xf_standard_transformer;

// The engine object: the matcher and builder over the wired parts.
struct _xf_engine_folder {
  _xf_dfa_parser_context* parser;
  _xf_pattern_ids* pattern_ids;
  _xf_term_types* term_types;
  _xf_2dstep* step;
  _xf_constant_patterns* constant_patterns;
  void* client;                     // handed to every callback
  _xf_standard_transformer* state;
  // The program's tables.
  xf_engine_header header;
  const xf_leaf_pair* leaf_pairs;
  const xf_rule_record* const* final_rules;
  const std::uint32_t* column_map;
  const xf_arc* const* arc_lists;
  std::uint32_t class_count;
  const char* const* class_names;
  const std::uint32_t* class_masks;
  // Made by mps_xfe_initialize.
  std::uint32_t* leaf_states;       // per atomic ID
  std::uint32_t* state_slots;       // per state: the most slots one of its rules binds
  int constant_leaf_rules;          // whether any rule's left side is a constant
  std::uint64_t* applications;      // per final ID: rewrites since installation
  std::uint32_t active_mask;
  int initialized;
  // The transform in progress.
  std::uint64_t steps;
  std::uint64_t budget;
  std::uint64_t step_base;          // steps every transform may take before counting its terms
  std::uint32_t depth;
  std::uint32_t transforms;         // nesting of transforms
  int verbosity;
};

// The transformer part: final rules, rule names, nodes and callbacks.
struct _xf_transformer {
  std::uint32_t final_count;
  std::uint32_t rule_name_count;
  const xf_rule_record* const* final_rules;
  const std::uint32_t* rule_name_index;
  const char* const* rule_names;
  std::uint32_t node_count;
  const xf_template_node* nodes;
  const std::uint32_t* child_lists;
  std::uint32_t callback_count;
  const xf_callback_reference* callbacks;
};

// The debug part.
struct _xf_debug {
  _memory_context* memory;
  const char* const* display_names;
  const char* const* pattern_strings;
  _xf_engine_folder* engine;
};

// A standard transformer's whole state. Its owner zeroes it first.
struct _xf_standard_transformer {
  _xf_term_types term_types;
  _xf_constant_patterns constant_patterns;
  _xf_pattern_ids pattern_ids;
  _xf_dfa_parser_context parser;
  _xf_2dstep* step;                 // from the memory context; cleared by step_clear
  void (*step_clear)(_xf_2dstep*);
  _xf_engine_folder engine;
  _xf_transformer transformer;
  _xf_debug debug;
  _common_context_M_builtin* builtins;  // null when the program needs none
  _memory_context* memory;
  int verbosity;
  int installed;
};
struct _xf_standard_transformer_folder : _xf_standard_transformer {};
struct _xf_standard_transformer_tvo : _xf_standard_transformer {};
struct _xf_standard_transformer_xparfor : _xf_standard_transformer {};

// ---- Installation, in this order ------------------------------------------

// Resolves the term types (by name), registers the function symbols as
// catalysts and makes every constant of the table (the rule notation of
// docs/folding.md); array constants need `builtins`.
void mps_xft_initialize(_xf_term_types* part, _type_context* types, _type_io_context* type_io, _ir_context* ir,
                        std::uint32_t type_count, const char* const* type_names, _common_context* common,
                        std::uint32_t symbol_count, const char* const* symbols, std::uint32_t constant_count,
                        const char* const* constants, std::uint32_t constant_extra,
                        _common_context_M_builtin* builtins);
// The constant patterns and type rows; the term-type part gives the constants.
void mps_xfcpid_initialize(_xf_constant_patterns* part, _memory_context* memory, const _xf_term_types* term_types,
                           std::uint32_t pair_count, const xf_constant_pattern* pairs, std::uint32_t row_count,
                           const xf_type_row* rows);
// The pattern strings (IDs 0 to max_id) and the classes from the descendant lists.
void mps_xfpid_initialize(_xf_pattern_ids* part, _ir_context* ir, const char* const* strings, std::uint32_t max_id,
                          const std::uint32_t* const* descendants, std::uint32_t default_id,
                          std::uint32_t named_count, const std::uint32_t splits[3]);
void mps_xf2ds_initialize(_xf_2dstep* step);
void mps_xf2ds_clear(_xf_2dstep* step);
void mps_initialize_dfa_parser_context(_xf_dfa_parser_context* parser, _memory_context* memory,
                                       std::uint32_t chunk_size, std::uint32_t max_id);
// With the parts wired and the tables written: the leaf dispatch, the
// value tests of the type rows, the counters.
void mps_xfe_initialize(_xf_engine_folder* engine);
void mps_xfdbg_initialize(_xf_debug* debug, _memory_context* memory, const char* const* display_names,
                          const char* const* pattern_strings);
// Checks that every part is installed and links them.
void mps_xfst_initialize(_xf_standard_transformer* state);
// Releases everything the state holds and zeroes it.
void mps_xfst_clear(_xf_standard_transformer* state);

// ---- Running ----------------------------------------------------------------

// Rewrites the term at `slot` in place to normal form; it may be replaced.
void mps_xfe_transform(_xf_engine_folder* engine, term_node** slot);
// Labels a newly built term, whose subterms are normal, by bringing it to
// normal form; the term at `slot` may be replaced.
void mps_xfe_label_constant(_xf_engine_folder* engine, term_node** slot);
void mps_xfe_label_variable(_xf_engine_folder* engine, term_node** slot);
void mps_xfe_label_application(_xf_engine_folder* engine, term_node** slot);
void mps_xfe_label_abstraction(_xf_engine_folder* engine, term_node** slot);
// Replaces, inside the term at `slot`, every subterm equal to `from` by a
// copy of `to` (neither is taken), then brings the term to normal form.
void mps_xfe_substitute(_xf_engine_folder* engine, _ir_context* ir, term_node** slot, const term_node* from,
                        const term_node* to);
// The classes whose flags are set in `selection` (one per class, in order)
// become active; returns the active class mask.
std::uint32_t mps_xfe_set_classes(_xf_engine_folder* engine, const unsigned int* selection);
void mps_xfe_set_class_mask(_xf_engine_folder* engine, std::uint32_t mask);
std::uint32_t mps_xfe_class_mask(const _xf_engine_folder* engine);
// The rewrites a transform may take before its terms are counted: each
// term visited adds 64 more. 0 restores the default (1000000).
void mps_xfe_set_step_limit(_xf_engine_folder* engine, std::uint64_t base);
// Rewrites by the rule of `final_id` since installation.
std::uint64_t mps_xfe_applications(const _xf_engine_folder* engine, std::uint32_t final_id);
// 0: silent; 3 and above: every rewrite is traced on standard error.
void mps_xfst_set_verbosity(_xf_standard_transformer* state, int level);
// Forgets the labels given since the last reset.
void mps_xfpid_reset(_xf_pattern_ids* part);
// The atomic ID a term is labelled with.
std::uint32_t mps_xfe_label_of(const _xf_engine_folder* engine, const term_node* t);

// The index of `name` among `count` class names, or -1 (also for a null
// name or an empty table).
int mps_xf_get_class_index_(const char* const* names, unsigned int count, const char* name);

// ---- Debug --------------------------------------------------------------------

// Prints, per rule name, the rewrites since installation (or the last
// reset) to `out`; `reset` then sets the counts to zero.
void mps_xfdbg_transformation_report(_xf_debug* debug, bool reset, std::FILE* out = stdout);
// Prints the arcs (rules of a dispatch state) never taken to standard
// error when the engine is verbose, and returns how many there are.
int mps_xfdbg_report_unused_arcs(_xf_debug* debug, const xf_arc* const* arc_lists);
// Prints each composite pattern ID with the atomic IDs it covers.
void dump_pid_descendants(_memory_context* memory, std::uint32_t t_id, const std::uint32_t* const* descendants,
                          const std::uint32_t splits[3], const char* const* strings, std::FILE* out = stderr);
