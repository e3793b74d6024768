#pragma once

// The tables of one rule program, in the layout the term-rewriting engine
// reads. The rule compiler generates them (folding/rules/compile_rules.py)
// from a rule file; they are constant and may be shared by any number of
// engine states. docs/folding.md describes the rule notation and each table.
//
// A rule has a left side (a pattern over IR terms) and a right side (a
// template that builds the replacement). Both are trees of template nodes
// held in one node array per program; a node's children are a list of node
// indices in the program's child-list array, ended by `xf_end`. Patterns
// bind what they match to numbered slots, which the right side uses.

#include <cstdint>

struct term_node;
struct _term_list;

// A fold callback: given the client data the engine was installed with and
// the terms a right side hands it, returns a new term, or null to decline
// (the rule then does not apply). A list callback returns a new term list
// whose items the right side binds in order.
using xf_term_callback = term_node* (*)(void* client, _term_list* arguments);
using xf_list_callback = _term_list* (*)(void* client, _term_list* arguments);

inline constexpr std::uint32_t xf_end = 0xFFFFFFFFu;

enum xf_node_kind : std::uint32_t {
  // Left side. `extra` is the slot the node binds, or xf_end.
  xf_match_any = 1,          // any term
  xf_match_class = 2,        // a constant term of the constant class `id` (a pattern ID)
  xf_match_variable = 3,     // a variable term
  xf_match_abstraction = 4,  // an abstraction of `id` formals (xf_end: any number); child: its body
  xf_match_application = 5,  // an application; children: head, then operands
  xf_match_sequence = 6,     // among operands: a run of operands, a multiple of `id` long; child:
                             // the pattern each one matches (none: any)
  // Right side.
  xf_build_bound = 16,       // the term bound to slot `id`; extra 1 moves it, 0 copies it
  xf_build_splice = 17,      // among operands: the run bound to slot `id`; extra as for bound
  xf_build_constant = 18,    // a constant term of the program's constant `id`
  xf_build_application = 19, // children: head, then operands
  xf_build_abstraction = 20, // an abstraction without formals; child: its body
  xf_build_call = 21,        // the term callback `id` of the callback table; children: its arguments
  xf_build_let = 22,         // callback `id`; children: its arguments, then the body; the callback's
                             // items go to the slots extra & 0xFFFF on, (extra >> 16) of them
  xf_build_map = 23,         // among operands: one term per operand of the run bound to slot `id`;
                             // extra: the sequence pattern node whose element pattern binds each
                             // operand's parts; child: the template built for each
  xf_build_keep = 24,        // the matched term stays as it is, and no later rule is tried on it
};

struct xf_template_node {
  std::uint32_t kind;        // xf_node_kind
  std::uint32_t id;          // by kind
  std::uint32_t children;    // the first entry of its list in the child-list array, or xf_end
  std::uint32_t extra;       // by kind
};

// A callback reference: a flag word, then the callback.
inline constexpr std::uint32_t xf_callback_takes_arguments = 1;  // owns the terms handed to it
inline constexpr std::uint32_t xf_callback_returns_list = 2;     // `list` is set, `term` is not
inline constexpr std::uint32_t xf_callback_may_decline = 4;      // may return null
struct xf_callback_reference {
  std::uint32_t flags;
  const char* name;
  xf_term_callback term;
  xf_list_callback list;
};

// A (pointer, count) pair of a rule record.
struct xf_list {
  const void* items;
  std::uint64_t count;
};

// Rule record, fifteen words. The five lists: guards (always empty), the
// callbacks the right side calls (indices into the callback table), the
// slot kinds (0 a term, 1 a run of operands), the slot names (texts), and
// a reserved empty list. `number` is the count of slots.
struct xf_rule_record {
  const char* name;
  const xf_template_node* lhs;
  const xf_template_node* rhs;
  xf_list lists[5];
  std::uint64_t number;
  std::uint64_t classes;     // class bits: 0 for a rule of every class
};
inline constexpr unsigned xf_rule_list_callbacks = 1;
inline constexpr unsigned xf_rule_list_slot_kinds = 2;
inline constexpr unsigned xf_rule_list_slot_names = 3;

// The atomic pattern ID that constants of one type take when no constant
// pattern names them: the first of `ids` whose class holds the constant.
struct xf_type_row {
  const char* type;
  std::uint32_t count;
  const std::uint32_t* ids;
};

// A constant that has an atomic pattern ID of its own.
struct xf_constant_pattern {
  std::uint32_t id;
  const char* constant;
};

// A leaf (a constant, variable or abstraction term) of atomic ID `atom` is
// dispatched to `state`; a list of pairs ends with (xf_end, xf_end).
struct xf_leaf_pair {
  std::uint32_t atom;
  std::uint32_t state;
};

// One rule a dispatch state leads to: the pattern ID of the rule's root and
// its final ID; a list ends with (0, 0).
struct xf_arc {
  std::uint32_t pattern;
  std::uint32_t final_id;
};

// Seven values: state count, final-rule count, column-map length, arc
// count, 0, the first split value, column count.
struct xf_engine_header {
  std::uint32_t states;
  std::uint32_t finals;
  std::uint32_t column_map_length;
  std::uint32_t arcs;
  std::uint32_t zero;
  std::uint32_t first_split;
  std::uint32_t columns;
};

// Every table of one program.
struct xf_program {
  const char* name;
  std::uint32_t type_count;                  // term types: the type names the classes name
  const char* const* types;                  // (null-terminated)
  std::uint32_t symbol_count;                // function symbols: the catalysts the program introduces
  const char* const* symbols;                // (null-terminated)
  std::uint32_t constant_count;              // constants, in the rule notation
  const char* const* constants;
  std::uint32_t constant_extra;              // how many of them are catalysts made when missing
  std::uint32_t constant_pattern_count;
  const xf_constant_pattern* constant_patterns;
  std::uint32_t type_row_count;
  const xf_type_row* type_rows;
  std::uint32_t default_constant_pattern;    // the atomic ID of any other constant
  std::uint32_t pattern_count;               // pattern IDs 0 ("Bottom") to pattern_count - 1 ("Max")
  const char* const* pattern_strings;
  const std::uint32_t* const* descendants;   // per ID: the atomic IDs a class covers, ended by 0
  std::uint32_t splits[3];                   // first composite ID, 0, the ID of "T"
  const std::uint16_t* step_table;           // the start state's row: a state per column
  const xf_leaf_pair* leaf_pairs;
  const xf_rule_record* const* final_rules;  // per final ID; entry 0 null
  const std::uint32_t* column_map;           // per state (from 1): its column
  const std::uint32_t* rule_name_index;      // per final ID - 1: an index into rule_names
  std::uint32_t rule_name_count;
  const char* const* rule_names;
  const char* const* display_names;          // per state (0 "null", the last "start")
  const xf_arc* const* arc_lists;            // per state (entry 0 null)
  std::uint32_t class_count;
  const char* const* class_names;            // (null-terminated)
  const std::uint32_t* class_masks;
  const std::uint64_t* help_codes;
  xf_engine_header header;
  std::uint32_t node_count;
  const xf_template_node* nodes;
  const std::uint32_t* child_lists;
  std::uint32_t callback_count;
  const xf_callback_reference* callbacks;
};
