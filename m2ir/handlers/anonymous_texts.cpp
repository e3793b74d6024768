#include "m2ir/handlers/anonymous_texts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/lexer/tokens.h"
#include "m2ir/context_memory.h"
#include "m2ir/generated_names.h"
#include "m2ir/protected_terms.h"

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The text each token contributes, by token code; empty for the tokens that
// cannot stand in an expression.
template <class T>
constexpr std::basic_string_view<T> token_texts[string_literals::kTokenSourceTextCount] = {
#define MFE_TOKEN_TEXT(NAME, SOURCE, IR) std::basic_string_view<T>(string_literals::M_IR_##NAME<T>::value),
#define MFE_TOKEN_TEXT_ONLY(NAME, SOURCE) std::basic_string_view<T>(),
#include "frontend/text/string_literals.def"
};

// A token's text in a block of fixed size, so that it is copied by one
// store of the whole block (the units past its length are written over by
// what comes next); a longer text is copied from its literal.
constexpr std::size_t kTokenBlockUnits = 8;
template <class T>
struct token_block {
  T units[kTokenBlockUnits];
  std::uint16_t length;
};

template <class T>
constexpr auto token_blocks = [] {
  std::array<token_block<T>, string_literals::kTokenSourceTextCount> blocks{};
  for (std::size_t code = 0; code < blocks.size(); ++code) {
    const std::basic_string_view<T> token = token_texts<T>[code];
    const bool fits = token.size() <= kTokenBlockUnits;
    blocks[code].length = static_cast<std::uint16_t>(fits ? token.size() : kTokenBlockUnits + 1);
    for (std::size_t i = 0; fits && i < token.size(); ++i) blocks[code].units[i] = token[i];
  }
  return blocks;
}();

// The tokens whose text is their own characters (a name, a number, a
// string) have consecutive codes from M_ID.
static_assert(M_NUMBER == M_ID + 1 && M_STRING == M_ID + 2);
constexpr std::uint32_t kWrittenTokenCount = 3;

template <class T>
using text_cursor = typename mir_anonymous_text<T>::cursor;

// Appends the character `c` at `at`.
template <class T>
[[gnu::always_inline]] inline text_cursor<T> append_unit(mir_anonymous_text<T>& text, text_cursor<T> at, T c) {
  if (at.end == at.limit) at = text.grow_cursor(at, 1);
  *at.end++ = c;
  return at;
}

// Appends `n` characters from `s` at `at`.
template <class T>
[[gnu::always_inline]] inline text_cursor<T> append_units(mir_anonymous_text<T>& text, text_cursor<T> at, const T* s,
                                                          std::size_t n) {
  if (static_cast<std::size_t>(at.limit - at.end) < n) at = text.grow_cursor(at, n);
  std::char_traits<T>::copy(at.end, s, n);
  at.end += n;
  return at;
}

// Appends `leaf`'s text at `at`.
template <class T>
[[gnu::always_inline]] inline text_cursor<T> append_token(mir_anonymous_text<T>& text, text_cursor<T> at,
                                                          const typename Tree<T>::Leaf& leaf) {
  const std::uint32_t code = leaf.code;
  if (code - std::uint32_t{M_ID} < kWrittenTokenCount) {
    // The name the parser makes up for an ignored input or output (its
    // interned text starts with "%U") reads as it was written.
    if (code == M_ID && leaf.text[0] == T('%') && leaf.text[1] == T('U')) return append_unit(text, at, T('~'));
    return append_units(text, at, leaf.text, leaf.length);
  }
  if (code >= string_literals::kTokenSourceTextCount) return at;
  const token_block<T>& block = token_blocks<T>[code];
  if (block.length > kTokenBlockUnits) [[unlikely]] {
    const std::basic_string_view<T> token = token_texts<T>[code];
    return append_units(text, at, token.data(), token.size());
  }
  if (static_cast<std::size_t>(at.limit - at.end) < kTokenBlockUnits) at = text.grow_cursor(at, kTokenBlockUnits);
  std::memcpy(at.end, block.units, sizeof block.units);
  at.end += block.length;
  return at;
}

// The separator between the children of a node of `kind`, or 0 for none.
template <class T>
T separator_of(std::uint32_t kind) {
  switch (kind) {
    case Row:
    case IdList:
    case ExprList:
    case IdSeq:
      return T(',');
    case ArrayBody:
      return T(';');
    default:
      return T(0);
  }
}

}  // namespace

template <class T>
void append_name_part(mir_anonymous_text<T>& text, const Tree<T>* node) {
  // The walk keeps the node whose children it is appending in locals (its
  // first child, next child, end and the separator of its children) and an
  // explicit stack of the nodes it will come back to: the text of a long
  // expression is as deep as it is long. The usual depth fits in a local
  // array; only a deeper text moves the stack into memory of the context.
  // It starts as if `node` were the only child of a node without separator.
  struct frame {
    const Tree<T>* first;
    const Tree<T>* next;
    const Tree<T>* end;
    T separator;
  };
  constexpr std::size_t kUsualDepth = 32;
  frame usual[kUsualDepth];
  std::vector<frame, mir_memory_allocator<frame>> deeper(
      mir_memory_allocator<frame>(text.context()->memory_context));
  frame* stack = usual;
  std::size_t room = kUsualDepth;
  std::size_t depth = 0;
  const Tree<T>* first = node;
  const Tree<T>* next = node;
  const Tree<T>* end = node + 1;
  T separator = T(0);
  text_cursor<T> at = text.open_cursor();
  for (;;) {
    while (next != end) {
      const Tree<T>* child = next++;
      if (separator != T(0) && child != first) at = append_unit(text, at, separator);
      if (child->is_leaf()) {
        at = append_token<T>(text, at, child->leaf);
        continue;
      }
      if (child->node.kind == NoFcnInputs) {
        at = append_unit(text, at, T('('));
        at = append_unit(text, at, T(')'));
        continue;
      }
      if (child->node.count <= 0 || child->node.children == nullptr) continue;
      // Enter the child: the node walked so far waits on the stack.
      if (depth == room) [[unlikely]] {
        deeper.resize(2 * room);
        if (stack == usual) std::copy(usual, usual + depth, deeper.begin());
        stack = deeper.data();
        room = deeper.size();
      }
      stack[depth++] = {first, next, end, separator};
      first = child->node.children;
      next = first;
      end = first + child->node.count;
      separator = separator_of<T>(child->node.kind);
    }
    if (depth == 0) {
      text.close_cursor(at);
      return;
    }
    const frame& f = stack[--depth];
    first = f.first;
    next = f.next;
    end = f.end;
    separator = f.separator;
  }
}

template <class T>
mir_anonymous_text<T>::~mir_anonymous_text() {
  if (storage_ != usual_) ut_mem_free(context_->memory_context, storage_);
}

template <class T>
void mir_anonymous_text<T>::grow(std::size_t n) {
  const std::size_t used = static_cast<std::size_t>(end_ - storage_);
  const std::size_t units = static_cast<std::size_t>(limit_ - storage_) + 1;
  const std::size_t wanted = std::max(2 * units, used + n + 1);
  T* larger = mir_allocate_array<T>(context_->memory_context, wanted);
  // The text moves; the room before it holds nothing yet.
  std::char_traits<T>::copy(larger + kNameRoom, text_begin(), used - kNameRoom);
  if (storage_ != usual_) ut_mem_free(context_->memory_context, storage_);
  storage_ = larger;
  end_ = larger + used;
  limit_ = larger + wanted - 1;
}

template <class T>
std::basic_string_view<T> mir_anonymous_text<T>::get() {
  if (!built_) {
    append_name_part<T>(*this, node_);
    *end_ = T(0);
    built_ = true;
  }
  return std::basic_string_view<T>(text_begin(), static_cast<std::size_t>(end_ - text_begin()));
}

template <class T>
const T* mir_anonymous_text<T>::interned_name(std::basic_string_view<T> prefix, unsigned number) {
  get();
  // The number's digits, then "%", then the prefix, written backwards from
  // the text's first character.
  char digits[kNumberDigits];
  const char* digits_end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  const std::size_t digit_count = static_cast<std::size_t>(digits_end - digits);
  const std::size_t prefix_length = prefix.size();
  T* name = text_begin() - (prefix_length + 1 + digit_count);
  std::char_traits<T>::copy(name, prefix.data(), prefix_length);
  name[prefix_length] = T('%');
  for (std::size_t i = 0; i < digit_count; ++i) name[prefix_length + 1 + i] = static_cast<T>(digits[i]);
  return context_->intern_name(name);
}

template <class T>
const T* build_anonymous_function_name(_M_to_IR_T<T>* context, std::basic_string_view<T> prefix, unsigned number,
                                       mir_anonymous_text<T>& text, const mir_captures* captured) {
  const bool lists_captured = captured != nullptr && context->file_name == nullptr;
  if (!lists_captured && text.has_room_for(prefix)) return text.interned_name(prefix, number);
  const std::basic_string_view<T> source = text.get();
  std::basic_string<T, std::char_traits<T>, mir_memory_allocator<T>> name(
      mir_memory_allocator<T>(context->memory_context));
  // The prefix, "%" and the number, as the numbered generated names read.
  name.append(prefix);
  name.push_back(T('%'));
  mir_append_decimal(name, number);
  if (lists_captured) {
    name.push_back(T('('));
    for (std::uint32_t i = 0; i < captured->count(); ++i) {
      if (i > 0) name.push_back(T(','));
      name.append(context->to_T(captured->variables()[i]->name));
    }
    name.push_back(T(')'));
  }
  name.append(source.data(), source.size());
  return context->intern_name(name.c_str());
}

#define MFE_M2IR_ANONYMOUS_TEXTS(T)                                                                       \
  template class mir_anonymous_text<T>;                                                                   \
  template void append_name_part<T>(mir_anonymous_text<T>&, const _M_parse_tree_T<T>*);                   \
  template const T* build_anonymous_function_name<T>(_M_to_IR_T<T>*, std::basic_string_view<T>, unsigned, \
                                                     mir_anonymous_text<T>&, const mir_captures*);
MFE_M2IR_ANONYMOUS_TEXTS(char)
MFE_M2IR_ANONYMOUS_TEXTS(char16_t)
#undef MFE_M2IR_ANONYMOUS_TEXTS
