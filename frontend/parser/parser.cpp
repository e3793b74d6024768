/*
 * Builds and tears down the parser object and wraps its parse operation in the forms that callers
 * use. set_buffer has to come before a parse, because it hands the text to the lexer and resets
 * the node allocator. From there yacc_parse turns a failed parse into a thrown error,
 * is_more_input_needed turns it into a return code with a message and a flag, and the legality
 * check turns it into 0. All of them lean on parse, which answers a syntax error with null and one
 * pending error or raises that error at once.
 */
#include "frontend/parser/parser.h"

#include <cstring>
#include <new>
#include <vector>

#include <array/mx_errors.h>
#include <ir/uchar_symbol_table.h>
#include <utility/ut_namehash.h>

#include "frontend/parser/automaton.h"
#include "frontend/text/text_utils.h"

extern "C" {
MFE_API int always = 1;
}

template <class T>
PARSER_T<T>* PARSER_T<T>::create(_memory_context* memory, _warning_context* warnings) {
  // The storage comes from utMalloc because the class's operator delete gives it back through
  // utFree.
  void* block = utMalloc(sizeof(MPARSER_T<T>));
  if (!block) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  std::memset(block, 0, sizeof(MPARSER_T<T>));
  try {
    return new (block) MPARSER_T<T>(memory, warnings);
  } catch (...) {
    // The placement form of operator delete does nothing, so a throwing constructor would leak the
    // block without this call.
    utFree(block);
    throw;
  }
}

template <class T>
void* PARSER_T<T>::operator new(std::size_t size) {
  void* block = utMalloc(size);
  if (!block) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  return block;
}

template <class T>
const T* PARSER_T<T>::add_name(const T* name) {
  // Narrow names are interned through the lexer's own name hash, wide ones in the global symbol
  // table.
  if constexpr (std::is_same_v<T, char>) {
    return ut_namehash_add(lexer.namehash_context, name);
  } else {
    return m_ir::get_uchar_global_symbol_table()->insert_symbol(std::u16string(name));
  }
}

template <class T>
bool PARSER_T<T>::is_a_script() {
  // The downcast holds because MPARSER_T is the one implementation of this class.
  return static_cast<MPARSER_T<T>*>(this)->script_flag();
}

template <class T>
void PARSER_T<T>::tree_span(std::size_t* start, std::size_t* end, Tree* tree) {
  *start = static_cast<std::size_t>(-1);
  *end = static_cast<std::size_t>(-1);
  // An explicit work list replaces recursion, so a deeply nested tree can't exhaust the call
  // stack. Leaves come off it out of source order, which doesn't matter for a minimum and a
  // maximum.
  std::vector<const Tree*> todo;
  if (tree) todo.push_back(tree);
  while (!todo.empty()) {
    const Tree* n = todo.back();
    todo.pop_back();
    if (n->is_interior()) {
      for (int i = 0; i < n->node.count && n->node.children; ++i) todo.push_back(&n->node.children[i]);
      continue;
    }
    const std::size_t p = n->leaf.position;
    const std::size_t e = p + n->leaf.length;
    // All ones means "no leaf seen yet". Leaves at 4 with length 3 and at 10 with length 2 give
    // start 4 and end 12.
    if (*start == static_cast<std::size_t>(-1) || p < *start) *start = p;
    if (*end == static_cast<std::size_t>(-1) || e > *end) *end = e;
  }
}

template <class T>
MPARSER_T<T>::MPARSER_T(_memory_context* memory, _warning_context* warnings)
    : PARSER_T<T>(memory, warnings), PT_BUILDER_T<T>(memory) {
  _memory_context* mem = this->lexer.memory_context;
  state_stack = static_cast<std::uint16_t*>(ut_mem_alloc(mem, sizeof(std::uint16_t) * m_automaton::kStackEntries));
  if (!state_stack) raise_nomem();
  value_stack = static_cast<Tree*>(ut_mem_alloc(mem, sizeof(Tree) * m_automaton::kStackEntries));
  if (!value_stack) {
    // The destructor doesn't run for an object whose constructor throws, so each failure path here
    // frees what was already allocated.
    ut_mem_free(mem, state_stack);
    state_stack = nullptr;
    raise_nomem();
  }
  // Empty rules start from the entry above the top; keep it defined.
  std::memset(static_cast<void*>(value_stack), 0, sizeof(Tree) * m_automaton::kStackEntries);
  try {
    class_system = kobs::ParserInterface::getParserInterface();
  } catch (...) {
    ut_mem_free(mem, value_stack);
    ut_mem_free(mem, state_stack);
    throw;
  }
}

template <class T>
MPARSER_T<T>::~MPARSER_T() {
  // The lexer belongs to a base class and is still alive in this body, so its memory context can
  // take the stacks back. The pending error is deleted by its own base.
  _memory_context* mem = this->lexer.memory_context;
  ut_mem_free(mem, state_stack);
  ut_mem_free(mem, value_stack);
}

template <class T>
void MPARSER_T<T>::raise_nomem() {
  mxErrMsgId(ORVANT::legacy_two_part::nomem());
}

template <class T>
void MPARSER_T<T>::set_buffer(const uchar_t* text, std::size_t length, const T* file_name, ParserGoal goal) {
  this->lexer.set_buffer(text, length, file_name, goal);
  buffer_length = length;
  this->node_allocator.reset();
}

template <class T>
_M_parse_tree_T<T>* MPARSER_T<T>::yacc_parse(ParserGoal goal) {
  clear_error_mode();
  if (Tree* tree = parse(goal)) return tree;
  set_incomplete();
  issue_error();
  // issue_error throws whenever an error is pending; a failed parse always
  // leaves one, so reaching here means an action failed without recording.
  mxErrMsgId(ORVANT::legacy_two_part::m_complicated_parse(std::string()));
}

// Whether `text` is a complete statement list or needs more lines: the
// incomplete-input test of an interactive host.
template <class T>
int MPARSER_T<T>::is_more_input_needed(bool* more, std::size_t* position, MessageSink buffer, char* id,
                                       const uchar_t* text, std::size_t length) {
  constexpr int kIncompleteInput = 0x10005;
  set_buffer(text, length, nullptr, kGoalStatements);
  // Only a callback that was installed and running is resumed afterwards,
  // whichever way the parse ends.
  struct Resume {
    // Reads the callback's state before the suspend call below; taken afterwards, the flag could
    // no longer tell whether the callback had been running.
    LEXER_T<T>& lexer;
    bool active;
    ~Resume() {
      if (active) lexer.resume_comment_fcn();
    }
  } resume{this->lexer, this->lexer.comment_fcn != nullptr && this->lexer.comment_fcn_active};
  this->lexer.suspend_comment_fcn();
  *more = false;
  Tree* tree = nullptr;
  try {
    tree = parse(kGoalStatements);
  } catch (const fl::except::IMsgIDException& e) {
    // An error its recorder raised at once is still a syntax error of the
    // text: it is answered like any other. Anything else passes on.
    if (!is_pending_error(e)) throw;
  }
  // An accepted text returns 0 and leaves the position, message and identifier untouched, even
  // when the lexer asks for a continuation.
  if (tree) {
    *more = this->lexer.is_continued();
    return 0;
  }
  set_incomplete();
  if (this->template error_is<ORVANT::legacy_two_part::m_incomplete_statement>() || this->template error_is<ORVANT::legacy_two_part::m_missing_end>() ||
      this->template error_is<ORVANT::legacy_two_part::m_unterminated_block_comment>()) {
    *more = true;
  }
  // Keeps the reported place inside the text: with length 5, a position of 7 becomes 5.
  if (this->error_pos > length) this->error_pos = length;
  if (position) *position = this->error_pos;
  issue_error(buffer, id);
  // Reporting leaves the error pending, so incomplete and plainly wrong texts return the same
  // code; the caller tells them apart by the flag.
  return this->pending_error ? kIncompleteInput : 0;
}

template <class T>
_M_parse_tree_T<T>* MPARSER_T<T>::copy_parse_tree(Tree* tree) {
  // The leading :: picks the free function; the bare name would find this member instead.
  return ::copy_parse_tree<T>(this->lexer.memory_context, tree);
}

template <class T>
void MPARSER_T<T>::delete_parse_tree(Tree* tree) {
  ::delete_parse_tree<T>(this->lexer.memory_context, tree);
}

template <class T>
const char* MPARSER_T<T>::non_terminal_name(int kind) {
  return mps_M_non_terminal_name(kind);
}

template <class T>
bool MPARSER_T<T>::yy_can_shift(const std::uint16_t* top, int symbol) {
  return m_automaton::can_shift(top, symbol);
}

template <class T>
void* MPARSER_T<T>::usalloc(std::size_t n) {
  // The count is in two-byte units, so 10 requests 20 bytes.
  return ut_mem_alloc(this->lexer.memory_context, 2 * n);
}

const char* mps_M_non_terminal_name(int kind) { return pt_non_terminal_name(kind); }

template <class T>
static int is_syntactically_legal(const T* text) {
  // A local parser keeps the check apart from any other parse, and its destructor releases the
  // tree and any pending error on every way out.
  MPARSER_T<T> parser(utGetMemoryContext(), utGetWarningContext());
  using U = typename PARSER_T<T>::uchar_t;
  parser.set_buffer(reinterpret_cast<const U*>(text), m_parser::strlen(text), nullptr, 1);
  try {
    return parser.parse(2) ? 1 : 0;
  } catch (const fl::except::IMsgIDException& e) {
    // A syntax error raised at once (the class system's) is still an answer.
    if (parser.is_pending_error(e)) return 0;
    throw;
  }
}

extern "C" int mps_is_syntactically_legal_M(const char* text) { return is_syntactically_legal(text); }
int mps_is_syntactically_legal_M(const char16_t* text) { return is_syntactically_legal(text); }

// These instantiate only the members defined above; parse and its helpers are instantiated beside
// their own definitions.
template class PARSER_T<char>;
template class PARSER_T<char16_t>;
template class MPARSER_T<char>;
template class MPARSER_T<char16_t>;
