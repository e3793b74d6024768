#pragma once

// The parser object. PARSER_T<T> is the abstract parser the rest of the
// system holds and drives through its virtual operations; MPARSER_T<T> is its
// one implementation, the parser of the M language. One object owns all a
// parse needs: the embedded lexer, the node allocator, the automaton's two
// stacks, the one pending error and the root of the last parse.
//
// A tree returned by parse belongs to the parser: its nodes live until the
// next set_buffer, its root until the next parse. copy_parse_tree makes a
// copy the caller owns.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include <kobs/parser_interface.h>
#include <mfe/export.h>
#include <utility/ut_buffer.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "frontend/lexer/lexer.h"
#include "frontend/parser/class_state.h"
#include "frontend/parser/error_state.h"
#include "frontend/tree/parse_tree.h"
#include "frontend/tree/pt_alloc.h"
#include "frontend/tree/tree_builder.h"

// While nonzero (it is 1 and the library never changes it) the accepting
// rules return the tree, and a statement after closed functions is an error.
extern "C" MFE_API int always;

template <class T>
class MFE_API PARSER_T {
 public:
  using Tree = _M_parse_tree_T<T>;
  // The text units that set_buffer takes.
  using uchar_t = std::conditional_t<std::is_same_v<T, char>, unsigned char, unsigned short>;
  // Where issue_error(buffer, id) writes the message.
  using MessageSink = std::conditional_t<std::is_same_v<T, char>, _string_buffer*, std::u16string&>;

  // A zeroed parser from the host allocator; raises nomem when there is no
  // room. Release it with delete (its storage goes back through utFree).
  static PARSER_T* create(_memory_context* memory, _warning_context* warnings);

  virtual ~PARSER_T() = default;
  // Parsers live in the host allocator's storage.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* p) noexcept { utFree(p); }
  static void operator delete(void*, void*) noexcept {}

  virtual Tree* parse(ParserGoal goal) = 0;
  virtual Tree* yacc_parse(ParserGoal goal) = 0;
  virtual Tree* copy_parse_tree(Tree* tree) = 0;
  virtual void delete_parse_tree(Tree* tree) = 0;
  virtual void set_incomplete() = 0;
  virtual void set_buffer(const uchar_t* text, std::size_t length, const T* file_name, ParserGoal goal) = 0;
  virtual int is_more_input_needed(bool* more, std::size_t* position, MessageSink buffer, char* id,
                                   const uchar_t* text, std::size_t length) = 0;
  virtual int error_position() = 0;
  virtual void issue_error() = 0;
  virtual void issue_error(MessageSink buffer, char* id) = 0;
  virtual const char* non_terminal_name(int kind) = 0;

  // The interned, stable copy of `name`: equal names give equal pointers.
  const T* add_name(const T* name);
  // The smallest leaf position and the largest position plus length of the
  // tree's leaves; both stay all ones for a tree without leaves.
  static void tree_span(std::size_t* start, std::size_t* end, Tree* tree);
  // Whether the last accepted text was a script, statement or expression
  // (true before any parse).
  bool is_a_script();

  LEXER_T<T> lexer;

 protected:
  PARSER_T(_memory_context* memory, _warning_context* warnings) : lexer(memory, warnings, nullptr) {}
};

// The tree primitives (PT_BUILDER_T) hold the node allocator, the root, the
// open-function depth and the last ended function.
template <class T>
class MFE_API MPARSER_T : public PARSER_T<T>, public ParserErrorState_T<T>, public PT_BUILDER_T<T> {
 public:
  using Tree = _M_parse_tree_T<T>;
  using typename PARSER_T<T>::uchar_t;
  using typename PARSER_T<T>::MessageSink;
  using deferred_parse_error = typename ParserErrorState_T<T>::deferred_parse_error;
  template <class X>
  using parse_error = typename ParserErrorState_T<T>::template parse_error<X>;

  MPARSER_T(_memory_context* memory, _warning_context* warnings);
  ~MPARSER_T() override;
  MPARSER_T(const MPARSER_T&) = delete;
  MPARSER_T& operator=(const MPARSER_T&) = delete;

  Tree* parse(ParserGoal goal) override;
  Tree* yacc_parse(ParserGoal goal) override;
  Tree* copy_parse_tree(Tree* tree) override;
  void delete_parse_tree(Tree* tree) override;
  void set_incomplete() override;
  void set_buffer(const uchar_t* text, std::size_t length, const T* file_name, ParserGoal goal) override;
  int is_more_input_needed(bool* more, std::size_t* position, MessageSink buffer, char* id, const uchar_t* text,
                           std::size_t length) override;
  int error_position() override { return static_cast<int>(static_cast<std::uint32_t>(this->error_pos)); }
  void issue_error() override;
  void issue_error(MessageSink buffer, char* id) override;
  const char* non_terminal_name(int kind) override;

  const T* namehash_add(const T* name) override { return this->add_name(name); }
  void* usalloc(std::size_t n);

  // The position the pending error is reported at, by the rule of its ID;
  // stores it for an unterminated block comment.
  std::size_t get_error_position();
  // The reporting position of a node: its rightmost leaf, or the current
  // token for a null node or one whose rightmost descent ends without a leaf.
  std::size_t get_error_position(Tree* node);
  // Forgets the pending error; the error position becomes the current token's.
  void clear_error_mode();
  // Stores the reporting position of `node` (the current token for null) and
  // `text` as the error's place and text; returns the position. The caller
  // records the error itself.
  std::uint64_t signal_current_error(const T* text, Tree* node);
  // For an indexing node with an empty subscript list, records m_empty_indices
  // at its `(` and answers true; otherwise records nothing.
  bool check_single_lhs(Tree* node);
  // Records m_bad_kobs at `node` and raises it under the class system's
  // identifier. Never returns.
  [[noreturn]] void kobs_err(const char* identifier, const std::u16string& message, Tree* node);
  [[noreturn]] void kobs_err(const resource_core::BaseMsgID& id, Tree* node);
  // Whether `e` is the pending error, raised at once by its recorder (the
  // class system's errors leave parse so).
  bool is_pending_error(const fl::except::IMsgIDException& e) const;
  // The catalogue text of `id` as narrow text.
  static std::string stringFromMsgID(const resource_core::BaseMsgID& id);

  bool script_flag() const { return script_; }

  // Parser state that the grammar actions read and set.
  PTALLOC_T<T>& nodes() { return this->node_allocator; }
  void set_script(bool script) { script_ = script; }
  bool& class_context() { return class_context_; }
  std::uint32_t& open_functions() { return this->open_function_depth; }
  const T*& last_ended() { return this->last_ended_function; }
  const T*& class_name_text() { return class_name; }
  kobs::COSNameID& class_id() { return class_name_id; }
  kobs::ParserInterface* class_interface() { return class_system; }
  Tree* values() { return value_stack; }
  void set_error_position(std::uint64_t position) { this->error_pos = position; }
  // The whole 64-bit error position (error_position gives its low 32 bits).
  std::uint64_t full_error_position() const { return this->error_pos; }
  const M_token_T<T>& current() const { return current_token; }
  // The assignment-target check of the assignment actions (frontend/parser/actions/
  // parser_fixups.h); true when it recorded an error.
  bool check_lhs(Tree* stmt);
  // The class definition state beside the class name and class context.
  ClassDefState_T<T> class_state;

  // Class definition processing, defined in classdef/ (the file named with
  // each group says what each member does). It registers a class file's
  // class with the class object system and rewrites the class into a file
  // of functions. Checks record the pending error; class object system
  // failures are raised at once as m_bad_kobs (kobs_err).
  //
  // The class-syntax actions call stash_supers (the superclass list of a
  // class head, or null), make_class (at the end of the class definition:
  // the class's Stmts of functions) and, for name@Super outside a class,
  // call_parent.
  // classdef/class_driver.cpp:
  Tree make_class(Tree head, Tree sections);
  void stash_supers(const Tree* supers);
  void validate_class_file();
  // classdef/class_sections.cpp:
  void handle_isa(Tree* supers);
  void class_sections(Tree* sections, Tree* result);
  void class_properties(Tree* attributes, Tree* list);
  void class_enumeration(Tree* attributes, Tree* list);
  void class_events(Tree* attributes, Tree* list);
  kobs::COSNameID get_prop_id(Tree* name, const Tree* types, const Tree* value);
  kobs::COSNameID get_enum_id(Tree* name, const Tree* arguments);
  kobs::COSNameID get_event_id(Tree* name, const Tree* qualifiers);
  // classdef/attribute_pairs.cpp:
  void class_av_pairs(Tree* list);
  void property_av_pairs(kobs::COSNameID property, Tree* list);
  void method_av_pairs(kobs::COSNameID method, Tree* list);
  void event_av_pairs(kobs::COSNameID event, Tree* list);
  void enum_av_pairs(kobs::COSNameID member, Tree* list);
  // classdef/method_declarations.cpp:
  void class_methods(Tree* attributes, Tree* list, Tree* result);
  const T* munge_method_name(Tree* name);
  // classdef/superclass_calls.cpp:
  void external_method(Tree* attributes, Tree* prototype);
  void handle_at_constructions(Tree* node);
  Tree call_parent(Tree* name, Tree* superclass, const Tree* arguments);
  // classdef/constructor_synthesis.cpp:
  void clean_up_class_tree(Tree* result);
  void clean_up_constructor();
  Tree make_null_constructor(const T* qualified_name);
  Tree make_dummy(const T* class_name_text);
  bool plug_constructor_exits(Tree* node);
  Tree make_exit_call();
  Tree instance(std::uint64_t position, const T* object);
  Tree gen_super_ctor(Tree superclass, const T* object);
  // classdef/superclass_constructors.cpp:
  Tree* is_super_ctor(Tree* statement);
  Tree* check_super_ctor(Tree* node);
  bool uses_object(const Tree* node);
  void fix_super_ctor(Tree* statement);
  void fix_last_super_ctor(Tree* statement);
  bool is_call_to_instance_or_done(Tree* statement);

  // Whether the automaton would shift grammar symbol `symbol` (a token code
  // plus 3) next from the state stack whose top entry is `top`, following
  // only default reductions; the stack is not changed (m_automaton::can_shift).
  static bool yy_can_shift(const std::uint16_t* top, int symbol);

  // Whether the grammar action of `rule` yields its first right-hand-side
  // value unchanged and does nothing else, so that the automaton need not
  // run it.
  static bool rule_keeps_first_value(int rule);

 private:
  friend class PARSER_T<T>;
  template <class U>
  friend struct ParserAutomatonHost;

  std::string location_of_error();
  std::string text_of_error();
  // Chooses and records the error for a lookahead without an action.
  void record_syntax_error(int depth_at_error);
  void missing_end();
  void raise_nomem();

  bool class_context_ = false;
  bool script_ = true;
  M_token_T<T> current_token{};
  kobs::ParserInterface* class_system = nullptr;
  kobs::COSNameID class_name_id;
  const T* class_name = nullptr;
  std::uint16_t* state_stack = nullptr;
  Tree* value_stack = nullptr;
  int value_top = 0;  // top of the value stack while a parse runs
  std::size_t buffer_length = 0;
};

extern template class PARSER_T<char>;
extern template class PARSER_T<char16_t>;
extern template class MPARSER_T<char>;
extern template class MPARSER_T<char16_t>;

// The name of a node kind, or null for a kind outside 0 .. 158.
MFE_API const char* mps_M_non_terminal_name(int kind);

// 1 when `text` is one complete expression (optionally followed by
// separators), else 0. Reports no syntax error.
extern "C" MFE_API int mps_is_syntactically_legal_M(const char* text);
MFE_API int mps_is_syntactically_legal_M(const char16_t* text);
