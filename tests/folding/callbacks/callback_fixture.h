#pragma once

// Calling fold callbacks directly on constant terms. The folder's engine
// has no class active, so labelling the terms a callback builds leaves them
// as the callback made them (only the rules of every class apply).

#include <string>
#include <vector>

#include <array/mx_array.h>

#include "tests/folding/fold_fixture.h"

using fold_callback = term_node* (*)(void*, _term_list*);
using list_callback = _term_list* (*)(void*, _term_list*);

class CallbackTest : public FoldTest {
 protected:
  // Calls `f` on `arguments` (kept by the test, deleted afterwards) and
  // returns the printed result ("null" when it declines).
  std::string call(fold_callback f, std::initializer_list<term_node*> arguments) {
    std::vector<term_node*> args(arguments);
    _term_list list{args.data(), static_cast<std::uint32_t>(args.size()), static_cast<std::uint32_t>(args.size())};
    term_node* t = f(w.context(), &list);
    std::string text = t == nullptr ? "null" : w.print(t);
    w.drop(t);
    for (term_node* a : args) w.drop(a);
    return text;
  }
  std::string call_list(list_callback f, std::initializer_list<term_node*> arguments) {
    std::vector<term_node*> args(arguments);
    _term_list list{args.data(), static_cast<std::uint32_t>(args.size()), static_cast<std::uint32_t>(args.size())};
    _term_list* result = f(w.context(), &list);
    std::string text = mps_unparse_term_list_text(&w.type_io, result);
    mps_mem_delete_term_list_CPP(&w.ir, result);
    for (term_node* a : args) w.drop(a);
    return text;
  }
  // Calls a list callback that takes its arguments.
  std::string call_list_taking(list_callback f, std::initializer_list<term_node*> arguments) {
    std::vector<term_node*> args(arguments);
    _term_list list{args.data(), static_cast<std::uint32_t>(args.size()), static_cast<std::uint32_t>(args.size())};
    _term_list* result = f(w.context(), &list);
    std::string text = mps_unparse_term_list_text(&w.type_io, result);
    mps_mem_delete_term_list_CPP(&w.ir, result);
    return text;
  }
  // Calls a callback that takes its arguments.
  std::string call_taking(fold_callback f, std::initializer_list<term_node*> arguments) {
    std::vector<term_node*> args(arguments);
    _term_list list{args.data(), static_cast<std::uint32_t>(args.size()), static_cast<std::uint32_t>(args.size())};
    term_node* t = f(w.context(), &list);
    std::string text = w.print(t);
    w.drop(t);
    return text;
  }
  // The texts of a constant term, joined by "|", or "none".
  std::string texts(const term_node* t) {
    const _constant_string_annotation* a = mps_get_constant_string_annotation(w.annotations, t);
    if (a == nullptr) return "none";
    std::string out;
    for (std::uint64_t i = 0; i < a->count; ++i) out += (i ? "|" : "") + std::string(mps_annotation_texts(a)[i]);
    return out;
  }
  // Calls `f` and returns the texts of its result.
  std::string call_texts(fold_callback f, std::initializer_list<term_node*> arguments) {
    std::vector<term_node*> args(arguments);
    _term_list list{args.data(), static_cast<std::uint32_t>(args.size()), static_cast<std::uint32_t>(args.size())};
    term_node* t = f(w.context(), &list);
    std::string text = texts(t);
    w.drop(t);
    for (term_node* a : args) w.drop(a);
    return text;
  }

  // Constant terms, with the texts they were written with.
  term_node* d(double v, const char* text = nullptr) { return w.annotated(mps_new_double_constant(&w.common, v), text, false); }
  term_node* i(std::int32_t v) { return w.i(v); }
  term_node* z(double re, double im, const char* re_text = nullptr, const char* im_text = nullptr) {
    const double parts[2] = {re, im};
    _constant* c = mps_new_constant(&w.types, mps_common_type(&w.common, mps_common::complex_type), parts);
    _constant_string_annotation* a = nullptr;
    if (re_text != nullptr || im_text != nullptr) {
      const char* t[2] = {re_text, im_text};
      a = mps_new_constant_string_annotation_from_strings(w.memory, 2, t);
    }
    return mps_make_annotated_constant_reference_term(&w.common, w.annotations, 0, c, a);
  }
  term_node* array(double v) {
    _constant* c = mps_create_mxarray_constant(&w.builtins, mxCreateDoubleScalar(v));
    return mps_make_constant_reference_term(&w.common, 0, c);
  }
  // A complex vector of (real, imaginary) pairs, with two texts per element when given.
  term_node* complex_vector(std::initializer_list<double> pairs, const std::vector<const char*>& text = {}) {
    std::vector<double> v(pairs);
    _constant_string_annotation* a =
        text.empty() ? nullptr : mps_new_constant_string_annotation_from_strings(w.memory, text.size(), text.data());
    return mps_make_annotated_complex_vector_constant(&w.common, w.annotations, 0,
                                                      static_cast<std::uint32_t>(v.size() / 2), v.data(), a);
  }
  term_node* vector(std::initializer_list<double> values, const std::vector<const char*>& text = {}) {
    std::vector<double> v(values);
    _constant_string_annotation* a =
        text.empty() ? nullptr : mps_new_constant_string_annotation_from_strings(w.memory, text.size(), text.data());
    return mps_make_annotated_double_vector_constant(&w.common, w.annotations, 0, static_cast<std::uint32_t>(v.size()),
                                                     v.data(), a);
  }
};
