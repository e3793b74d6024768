// The type-I/O context: constants registered under names, and the names
// and texts of constants.

#include <cstring>
#include <new>

#include <ir/ir_constants.h>
#include <ir/ir_state.h>
#include <ir/ir_text.h>
#include <utility/ut_memory.h>

using namespace mps_detail;

namespace {

// The value cell of a named entry.
struct named_entry {
  _constant* constant;   // a pinned reference
  bool owned_name;       // the key is a copy from the memory context
};

// The table passes pointers to its key cells, and each cell holds a `const char*`, so both
// callbacks dereference once before they reach the characters. Names with equal text in different
// buffers therefore hash alike and compare equal, as lookups by a caller's own pointer need.
std::uint64_t hash_name(void*, const void* key) {
  const char* name = *static_cast<const char* const*>(key);
  std::uint64_t h = 1469598103934665603ULL;
  // The cast keeps bytes above 127 from being sign-extended into the high bits where `char` is
  // signed.
  for (; *name != 0; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 1099511628211ULL;
  return h;
}

int compare_names(void*, const void* a, const void* b) {
  return std::strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

ut_ghash_table& table(const _type_io_context* type_io) { return type_io->state->named; }

// Leaves the cell in the table, with its key dangling if the text was owned, so no lookup by name
// may follow until the table is cleared.
void drop_entry(_type_io_context* type_io, const char* const* key, named_entry* entry) {
  release_internal(type_io->types, entry->constant);
  if (entry->owned_name) ut_mem_free(type_io->memory, const_cast<char*>(*key));
}

// Inserts (name, c) unless the name is taken; the constant registered.
_constant* insert_named(_type_io_context* type_io, const char* name, _constant* c, bool copy_name) {
  // The first registration wins: for a taken name nothing is copied and `c` gains no reference.
  if (auto* existing = static_cast<named_entry*>(ut_ghash_query_data(&table(type_io), &name))) {
    return existing->constant;
  }
  const char* key = name;
  if (copy_name) {
    const std::size_t n = std::strlen(name);
    // The extra byte is for the terminator: "pi" has n = 2 and takes 3 bytes.
    char* copy = static_cast<char*>(allocate(type_io->memory, n + 1));
    std::memcpy(copy, name, n + 1);
    key = copy;
  }
  const named_entry entry{c, copy_name};
  or_undo([&] { ut_ghash_insert(&table(type_io), &key, &entry); },
          [&] {
            if (copy_name) ut_mem_free(type_io->memory, const_cast<char*>(key));
          });
  // Held only after the insertion has succeeded, so the undo step above has just the name copy to
  // free.
  hold_constant(c);
  return c;
}

}  // namespace

void mps_initialize_type_io_context(_type_io_context* type_io, _type_context* types) {
  *type_io = _type_io_context{types, types->memory, nullptr};
  auto* s = static_cast<mps_type_io_state*>(allocate(types->memory, sizeof(mps_type_io_state)));
  new (s) mps_type_io_state{};
  ut_initialize_ghash_table(&s->named, types->memory, hash_name, compare_names, nullptr, nullptr, 0.75f, 1.0f, 0, 0,
                            sizeof(const char*), sizeof(named_entry), 8, 64, nullptr, 0);
  // Set last: until here `state` is null, which the clear function takes as nothing to do.
  type_io->state = s;
}

// Needs the type context still set up, because dropping an entry releases its constant there.
void mps_clear_type_io_context(_type_io_context* type_io) {
  mps_type_io_state* s = type_io->state;
  if (s == nullptr) return;
  ut_ghash_cursor cursor;
  ut_ghash_cursor_init(&s->named, &cursor);
  void* key = nullptr;
  void* value = nullptr;
  while (ut_ghash_iterate(&s->named, &cursor, &key, &value) != 0) {
    drop_entry(type_io, static_cast<const char* const*>(key), static_cast<named_entry*>(value));
  }
  ut_clear_ghash_table(&s->named);
  s->~mps_type_io_state();
  ut_mem_free(type_io->memory, s);
  // Makes a second clear return at the null test.
  type_io->state = nullptr;
}

_constant* mps_new_named_constant(_type_io_context* type_io, const char* name, _constant* c) {
  return insert_named(type_io, name, c, true);
}

_constant* mps_name_to_constant(const _type_io_context* type_io, const char* name) {
  if (name == nullptr || type_io->state == nullptr) return nullptr;
  auto* entry = static_cast<named_entry*>(ut_ghash_query_data(&table(type_io), &name));
  return entry != nullptr ? entry->constant : nullptr;
}

namespace mps_detail {

// Stores the caller's pointer itself, so `name` must outlive the entry. A name already taken keeps
// its earlier constant, and the caller isn't told.
void register_named_constant(_type_io_context* type_io, const char* name, _constant* c) {
  insert_named(type_io, name, c, false);
}

void unregister_named_constant(_type_io_context* type_io, const char* name, const _constant* c) {
  if (type_io->state == nullptr) return;
  auto* entry = static_cast<named_entry*>(ut_ghash_query_data(&table(type_io), &name));
  // If the name went to another constant first, that entry belongs to someone else and stays.
  if (entry == nullptr || entry->constant != c) return;
  // Removal through the table would need the key cell; drop it by hand first.
  const named_entry copy = *entry;
  ut_ghash_remove_element(&table(type_io), &name);
  // Works from the copy, since `entry` points into the table and its cell is gone after the
  // removal.
  release_internal(type_io->types, copy.constant);
}

}  // namespace mps_detail

const char* mps_constant_to_name(const _type_io_context* type_io, const _constant* c) {
  if (c == nullptr) return "";
  switch (c->type->code) {
    case mps_code_builtin:
      // A number beyond the signature table gives the empty text instead of reading past its end.
      return c->value.builtin < builtin_signature_count() ? builtin_signature_table()[c->value.builtin].name : "";
    case mps_code_string:
    case mps_code_name:
    case mps_code_procedure: return c->value.string.chars;
    case mps_code_m_function:
    case mps_code_m_ans_function:
      // The flag tells which member of the value is in use, so it is tested before either is read.
      if (c->flags & mps_constant_holds_variable) return c->value.variable->name;
      // Recurses into the held constant: a function constant over a procedure constant named "sin"
      // gives "sin".
      return c->value.constant != nullptr ? mps_constant_to_name(type_io, c->value.constant) : "";
    default: break;
  }
  // A constant known by the name it is registered under.
  if (type_io != nullptr && type_io->state != nullptr) {
    ut_ghash_cursor cursor;
    ut_ghash_cursor_init(&table(type_io), &cursor);
    void* key = nullptr;
    void* value = nullptr;
    // The table is keyed by name, so finding a constant means walking the entries. One registered
    // under several names gives whichever the walk meets first.
    while (ut_ghash_iterate(&table(type_io), &cursor, &key, &value) != 0) {
      if (static_cast<named_entry*>(value)->constant == c) return *static_cast<const char* const*>(key);
    }
  }
  return "";
}

std::string mps_ustring_to_cstring(const _constant* c) {
  if (c == nullptr) return {};
  // Built from the stored length, so zero characters inside the text are kept.
  if (c->type->code == mps_code_string) return std::string(c->value.string.chars, c->value.string.length);
  if (c->type->code != mps_code_ustring) return {};
  return utf8_of(c->value.ustring.chars, c->value.ustring.length);
}
