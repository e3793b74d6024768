// The rule notation of constants and of the type cells' pattern strings.

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <array/mx_array.h>
#include <array/mx_numeric.h>
#include <ir/ir_arrays.h>
#include <ir/ir_constants.h>
#include <rewrite/xf_internal.h>

namespace xf_detail {

namespace {

// Turns the texts of the rule notation into type codes, cell tests and constants.
// make_notation_constant tries the bracketed forms, then strings, numbers and finally names, and
// returns one reference or throws xf_program_error. parse_cell_tests turns a cell's pattern string
// into a bit mask, which passes_cell_tests later applies to a constant during labelling. Type
// names in both notations go through the same table.
struct type_name {
  const char* name;
  std::uint16_t code;
};
// A new entry becomes usable at once in symbol types, cell strings and [type ...] constants, but
// mps_xfcpid_initialize accepts a type row only for codes below 32.
constexpr type_name type_names[] = {
    {"int", mps_code_int},
    {"double", mps_code_double},
    {"complex", mps_code_complex},
    {"boolean", mps_code_boolean},
    {"string", mps_code_string},
    {"ustring", mps_code_ustring},
    {"catalyst", mps_code_name},
    {"M-procedure", mps_code_procedure},
    {"M-function", mps_code_m_function},
    {"M-ans-function", mps_code_m_ans_function},
    {"builtin", mps_code_builtin},
    {"mxArray", mps_code_mxarray},
    {"function", mps_code_function_variable},
    {"type", mps_code_type},
    {"double-vector", mps_code_double_vector},
    {"complex-vector", mps_code_complex_vector},
};

// The double of a number text: digits as strtod reads them, NaN (the quiet
// NaN that IEEE arithmetic gives, sign bit set), Inf and -Inf.
bool parse_double(std::string_view text, double* out) {
  if (text == "NaN") {
    *out = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});
    return true;
  }
  if (text == "Inf" || text == "-Inf") {
    *out = text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  // strtod needs a terminated string, which a view into a longer text does not provide.
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  *out = std::strtod(s.c_str(), &end);
  // The whole text must be consumed and errno must stay 0: "1.5x" fails on the leftover character
  // and "1e999" on the range error. Clearing errno first matters, because strtod does not reset it
  // on success.
  return !s.empty() && end == s.c_str() + s.size() && errno == 0;
}

bool is_int_text(std::string_view text) {
  // A minus sign is skipped only if something follows it, so a lone "-" reaches the digit test and
  // is refused.
  std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

[[noreturn]] void fail(const char* text, const char* why) {
  throw xf_program_error(std::string("rule program constant ") + text + ": " + why);
}

// The text inside [PREFIX ... ], or empty when `text` is not of that form.
std::string_view inside(std::string_view text, std::string_view prefix) {
  // At least one character must stand between prefix and bracket, which lets callers take an empty
  // result as no match. "[type int]" has 10 characters and a prefix of 6, leaving 10 - 6 - 1 = 3
  // for "int".
  if (text.size() < prefix.size() + 2 || text.substr(0, prefix.size()) != prefix || text.back() != ']') return {};
  return text.substr(prefix.size(), text.size() - prefix.size() - 1);
}

_constant* procedure(_type_context* types, std::string_view name) {
  const mps_string_value v{name.data(), name.size()};
  return mps_new_constant(types, mps_type_of_code(types, mps_code_procedure), &v);
}

// A function constant of `code` over the procedure constant of `name`.
_constant* function_over(_type_context* types, std::uint16_t code, std::string_view name) {
  // The procedure constant is a temporary reference, given back both on success and when making
  // the function constant throws.
  _constant* p = procedure(types, name);
  try {
    _constant* f = mps_new_constant(types, mps_type_of_code(types, code), &p);
    mps_delete_constant(types, p);
    return f;
  } catch (...) {
    mps_delete_constant(types, p);
    throw;
  }
}

// The characters between single quotes, a doubled quote standing for one.
std::string quoted(const char* whole, std::string_view q) {
  if (q.size() < 2 || q.front() != '\'' || q.back() != '\'') fail(whole, "a string array is written 'text'");
  std::string out;
  for (std::size_t i = 1; i + 1 < q.size(); ++i) {
    out += q[i];
    // Skips the second of two quotes after the first has been copied. The bound i + 2 < size keeps
    // the closing quote from being taken as the second half of a pair. 'it''s' yields it's.
    if (q[i] == '\'' && i + 2 < q.size() && q[i + 1] == '\'') ++i;
  }
  return out;
}

// matrix(M, N, CLASS) E1 E2 ...: the elements in column-major order, numbers
// or (for logical) true and false. Null when the text is not of that form.
mxArray_tag* matrix_array(std::string_view body) {
  const std::size_t close = body.find(')');
  if (body.substr(0, 7) != "matrix(" || close == std::string_view::npos) return nullptr;
  std::string inside(body.substr(7, close - 7));
  // With commas turned to spaces, strtoull can skip from one number to the next: "2, 3, double"
  // gives m = 2 and n = 3, and what follows the spaces is the class name.
  for (char& ch : inside) ch = ch == ',' ? ' ' : ch;
  char* end = nullptr;
  const unsigned long long m = std::strtoull(inside.c_str(), &end, 10);
  const unsigned long long n = std::strtoull(end, &end, 10);
  while (*end == ' ') ++end;
  const mxClassID id = mfehost::array::class_of_name(end);
  // The limits keep m * n within 65535 * 65535, which cannot overflow 64 bits. Character classes
  // are refused here, as text has its own form, string 'text'.
  if (id == mxUNKNOWN_CLASS || id == mxCHAR_CLASS || m > 0xFFFF || n > 0xFFFF) return nullptr;
  std::vector<double> values;
  std::string_view rest = body.substr(close + 1);
  while (!rest.empty()) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest = rest.substr(start);
    const std::size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space);
    double d = 0;
    // The words true and false are accepted for logical arrays alone; in other classes they reach
    // parse_double and make the whole text fail.
    if (id == mxLOGICAL_CLASS && (word == "true" || word == "false")) {
      d = word == "true" ? 1 : 0;
    } else if (!parse_double(word, &d)) {
      return nullptr;
    }
    values.push_back(d);
  }
  // The element count must be exact, with no filling of gaps. matrix(0, 0, double) without
  // elements passes as 0 = 0. The array is created after this test, so the earlier null returns
  // leave nothing to destroy.
  if (values.size() != m * n) return nullptr;
  mxArray_tag* a = id == mxLOGICAL_CLASS ? mxCreateLogicalMatrix(m, n) : mxCreateNumericMatrix(m, n, id, mxREAL);
  mfehost::array::visit_parts(a, [&](const auto* re, const auto*) {
    using T = std::remove_const_t<std::remove_pointer_t<decltype(re)>>;
    // T is the element type of the created array, deduced from the visited pointer, and each
    // parsed double is converted to it. Copying in sequence suffices because the notation and the
    // array are both column-major.
    for (std::size_t i = 0; i < values.size(); ++i) const_cast<T*>(re)[i] = static_cast<T>(values[i]);
  });
  return a;
}

// Splits the body at its first space into kind and value. Throws if no builtin context was given,
// even for a well-formed text.
_constant* array_constant(const char* whole, std::string_view body, _common_context_M_builtin* builtins) {
  if (builtins == nullptr) fail(whole, "array constants need the M builtin context");
  const std::size_t space = body.find(' ');
  const std::string_view kind = body.substr(0, space);
  const std::string_view value = space == std::string_view::npos ? std::string_view() : body.substr(space + 1);
  mxArray_tag* a = nullptr;
  double d = 0;
  if ((kind == "double" || kind == "int") && parse_double(value, &d)) {
    // An int array is the double array of its value, as an integer literal of M is.
    a = mxCreateDoubleScalar(d);
  } else if (kind == "boolean" && (value == "true" || value == "false")) {
    a = mxCreateLogicalScalar(value == "true");
  } else if (kind == "string") {
    const std::string s = quoted(whole, value);
    a = matrix::detail::noninlined::mx_array_api::mxCreateStringFromNChars_UTF8(s.data(), s.size());
  } else if ((a = matrix_array(body)) == nullptr) {
    fail(whole, "not an array the notation knows");
  }
  try {
    return mps_create_mxarray_constant(builtins, a);
  } catch (...) {
    // The array still belongs to this function when making the constant throws, so it has to be
    // destroyed here.
    mxDestroyArray(a);
    throw;
  }
}

}  // namespace

// Compares whole names, case included, and returns 0 for an unknown one; callers rely on 0 not
// being the code of a type.
std::uint16_t type_code_of_name(const char* name) {
  for (const auto& t : type_names) {
    if (std::strcmp(t.name, name) == 0) return t.code;
  }
  return 0;
}

std::uint32_t parse_cell_tests(const char* pattern_string, bool* ok) {
  *ok = false;
  std::string_view s(pattern_string);
  // A '=' after the bracket marks a pattern that is not a type cell, so it is refused before the
  // words are read.
  if (s.size() < 4 || s.substr(0, 2) != "C[" || s.back() != ']' || s[2] == '=') return 0;
  s = s.substr(2, s.size() - 3);
  std::uint32_t tests = 0;
  bool first = true;
  std::string_view type;
  while (!s.empty()) {
    const std::size_t space = s.find(' ');
    const std::string_view word = s.substr(0, space);
    s = space == std::string_view::npos ? std::string_view() : s.substr(space + 1);
    // The first word is the type and the later ones are tests, so "double" means a type in
    // "C[double int32]" but a test in "C[mxArray double int32]", which yields 8 | 1 = 9.
    if (first) {
      type = word;
      first = false;
      continue;
    }
    const bool array = type == "mxArray";
    if (word == "int32") {
      tests |= test_int32;
    } else if (word == "nan") {
      tests |= test_nan;
    } else if (word == "real") {
      tests |= test_real;
    } else if (word == "double" && array) {
      tests |= test_array_double;
    } else if (word == "boolean" && array) {
      tests |= test_array_boolean;
    } else if (word == "string" && array) {
      tests |= test_array_string;
    } else if (word == "complex" && array) {
      tests |= test_array_complex;
    } else if (word != "other") {
      return 0;
    }
  }
  *ok = !type.empty() && type_code_of_name(std::string(type).c_str()) != 0;
  return tests;
}

// All requested tests must hold, and an empty mask accepts any constant. The caller has already
// chosen the row by type code, so the type itself is not tested for an empty mask.
bool passes_cell_tests(const _constant* c, std::uint32_t tests) {
  if (tests == 0) return true;
  double value = 0;
  bool numeric = false;
  if (c->type->code == mps_code_mxarray) {
    const mxArray_tag* a = c->value.array;
    if (a == nullptr) return false;
    const bool scalar = mxGetM(a) == 1 && mxGetN(a) == 1;
    const bool real_double = scalar && mxIsDouble(a) && !mxIsComplex(a);
    if ((tests & test_array_double) && !real_double) return false;
    if ((tests & test_array_complex) && !(scalar && mxIsDouble(a) && mxIsComplex(a))) return false;
    if ((tests & test_array_boolean) && !(scalar && mxIsLogical(a))) return false;
    // A character row has one row of any length; the 0-by-0 case admits the empty text ''.
    if ((tests & test_array_string) && !(mxIsChar(a) && (mxGetM(a) == 1 || (mxGetM(a) == 0 && mxGetN(a) == 0)))) {
      return false;
    }
    // Only a real double scalar counts as numeric among arrays, so int32 and nan tests fail for
    // larger, complex or other-class arrays.
    numeric = real_double;
    value = real_double ? mxGetPr(a)[0] : 0;
  } else if (c->type->code == mps_code_double) {
    numeric = true;
    value = c->value.double_value;
  }
  if (tests & (test_int32 | test_nan)) {
    if (!numeric) return false;
    if ((tests & test_nan) && !std::isnan(value)) return false;
    // NaN fails since it does not equal itself, and Inf passes the truncation test but fails the
    // upper bound. 3.0 passes, 3.5 does not, and neither does 2147483648.
    if ((tests & test_int32) &&
        !(value == std::trunc(value) && value >= -2147483648.0 && value <= 2147483647.0)) {
      return false;
    }
  }
  if (tests & test_real) {
    // Written as a negated equality, so a NaN imaginary part fails the test as well.
    if (c->type->code != mps_code_complex || !(c->value.complex_value.im == 0.0)) return false;
  }
  return true;
}

// The order of the forms decides the type: "3" is taken as an int before the double form is tried,
// while "3.0" is no int text and becomes a double.
_constant* make_notation_constant(const _xf_term_types* part, const char* text,
                                  _common_context_M_builtin* builtins) {
  const std::string_view t(text);
  _type_context* types = part->types;
  _common_context* common = part->common;
  if (auto name = inside(t, "[M-function "); !name.empty()) return function_over(types, mps_code_m_function, name);
  if (auto name = inside(t, "[M-ans-function "); !name.empty()) {
    return function_over(types, mps_code_m_ans_function, name);
  }
  if (auto name = inside(t, "[M-procedure "); !name.empty()) return procedure(types, name);
  if (auto body = inside(t, "[mxArray "); !body.empty()) return array_constant(text, body, builtins);
  if (auto name = inside(t, "[type "); !name.empty()) {
    const std::uint16_t code = type_code_of_name(std::string(name).c_str());
    // The constant's value is the type pointer itself, which is why its address is passed on
    // below.
    const _type* type = code != 0 ? mps_type_of_code(types, code) : nullptr;
    if (type == nullptr) fail(text, "names no type");
    return mps_new_constant(types, mps_common_type(common, mps_common::type_type), &type);
  }
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') {
    return mps_make_constant_string(types, nullptr, text + 1, t.size() - 2);
  }
  if (is_int_text(t)) {
    errno = 0;
    const long v = std::strtol(text, nullptr, 10);
    // An integer text out of range is an error and does not fall through to the double form:
    // "3000000000" throws. Testing errno covers platforms where long has just 32 bits.
    if (errno != 0 || v < -2147483648L || v > 2147483647L) fail(text, "does not fit an int constant");
    return mps_new_int_constant(common, static_cast<std::int32_t>(v));
  }
  // The first-character test keeps names away from strtod, which would also read words such as
  // "inf" or "nan" as numbers; these go on to the name lookup instead. "-Inf" gets in through its
  // minus sign.
  if (double d = 0; (t[0] == '-' || t[0] == '.' || (t[0] >= '0' && t[0] <= '9') || t == "NaN" || t == "Inf") &&
                    parse_double(t, &d)) {
    return mps_new_double_constant(common, d);
  }
  // The truth values are shared constants of the common context, so the caller receives a further
  // reference rather than a new object.
  if (t == "true") return mps_copy_constant(types, common->true_constant);
  if (t == "false") return mps_copy_constant(types, common->false_constant);
  // Finds builtins as well as function symbols registered earlier, which is why mps_xft_initialize
  // handles the symbols before the constants.
  if (_constant* named = mps_name_to_constant(part->type_io, text)) return mps_copy_constant(types, named);
  fail(text, "names no builtin, value or function symbol");
}

}  // namespace xf_detail
