// The names of the functions a parfor lowering defines: a base name, "%"
// and the serial of the loop (F%3, consume%3). For one statement given as
// text, the name also lists the loop's variables and carries the
// statement's text: makeF%3(a,x)parfor i=1:n, y(i)=a*x(i); end.
#include <cstring>

#include <fl/scope_guard.h>

#include "frontend/text/string_literals.h"
#include "frontend/text/text_utils.h"
#include "m2ir/context_memory.h"
#include "m2ir/generated_names.h"
#include "m2ir/sprintf_map.h"
#include "parallel/parfor_transformer.h"

namespace {

// Room for the plain name of a generated function, the terminator included.
constexpr std::size_t plain_name_room = 48;

// The T form of a variable's 8-bit name, and its length.
template <class T>
std::basic_string<T> name_of(_M_to_IR_T<T>* context, const variable_node* v) {
  const T* name = context->to_T(v->name);
  if (name != nullptr) return std::basic_string<T>(name);
  return std::basic_string<T>(v->name, v->name + std::strlen(v->name));
}

}  // namespace

template <class T>
int ParforTransformer_T<T>::SerialNumber(int offset) const {
  return offset + static_cast<int>(ctx->generated_function_variables->count);
}

template <class T>
const T* ParforTransformer_T<T>::Keyword() {
  return string_literals::PARFOR<T>::value;
}

template <class T>
const T* ParforTransformer_T<T>::GenSimpleName(const char* format, int offset) {
  return mps_genname(ctx, format, SerialNumber(offset));
}

template <class T>
std::size_t ParforTransformer_T<T>::AppendVariableNameList(_M_to_IR_T<T>* context, T* buffer, std::size_t pos,
                                                           bool* first, const variables& vars) {
  for (const variable_node* v : vars) {
    if (!*first) buffer[pos++] = T(',');
    *first = false;
    const std::basic_string<T> name = name_of(context, v);
    std::copy(name.begin(), name.end(), buffer + pos);
    pos += name.size();
  }
  return pos;
}

template <class T>
const T* ParforTransformer_T<T>::GenName(const char* format, int offset) {
  const int serial = SerialNumber(offset);
  if (!ctx->statement_goal_mode) return mps_genname(ctx, format, serial);

  // The plain name: a base name of a few letters and a number.
  T prefix[plain_name_room];
  if (m_parser::sprintf_for<T>()(prefix, plain_name_room, format, serial) < 0) prefix[0] = T(0);
  const std::size_t prefix_length = m_parser::strlen(prefix);
  const variables* groups[] = {&scanner.GetBroadcastVars(), &scanner.GetInputVars(), &scanner.GetInputOutputVars(),
                               &scanner.GetReductionVars(false), &scanner.GetReductionVars(true)};
  std::size_t names_length = 0;
  for (const variables* group : groups) {
    for (const variable_node* v : *group) names_length += name_of(ctx, v).size() + 1;
  }
  // The statement's text; without source text the name ends after its list.
  std::size_t text_length = 0;
  if (ctx->source_text != nullptr && end > start) {
    const std::uint64_t last = ctx->source_length != 0 && end > ctx->source_length ? ctx->source_length : end;
    text_length = last > start ? static_cast<std::size_t>(last - start) : 0;
  }
  const std::size_t size = prefix_length + names_length + 2 + text_length + 1;
  T* buffer = mir_allocate_array<T>(ctx->memory_context, size);
  fl::util::scope_guard release([&] { ut_mem_free(ctx->memory_context, buffer); });
  std::copy(prefix, prefix + prefix_length, buffer);
  std::size_t pos = prefix_length;
  buffer[pos++] = T('(');
  bool first = true;
  for (const variables* group : groups) pos = AppendVariableNameList(ctx, buffer, pos, &first, *group);
  buffer[pos++] = T(')');
  if (text_length != 0) std::copy(ctx->source_text + start, ctx->source_text + start + text_length, buffer + pos);
  pos += text_length;
  buffer[pos] = T(0);
  return ctx->intern_name(buffer);
}

#define MFE_PARFOR_NAMES(T)                                                                              \
  template int ParforTransformer_T<T>::SerialNumber(int) const;                                          \
  template const T* ParforTransformer_T<T>::Keyword();                                                   \
  template const T* ParforTransformer_T<T>::GenSimpleName(const char*, int);                             \
  template std::size_t ParforTransformer_T<T>::AppendVariableNameList(_M_to_IR_T<T>*, T*, std::size_t,   \
                                                                      bool*, const variables&);          \
  template const T* ParforTransformer_T<T>::GenName(const char*, int);
MFE_PARFOR_NAMES(char)
MFE_PARFOR_NAMES(char16_t)
#undef MFE_PARFOR_NAMES
