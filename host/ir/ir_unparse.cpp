/*
 * Turns IR terms, constants, variables and lists into readable text. Constants are formatted by
 * free functions that append to a string, while a printer walks terms and holds the output and the
 * variable numbering. Printing takes two passes over the same printer: everything is collected
 * first, so that variables sharing a name have their numbers before the first one is written. Both
 * walks keep explicit stacks instead of recursing. The entry points at the end build the text,
 * then return it or hand it to a writer.
 */
#include <ir/ir_unparse.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <array/mx_array.h>
#include <array/mx_numeric.h>
#include <ir/ir_constants.h>
#include <ir/ir_text.h>

namespace {

// The shortest text that reads back as the same double; Inf, -Inf, NaN.
std::string number_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Inf" : "-Inf";
  char buffer[32];
  // Without a format argument to_chars picks the shorter of fixed and scientific notation, so 3.0
  // gives "3" and 1e20 gives "1e+20".
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, d);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// A double as a double: with a point or an exponent (3.0, 2.5, 1e+20, -0.0).
std::string double_text(double d) {
  std::string s = number_text(d);
  // The finite test keeps "Inf" and "NaN" from becoming "Inf.0" and "NaN.0".
  if (std::isfinite(d) && s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// Real and imaginary parts go through number_text, so no ".0" is added: (1, -2) gives "1-2i". The
// sign comes from signbit rather than a comparison with zero, so a negative zero imaginary part
// still prints as "-0i"; fabs then keeps the sign from appearing twice.
std::string complex_text(double re, double im) {
  return number_text(re) + (std::signbit(im) ? "-" : "+") + number_text(std::fabs(im)) + "i";
}

// Characters between single quotes: a quote doubled, control characters escaped.
void quote(std::string& out, std::string_view text) {
  out += '\'';
  // The bytes are read as unsigned: where char is signed, a UTF-8 byte of 0x80 or more would
  // otherwise be negative and fall into the control character branch. As it is, such bytes pass
  // through unchanged.
  for (unsigned char c : text) {
    if (c == '\'') {
      out += "''";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      static const char digits[] = "0123456789abcdef";
      out += "\\x";
      // Two hex digits, high half first: byte 0x1B becomes \x1b.
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '\'';
}

// A single as a single: the shortest text that reads back as the same float.
std::string single_text(float f) {
  if (std::isnan(f) || std::isinf(f)) return double_text(f);
  char buffer[32];
  // Formatting the float itself keeps the text short: 0.1f gives "0.1", where the same value
  // widened to double would give "0.10000000149011612".
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, f);
  std::string s = error == std::errc() ? std::string(buffer, end) : std::string("?");
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// Element `i` of an array's parts (the imaginary part when there is one).
template <class T>
std::string element_text(const T* re, const T* im, std::size_t i) {
  if constexpr (std::is_same_v<T, bool>) {
    return re[i] ? "true" : "false";
  } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
    if (im != nullptr) return complex_text(re[i], im[i]);
    return std::is_same_v<T, float> ? single_text(static_cast<float>(re[i])) : double_text(re[i]);
  } else {
    std::string s = std::to_string(re[i]);
    if (im == nullptr) return s;
    // A negative imaginary part brings its own minus sign from to_string, so only the plus has to
    // be added: 3 and -4 give "3-4i". Unsigned types skip the comparison and always get the plus.
    bool negative = false;
    if constexpr (std::is_signed_v<T>) negative = im[i] < 0;
    return s + (negative ? "" : "+") + std::to_string(im[i]) + "i";
  }
}

// A double scalar, a logical scalar and a character row print as their
// value: [mxArray 2.0], [mxArray 1+2i], [mxArray true], [mxArray 'text'];
// every other array with its size and class, then its elements in
// column-major order: [mxArray matrix(2, 2, double) 1.0 3.0 2.0 4.0],
// [mxArray matrix(0, 0, double) ], [mxArray matrix(2, 1, char) 'ab'].
void array_text(std::string& out, const mxArray_tag* a) {
  out += "[mxArray ";
  const std::size_t m = mxGetM(a);
  const std::size_t n = mxGetN(a);
  const bool scalar = m == 1 && n == 1;
  const char16_t* chars = mxGetChars(a);
  // A 0 by 0 char array counts as a text row too and prints as quotes with nothing between them,
  // without a size.
  const bool text_row = chars != nullptr && (m == 1 || (m == 0 && n == 0));
  // Scalars of other classes keep the size and class, since their value alone would not tell them
  // from a double: an int32 5 prints as [mxArray matrix(1, 1, int32) 5].
  if (!text_row && !(scalar && (mxIsDouble(a) || mxIsLogical(a)))) {
    out += "matrix(" + std::to_string(m) + ", " + std::to_string(n) + ", " + mxGetClassName(a) + ") ";
  }
  if (chars != nullptr) {
    // A char matrix is quoted as one run in storage order, so the rows "ab" and "cd" print as
    // 'acbd'.
    quote(out, mps_detail::utf8_of(chars, mxGetNumberOfElements(a)));
  } else {
    mfehost::array::visit_parts(a, [&](const auto* re, const auto* im) {
      for (std::size_t i = 0; i < m * n; ++i) {
        if (i != 0) out += ' ';
        out += element_text(re, im, i);
      }
    });
  }
  out += ']';
}

// Appends the text of a constant that must not be null. The type code decides which member of the
// value union is read, so each case may touch only the member belonging to its code. type_io
// serves only to look up the names of builtins, procedures and function constants.
void constant_text(std::string& out, const _type_io_context* type_io, const _constant* c) {
  const auto& v = c->value;
  switch (c->type->code) {
    case mps_code_builtin: out += mps_constant_to_name(type_io, c); return;
    case mps_code_int: out += std::to_string(v.int_value); return;
    case mps_code_double: out += double_text(v.double_value); return;
    case mps_code_complex: out += complex_text(v.complex_value.re, v.complex_value.im); return;
    case mps_code_boolean: out += v.bool_value ? "true" : "false"; return;
    case mps_code_string: quote(out, std::string_view(v.string.chars, v.string.length)); return;
    case mps_code_ustring:
      out += 'u';
      quote(out, mps_detail::utf8_of(v.ustring.chars, v.ustring.length));
      return;
    case mps_code_name:
      out += '"';
      out.append(v.string.chars, v.string.length);
      out += '"';
      return;
    case mps_code_procedure:
    case mps_code_m_function:
    case mps_code_m_ans_function:
      out += '[';
      out += c->type->name;
      out += ' ';
      out += mps_constant_to_name(type_io, c);
      out += ']';
      return;
    case mps_code_mxarray: array_text(out, v.array); return;
    case mps_code_double_vector:
    case mps_code_complex_vector: {
      const bool complex = c->type->code == mps_code_complex_vector;
      out += complex ? "[complex" : "[double";
      for (std::uint32_t i = 0; i < c->type->element_count; ++i) {
        out += ' ';
        // element_count counts complex elements, not doubles: element 1 of a complex vector takes
        // its real part from index 2 and its imaginary part from index 3.
        out += complex ? complex_text(v.elements[2 * i], v.elements[2 * i + 1]) : double_text(v.elements[i]);
      }
      out += ']';
      return;
    }
    case mps_code_type:
      out += "[type ";
      out += v.type_value->name;
      out += ']';
      return;
    default:
      out += "[";
      out += c->type->name != nullptr ? c->type->name : "?";
      out += "]";
      return;
  }
}

// Prints terms with one numbering of the variables that share a name.
class printer {
 public:
  printer(const _type_io_context* type_io, unsigned options) : type_io_(type_io), options_(options) {}

  // Numbers, in order of first appearance, the variables of names that two
  // or more distinct variables carry. Terms nest as deep as their source,
  // so the walk keeps its own stack.
  void collect(const term_node* root) {
    // A null term, be it the root, an operand or a body, is pushed like the others and skipped
    // when popped.
    std::vector<const term_node*> pending{root};
    while (!pending.empty()) {
      const term_node* t = pending.back();
      pending.pop_back();
      if (t == nullptr) continue;
      switch (mps_kind(t)) {
        case mps_constant_term: break;
        case mps_variable_term: meet(t->variable); break;
        case mps_abstraction_term:
          for (std::uint32_t i = 0; i < t->count; ++i) meet(t->variables[i]);
          pending.push_back(t->body);
          break;
        case mps_application_term:
          // Operands are pushed last to first, so operand 0 is popped first and the numbers follow
          // the order in which print writes the variables.
          for (std::uint32_t i = t->count; i > 0; --i) pending.push_back(t->operands[i - 1]);
          break;
      }
    }
  }

  // Prints the term, in the same depth-first order, with a stack of the
  // abstractions and applications still open.
  void print(const term_node* root) {
    struct open_term {
      const term_node* t;
      std::uint32_t next;  // the next operand to print (an abstraction: 1 once its body is)
    };
    std::vector<open_term> open;
    // Writes a leaf completely, but only the opening part of an abstraction or application, which
    // then goes on the stack for the loop below to finish. A null term prints as an underscore.
    // Variables bound by an abstraction get no position suffix, as they are not terms themselves.
    auto start = [&](const term_node* t) {
      if (t == nullptr) {
        out_ += '_';
        return;
      }
      switch (mps_kind(t)) {
        case mps_constant_term: constant_text(out_, type_io_, t->constant); suffix(t); return;
        case mps_variable_term: variable(t->variable); suffix(t); return;
        case mps_abstraction_term:
          out_ += "(lambda (";
          for (std::uint32_t i = 0; i < t->count; ++i) {
            if (i != 0) out_ += ' ';
            variable(t->variables[i]);
          }
          out_ += ") ";
          open.push_back({t, 0});
          return;
        case mps_application_term:
          out_ += '(';
          open.push_back({t, 0});
          return;
      }
    };
    start(root);
    while (!open.empty()) {
      // The entry is addressed by index, because start may push onto the vector and move its
      // storage. For the same reason `next` is advanced before start is called, not after.
      const std::size_t top = open.size() - 1;
      const term_node* t = open[top].t;
      if (mps_kind(t) == mps_abstraction_term) {
        if (open[top].next == 0) {
          open[top].next = 1;
          start(t->body);
          continue;
        }
      } else if (open[top].next < t->count) {
        const std::uint32_t i = open[top].next++;
        if (i != 0) out_ += ' ';
        start(t->operands[i]);
        continue;
      }
      // Reached once nothing below the term is left to print. The position follows the closing
      // parenthesis, so with positions on, an application reads like (f:3 x:5):3.
      out_ += ')';
      suffix(t);
      open.pop_back();
    }
  }

  void suffix(const term_node* t) {
    if (options_ & mps_unparse_positions) {
      out_ += ':';
      out_ += std::to_string(mps_position(t));
    }
  }

  // Writes the name, followed by # and the number when the name is shared. A variable that was
  // never passed to meet prints without a number.
  void variable(const variable_node* v) {
    out_ += v->name != nullptr ? v->name : "?";
    auto it = numbers_.find(v);
    if (it != numbers_.end() && it->second != 0) {
      out_ += '#';
      out_ += std::to_string(it->second);
    }
  }

  // Hands out the output string itself, so callers can append to it and finally move it out.
  std::string& text() { return out_; }

  // Registers a variable once; meeting it again changes nothing. The first holder of a name gets
  // 0, meaning no number is printed. When a second one arrives both are numbered: two distinct
  // variables x become x#1 and x#2, and a third becomes x#3 without changing the earlier ones.
  // Variables without a name are grouped together in the same way.
  void meet(const variable_node* v) {
    if (numbers_.count(v) != 0) return;
    const std::string_view name(v->name != nullptr ? v->name : "");
    std::vector<const variable_node*>& same = by_name_[name];
    same.push_back(v);
    numbers_[v] = 0;
    if (same.size() >= 2) {
      for (std::size_t i = 0; i < same.size(); ++i) numbers_[same[i]] = static_cast<int>(i + 1);
    }
  }

 private:

  const _type_io_context* type_io_;
  unsigned options_;
  std::string out_;
  std::unordered_map<const variable_node*, int> numbers_;
  // The keys are views into the variables' own names, so those names must stay alive as long as
  // the printer.
  std::unordered_map<std::string_view, std::vector<const variable_node*>> by_name_;
};

}  // namespace

std::string mps_unparse_term_text(const _type_io_context* type_io, const term_node* t, unsigned options) {
  printer p(type_io, options);
  p.collect(t);
  p.print(t);
  if (options & mps_unparse_newline) p.text() += '\n';
  return std::move(p.text());
}

std::string mps_unparse_constant_text(const _type_io_context* type_io, const _constant* c) {
  std::string out;
  if (c == nullptr) return "_";
  constant_text(out, type_io, c);
  return out;
}

namespace {
// "[a b ...]": the `count` items that `item(p, i)` prints, one numbering for all.
template <class Collect, class Item>
std::string bracketed(printer& p, std::uint32_t count, Collect collect, Item item, unsigned options) {
  // All items are collected before any is printed; otherwise an early x could appear bare and a
  // later one as x#2. `out` is the very string that `item` appends to, which is how the separators
  // land between the items.
  for (std::uint32_t i = 0; i < count; ++i) collect(p, i);
  std::string& out = p.text();
  out += '[';
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i != 0) out += ' ';
    item(p, i);
  }
  out += ']';
  if (options & mps_unparse_newline) out += '\n';
  return std::move(out);
}
}  // namespace

std::string mps_unparse_term_list_text(const _type_io_context* type_io, const _term_list* list, unsigned options) {
  // The newline belongs after the closing bracket, so only bracketed gets that option.
  printer p(type_io, options & ~mps_unparse_newline);
  return bracketed(
      p, list->count, [&](printer& q, std::uint32_t i) { q.collect(list->terms[i]); },
      [&](printer& q, std::uint32_t i) { q.print(list->terms[i]); }, options);
}

std::string mps_unparse_variable_list_text(const _variable_list* list) {
  // A null type_io suffices here, because only variables are printed and no constant is looked up.
  // The entries must not be null, as meet reads their names.
  printer p(nullptr, 0);
  return bracketed(
      p, list->count, [&](printer& q, std::uint32_t i) { q.meet(list->variables[i]); },
      [&](printer& q, std::uint32_t i) { q.variable(list->variables[i]); }, 0);
}

void mps_unparse_term(const _ir_context*, const _type_io_context* type_io, mps_unparse_writer writer,
                      std::FILE* stream, const term_node* t, unsigned options) {
  // The text lives only until the writer returns, so the writer must not keep the pointer. It gets
  // no length and sees a NUL-terminated string; a NUL inside quoted text does not cut it short,
  // since quote writes it as \x00.
  writer(mps_unparse_term_text(type_io, t, options).c_str(), stream);
}

void mps_unparse_variable(const _ir_context*, const _type_io_context*, mps_unparse_writer writer, std::FILE* stream,
                          const variable_node* v) {
  // Prints the bare name without any numbering, so two variables of the same name look alike here.
  writer(v != nullptr && v->name != nullptr ? v->name : "_", stream);
}

void mps_dbg_unparse_term(const _ir_context* ir, const _type_io_context* type_io, const term_node* t) {
  mps_unparse_term(ir, type_io, std::fputs, stderr, t, mps_unparse_newline);
}
