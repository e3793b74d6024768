/*
 * Gives nodes their final shape where the grammar alone yields a different one, and finds the
 * block left open when the input ends early. fix_hat and fix_big_constant write into the child
 * arrays of the node they are given, so that node must not be shared with another part of the
 * tree. The stack search only reads. Literal texts made here are stored through the builder,
 * because the leaves outlive the local buffers.
 */
#include "frontend/parser/actions/syntax_fixups.h"

#include <cstring>
#include <string>

#include "frontend/lexer/tokens.h"
#include "frontend/text/string_literals.h"
#include "frontend/tree/expr_text.h"

namespace m_actions {

namespace {

template <class T>
using Node = _M_parse_tree_T<T>;

template <class T>
bool is_kind(const Node<T>& n, std::uint32_t kind) {
  return n.is_list_of(kind);
}

template <class T>
bool is_leaf_code(const Node<T>& n, std::uint16_t code) {
  return n.is_leaf() && n.leaf.code == code;
}

// Compares by length and not by terminator, since a leaf's text may run on into the source. `word`
// must be plain ASCII for the widening cast to hold.
template <class T>
bool text_is(const Node<T>& leaf, const char* word) {
  const std::size_t n = std::strlen(word);
  if (leaf.leaf.length != n || leaf.leaf.text == nullptr) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (leaf.leaf.text[i] != static_cast<T>(word[i])) return false;
  }
  return true;
}

}  // namespace

template <class T>
_M_parse_tree_T<T> fix_colon(PT_BUILDER_T<T>& b, const _M_parse_tree_T<T>* rhs) {
  const Node<T>& start = rhs[0];
  // With 1:2:9 the start is Colon [1, :, 2] and the result Colon3 [1, :, 2, :, 9]. In 1:2:3:4 the
  // start is already a Colon3, so it stays whole as the first operand of a new Colon.
  if (is_kind(start, Colon) && start.node.count == 3) {
    const Node<T>* c = start.node.children;
    return b.yr5(Colon3, c[0], c[1], c[2], rhs[1], rhs[2]);
  }
  return b.yr3(Colon, rhs[0], rhs[1], rhs[2]);
}

template <class T>
void fix_hat(_M_parse_tree_T<T>* power) {
  if (!power->has_children() || power->node.count != 3) return;
  Node<T>& exponent = power->node.children[2];
  if (!exponent.is_interior()) return;
  // The kind changes even if nothing is regrouped below: 2^-3 ends here with a MinusExponent.
  switch (exponent.node.kind) {
    case Not: exponent.node.kind = NotExponent; break;
    case UnaryMinus: exponent.node.kind = MinusExponent; break;
    case UnaryPlus: exponent.node.kind = PlusExponent; break;
    default: return;
  }
  if (exponent.node.count != 2) return;
  Node<T>& operand = exponent.node.children[1];
  if (!(is_kind(operand, Power) || is_kind(operand, DotPower)) || operand.node.count != 3) return;
  // power = P0 [base, op, U [sign, P1 [b, op2, c]]] becomes
  //         P1 [P0 [base, op, U [sign, b]], op2, c], reusing both arrays.
  const Node<T> outer = *power;
  // Copied before the writes, since `operand` is a slot in the outer tree that the next line
  // overwrites.
  const Node<T> inner = operand;
  // For 2^-3^2 this puts 3 under the minus, making the outer power 2^-3. `outer` sees the change
  // because its copy points at the same child array; it then becomes the base of the inner power,
  // giving (2^-3)^2.
  operand = inner.node.children[0];
  inner.node.children[0] = outer;
  *power = inner;
}

template <class T>
_M_parse_tree_T<T> unary_at(PT_BUILDER_T<T>& b, const _M_parse_tree_T<T>& at, const _M_parse_tree_T<T>& name) {
  return b.yr2(At, at, name);
}

namespace {

// The limit and saturation texts of fix_big_constant.
template <class T>
struct BigLimits {
  // Digits without leading zeros, as at_least compares lengths first.
  const T* limit;
  const T* saturated;
};

template <class T>
BigLimits<T> big_limits(bool is_signed, bool negative) {
  using namespace string_literals;
  if (is_signed) {
    return negative ? BigLimits<T>{TWO_POW_63<T>::value, TWO_POW_63<T>::value}
                    : BigLimits<T>{TWO_POW_63_1<T>::value, TWO_POW_63<T>::value};
  }
  // A negative unsigned literal is measured against zero, so with its 15 or more digits it always
  // saturates and is never split.
  return negative ? BigLimits<T>{ZERO<T>::value, ZERO<T>::value}
                  : BigLimits<T>{TWO_POW_64_1<T>::value, TWO_POW_64<T>::value};
}

// Whether the digits (count n) are at least the limit: first by number of
// digits, then digit by digit.
template <class T>
bool at_least(const T* digits, std::size_t n, const T* limit) {
  const std::size_t ln = std::char_traits<T>::length(limit);
  // Valid only without leading zeros, which the caller strips. Comparing text avoids overflow for
  // values that no 64-bit integer holds.
  if (n != ln) return n > ln;
  for (std::size_t i = 0; i < n; ++i) {
    if (digits[i] != limit[i]) return digits[i] > limit[i];
  }
  return true;
}

// The pointer is stored as given, so the text must live as long as the tree.
template <class T>
Node<T> number_leaf(const T* text, std::uint64_t position, std::uint64_t length) {
  Node<T> n = PT_BUILDER_T<T>::made_up_leaf(M_NUMBER);
  n.leaf.text = text;
  n.leaf.position = position;
  n.leaf.length = length;
  return n;
}

template <class T>
Node<T> punct(std::uint16_t code, std::uint64_t position, std::uint64_t length) {
  Node<T> n = PT_BUILDER_T<T>::made_up_leaf(code);
  n.leaf.position = position;
  n.leaf.length = length;
  return n;
}

}  // namespace

template <class T>
_M_parse_tree_T<T> fix_big_constant(PT_BUILDER_T<T>& b, const _M_parse_tree_T<T>& subsref) {
  // Enough for any value below the limits, as 2^64 has 20 digits. A longer literal is cut at 22
  // digits, still longer than either limit, and so saturates.
  constexpr std::size_t kMaxDigits = 22;
  constexpr std::size_t kMinDigits = 15;
  // Both parts are exact in a double: the low one is below 10^14, and the high one is at most six
  // digits times 10^14, whose odd factor stays under 2^53.
  constexpr std::size_t kLowDigits = 14;
  if (!is_kind(subsref, Subsref) || subsref.node.count != 4) return subsref;
  const Node<T>* parts = subsref.node.children;
  const Node<T>& callee = parts[0];
  if (!is_leaf_code(callee, M_ID)) return subsref;
  bool is_signed;
  if (text_is(callee, "uint64")) {
    is_signed = false;
  } else if (text_is(callee, "int64")) {
    is_signed = true;
  } else {
    return subsref;
  }
  const Node<T>& args = parts[2];
  if (!is_kind(args, ExprList) || args.node.count != 1) return subsref;
  Node<T>* literal = &args.node.children[0];
  bool negative = false;
  // The sign is set aside and `literal` moves to the number under it, so the digits are handled as
  // a magnitude.
  if (is_kind(*literal, UnaryMinus) && literal->node.count == 2) {
    negative = true;
    literal = &literal->node.children[1];
  }
  if (!is_leaf_code(*literal, M_NUMBER) || literal->leaf.text == nullptr) return subsref;

  const T* text = literal->leaf.text;
  const std::size_t length = literal->leaf.length;
  // Leading zeros are skipped so that the digit count reflects the size of the number.
  std::size_t i = 0;
  while (i < length && text[i] == T('0')) ++i;
  T digits[kMaxDigits + 1];
  std::size_t n = 0;
  while (i < length && n < kMaxDigits && text[i] >= T('0') && text[i] <= T('9')) digits[n++] = text[i++];
  if (n < kMaxDigits) {
    // A fraction, an exponent or an imaginary unit: not an integer literal.
    // The upper-case letters are treated as the lower-case ones, since they
    // spell the same literal.
    if (i < length) {
      switch (text[i]) {
        case T('.'): case T('d'): case T('e'): case T('i'): case T('j'):
        case T('D'): case T('E'): case T('I'): case T('J'):
          return subsref;
        default:
          break;
      }
    }
    // At least 15 digits also means that the split below leaves one or more for the high part.
    if (n < kMinDigits) return subsref;
  }
  digits[n] = T(0);

  const BigLimits<T> limits = big_limits<T>(is_signed, negative);
  if (at_least(digits, n, limits.limit)) {
    // `literal` points into the argument list, so the returned `subsref` shows the new text. A
    // minus above it stays in place.
    literal->leaf.text = b.namehash_add(limits.saturated);
    literal->leaf.position = 0;
    literal->leaf.length = std::char_traits<T>::length(limits.saturated);
    literal->leaf.code = M_NUMBER;
    return subsref;
  }

  const std::uint64_t position = literal->leaf.position;
  T low[kLowDigits + 1];
  // The low digits must be saved before the loop zeroes them. 1234567890123456789 has 19 digits:
  // low is 67890123456789, and high is 12345 followed by 14 zeros.
  std::memcpy(low, digits + (n - kLowDigits), kLowDigits * sizeof(T));
  low[kLowDigits] = T(0);
  for (std::size_t k = n - kLowDigits; k < n; ++k) digits[k] = T('0');
  const Node<T> low_leaf = number_leaf<T>(b.namehash_add(low), position, kLowDigits);
  const Node<T> high_leaf = number_leaf<T>(b.namehash_add(digits), position, n);

  Node<T> low_call = subsref;
  // The node copy shares its child array with `subsref`, so the original call is reused for the
  // low part. The high call takes a new array, with only the name and parentheses in common.
  low_call.node.children[2] = b.yr1(ExprList, low_leaf);
  const Node<T> high_call = b.yr4(Subsref, parts[0], parts[1], b.yr1(ExprList, high_leaf), parts[3]);
  const Node<T> sum = b.yr3(Add, high_call, punct<T>(M_ADD, position, 0), low_call);
  if (!negative) return sum;
  // The minus went away with the old argument list, so it is put back around the whole sum:
  // -(int64(high) + int64(low)).
  const Node<T> parens = b.yr3(ParenExpr, punct<T>(M_LRB, position, 0), sum, punct<T>(M_RRB, position, 0));
  return b.yr2(UnaryMinus, punct<T>(M_SUB, position, 1), parens);
}

template <class T>
const _M_parse_tree_T<T>* find_open_block(const _M_parse_tree_T<T>* top, const _M_parse_tree_T<T>* bottom) {
  // Going down from the top makes the first hit the innermost block. The lowest entry looked at is
  // bottom + 2, so e[-1] below is still on the stack.
  for (const Node<T>* e = top; e > bottom + 1; --e) {
    // A keyword is a stack entry of its own only until its construct is reduced, so finished
    // blocks are not found.
    if (e->is_leaf()) {
      switch (e->leaf.code) {
        case M_FOR: case M_PARFOR: case M_IF: case M_SWITCH: case M_TRY: case M_WHILE:
        case M_PROPERTIES: case M_METHODS: case M_EVENTS: case M_ENUMERATION:
          return e;
        default:
          break;
      }
    } else if (is_kind(*e, ClassSections)) {
      // The class head lies just below the sections; its first child is
      // the classdef keyword.
      const Node<T>& head = e[-1];
      if (head.has_children() && head.node.children[0].is_leaf()) return &head.node.children[0];
    }
  }
  // missing_end takes null to mean an incomplete statement and not a missing `end`.
  return nullptr;
}

#define MFE_SYNTAX_FIXUPS_INSTANTIATE(T)                                                                     \
  template _M_parse_tree_T<T> fix_colon<T>(PT_BUILDER_T<T>&, const _M_parse_tree_T<T>*);                    \
  template void fix_hat<T>(_M_parse_tree_T<T>*);                                                             \
  template _M_parse_tree_T<T> unary_at<T>(PT_BUILDER_T<T>&, const _M_parse_tree_T<T>&,                       \
                                          const _M_parse_tree_T<T>&);                                        \
  template _M_parse_tree_T<T> fix_big_constant<T>(PT_BUILDER_T<T>&, const _M_parse_tree_T<T>&);              \
  template const _M_parse_tree_T<T>* find_open_block<T>(const _M_parse_tree_T<T>*, const _M_parse_tree_T<T>*);
// The templates are defined in this source file, so other files can link only against the
// character types listed here.
MFE_SYNTAX_FIXUPS_INSTANTIATE(char)
MFE_SYNTAX_FIXUPS_INSTANTIATE(char16_t)
#undef MFE_SYNTAX_FIXUPS_INSTANTIATE

}  // namespace m_actions
