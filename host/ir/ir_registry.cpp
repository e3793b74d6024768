// The common and M builtin contexts: their numbered entries, made from the
// rows of ir_registry.def, and the builtin signature table.

#include <cstring>
#include <new>

#include <ir/ir_constants.h>
#include <ir/ir_state.h>
#include <ir/uchar_symbol_table.h>
#include <utility/ut_memory.h>
#include <utility/ut_namehash.h>

using namespace mps_detail;

namespace {

enum class row_context { common, builtin };
enum class row_kind { type, builtin, value, name, table };

struct registry_row {
  row_context context;
  unsigned number;
  row_kind kind;
  const char* name;
  int outputs;                      // builtins
  mps_standard_type type;           // types: which standard type
  mps_type_code code;               // types: its code
};

constexpr registry_row kRows[] = {
#define MPS_TYPE(ctx, n, id, name, code) \
  {row_context::ctx, n, row_kind::type, name, 0, mps_standard_type::ctx##_##id, code},
#define MPS_BUILTIN(ctx, n, id, name, outs) \
  {row_context::ctx, n, row_kind::builtin, name, outs, mps_standard_type::count, mps_code_none},
#define MPS_VALUE(ctx, n, id, name) \
  {row_context::ctx, n, row_kind::value, name, 0, mps_standard_type::count, mps_code_none},
#define MPS_NAME(ctx, n, id, text) \
  {row_context::ctx, n, row_kind::name, text, 0, mps_standard_type::count, mps_code_none},
#define MPS_TABLE(ctx, n, id, name) \
  {row_context::ctx, n, row_kind::table, name, 0, mps_standard_type::count, mps_code_none},
#include <ir/ir_registry.def>
#undef MPS_TYPE
#undef MPS_BUILTIN
#undef MPS_VALUE
#undef MPS_NAME
#undef MPS_TABLE
};

// Builtin numbers are the places of the builtin rows among themselves.
constexpr std::size_t count_builtins() {
  std::size_t n = 0;
  for (const registry_row& r : kRows) n += r.kind == row_kind::builtin;
  return n;
}
constexpr std::size_t kBuiltinCount = count_builtins();

struct signature_table {
  mps_builtin_signature rows[kBuiltinCount];
};
constexpr signature_table make_signatures() {
  signature_table t{};
  std::size_t i = 0;
  for (const registry_row& r : kRows) {
    if (r.kind == row_kind::builtin) t.rows[i++] = mps_builtin_signature{r.name, r.outputs};
  }
  return t;
}
constexpr signature_table kSignatures = make_signatures();

constexpr bool numbers_fit() {
  for (const registry_row& r : kRows) {
    if (r.number >= (r.context == row_context::common ? mps_common_entry_count : mps_builtin_entry_count)) {
      return false;
    }
  }
  return true;
}
static_assert(numbers_fit(), "an entry number is past its context's entry count");

// The value constant of a value row, with one reference.
_constant* make_value(_common_context* common, const registry_row& row) {
  if (std::strcmp(row.name, "true") == 0) return mps_new_bool_constant(common, true);
  if (std::strcmp(row.name, "false") == 0) return mps_new_bool_constant(common, false);
  return mps_make_constant_string(common->types, common->string_type, "", 0);  // empty-text
}

// Makes the constants of one context's rows; `entries` receives them.
void make_entries(row_context context, mps_context_word* entries, _common_context* common) {
  std::uint32_t builtin_number = 0;
  const _type* builtin_type = mps_type_of_code(common->types, mps_code_builtin);
  for (const registry_row& row : kRows) {
    const std::uint32_t number = builtin_number;
    if (row.kind == row_kind::builtin) ++builtin_number;
    if (row.context != context) continue;
    mps_context_word& word = entries[row.number];
    switch (row.kind) {
      case row_kind::type: word.type = standard_type(common->types, row.type); break;
      case row_kind::name: word.name = row.name; break;
      case row_kind::table: word.signatures = kSignatures.rows; break;
      case row_kind::builtin:
      case row_kind::value: {
        _constant* c = row.kind == row_kind::builtin ? mps_new_constant(common->types, builtin_type, &number)
                                                     : make_value(common, row);
        pin_constant(common->types, c);
        word.constant = c;
        register_named_constant(common->type_io, row.name, c);
        break;
      }
    }
  }
}

void release_entries(row_context context, mps_context_word* entries, _common_context* common) {
  for (const registry_row& row : kRows) {
    if (row.context != context) continue;
    mps_context_word& word = entries[row.number];
    if ((row.kind == row_kind::builtin || row.kind == row_kind::value) && word.constant != nullptr) {
      unregister_named_constant(common->type_io, row.name, word.constant);
      unpin_constant(common->types, word.constant);
    }
    word.any = nullptr;
  }
}

const char* intern_narrow(_namehash_context* names, const char* text) {
  const char* name = ut_namehash_add(names, text);
  if (name == nullptr) raise_nomem();
  return name;
}

// The narrow form of the global UTF-16 symbol table for an 8-bit text,
// which UTF-16 translation names its variables by.
const char* intern_through_utf16(const char* text) {
  std::u16string wide;
  for (const char* p = text; *p != 0; ++p) wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return m_ir::get_uchar_global_symbol_table()->insert_narrow(wide.data(), wide.size());
}

void initialize_common(_common_context* common, _type_io_context* type_io, _type_context* types, _ir_context* ir,
                       bool utf16) {
  std::memset(static_cast<void*>(common), 0, sizeof *common);
  common->memory = types->memory;
  common->ir = ir;
  common->types = types;
  common->type_io = type_io;
  common->utf16 = utf16;
  auto* s = static_cast<mps_common_state*>(allocate(types->memory, sizeof(mps_common_state)));
  new (s) mps_common_state{};
  common->state = s;
  try {
    s->names = ut_new_namehash_context();
    if (utf16) {
      s->name_function = intern_through_utf16;
    } else {
      _namehash_context* names = s->names;
      s->name_function = [names](const char* text) { return intern_narrow(names, text); };
    }
    common->double_type = mps_type_of_code(types, mps_code_double);
    common->string_type = mps_type_of_code(types, mps_code_string);
    common->real_type_code = mps_code_double;
    common->complex_type_code = mps_code_complex;
    common->m_value_type_code = mps_code_mxarray;
    make_entries(row_context::common, common->entries, common);
    common->true_constant = mps_common_constant(common, mps_common::true_value);
    common->false_constant = mps_common_constant(common, mps_common::false_value);
  } catch (const std::bad_alloc&) {
    mps_clear_common_context(common);
    raise_nomem();
  } catch (...) {
    mps_clear_common_context(common);
    throw;
  }
}

}  // namespace

namespace mps_detail {
void fill_standard_types(_type* standard) {
  for (const registry_row& row : kRows) {
    if (row.kind == row_kind::type) standard[static_cast<unsigned>(row.type)] = _type{row.code, 0, 0, row.name};
  }
}

const mps_builtin_signature* builtin_signature_table() { return kSignatures.rows; }
std::uint32_t builtin_signature_count() { return kBuiltinCount; }
}  // namespace mps_detail

void mps_initialize_common_context(_common_context* common, _type_io_context* type_io, _type_context* types,
                                   _ir_context* ir) {
  initialize_common(common, type_io, types, ir, false);
}

void umps_initialize_common_context(_common_context* common, _type_io_context* type_io, _type_context* types,
                                    _ir_context* ir) {
  initialize_common(common, type_io, types, ir, true);
}

void mps_clear_common_context(_common_context* common) {
  mps_common_state* s = common->state;
  if (s == nullptr) return;
  release_entries(row_context::common, common->entries, common);
  ut_delete_namehash_context(s->names);
  s->~mps_common_state();
  ut_mem_free(common->memory, s);
  common->state = nullptr;
  common->true_constant = nullptr;
  common->false_constant = nullptr;
}

void mps_initialize_common_context_M_builtin(_common_context_M_builtin* builtins, _common_context* common) {
  std::memset(static_cast<void*>(builtins), 0, sizeof *builtins);
  builtins->common = common;
  builtins->procedure_code = mps_code_procedure;
  builtins->m_function_code = mps_code_m_function;
  builtins->m_ans_function_code = mps_code_m_ans_function;
  builtins->set_up = 1;
  try {
    make_entries(row_context::builtin, builtins->entries, common);
  } catch (...) {
    mps_clear_common_context_M_builtin(builtins);
    throw;
  }
}

void mps_clear_common_context_M_builtin(_common_context_M_builtin* builtins) {
  if (builtins->set_up == 0) return;
  release_entries(row_context::builtin, builtins->entries, builtins->common);
  builtins->set_up = 0;
}

const mps_builtin_signature* mps_builtin_signature_of(const _common_context_M_builtin*, const _constant* c) {
  if (c == nullptr || c->type->code != mps_code_builtin || c->value.builtin >= kBuiltinCount) return nullptr;
  return &kSignatures.rows[c->value.builtin];
}

void mps_set_common_name_function(_common_context* common, boost::function<const char*(const char*)> name_function) {
  common->state->name_function = std::move(name_function);
}

const char* mps_common_intern_name(_common_context* common, const char* text) {
  return common->state->name_function(text);
}
