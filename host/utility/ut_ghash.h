#pragma once

// The host utility library's generic hash tables.
//
// A table maps keys of a fixed size to values of a fixed size (a table
// without values is a set). Entries live in nodes of their own, so the
// address of an entry's key or value cell stays valid until that entry is
// removed, however the table grows. All storage comes from the table's
// memory context; running out of memory raises the host's out-of-memory
// error (nomem) and leaves the table as it was.

#include <cstddef>
#include <cstdint>
#include <cstring>

struct _memory_context;

// Hash of the key at `key`; none means the key's first 8 bytes are hashed.
using ut_ghash_hash_fn = std::uint64_t (*)(void* user_data, const void* key);
// 0 when the keys at `a` and `b` are equal; none means the keys are
// compared as 8-byte values.
using ut_ghash_compare_fn = int (*)(void* user_data, const void* a, const void* b);
// Stores the data at `source` into the new entry's cell at `destination`.
using ut_ghash_copy_fn = void (*)(void* user_data, void* destination, const void* source);
// Releases what the entry's cell at `cell` holds (on removal and emptying).
using ut_ghash_delete_fn = void (*)(void* user_data, void* cell);

// Each entry is a node: the link to the next node of its bucket, the key's
// hash, then the key cell and the value cell, each rounded up to 8 bytes.
struct ut_ghash_node {
  ut_ghash_node* next;
  std::uint64_t hash;
};

struct ut_ghash_table {
  _memory_context* memory;
  ut_ghash_hash_fn hash;
  ut_ghash_compare_fn compare;
  ut_ghash_copy_fn copy;        // applied to the value cell, or to the key cell of a set
  ut_ghash_delete_fn release;   // the same cell as `copy`
  void* user_data;
  float max_load;               // entries per bucket before the bucket array grows
  float growth;                 // the bucket array grows by this fraction of itself (1.0 doubles it)
  std::uint32_t key_size;
  std::uint32_t value_size;     // 0: a set
  std::uint32_t initial_buckets;
  int tag;                      // the caller's integer, kept as given
  std::uint32_t count;          // the table's entry count
  std::uint32_t bucket_count;   // 0 until the first insertion
  std::uint32_t grow_at;        // the most entries the bucket array holds within the maximum load
  ut_ghash_node** buckets;
  ut_ghash_node* free_nodes;    // removed nodes, reused by later insertions
  void* node_blocks;            // every block of nodes, given back by ut_clear_ghash_table
};

// A walk over a table's entries; valid while no entry is inserted or removed.
struct ut_ghash_cursor {
  std::uint32_t bucket;
  ut_ghash_node* node;
};

// Makes `table` an empty table over `memory`. `reserved1` and `reserved2`
// are 0. The four sizes are the key size in bytes, the value size in bytes
// (0 for a set), the value alignment (0, or at most 8) and the initial number
// of buckets (0 picks a small default). Nothing is allocated until the first
// insertion.
void ut_initialize_ghash_table(ut_ghash_table* table, _memory_context* memory, ut_ghash_hash_fn hash,
                               ut_ghash_compare_fn compare, ut_ghash_copy_fn copy, ut_ghash_delete_fn release,
                               float max_load, float growth, int reserved1, int reserved2, std::uint32_t key_size,
                               std::uint32_t value_size, std::uint32_t value_align, std::uint32_t initial_buckets,
                               void* user_data, int tag);

// Inserts the key at `key` with the value at `data` (none: a zeroed value).
// A key already present is left as it is, with its value. Returns 1 when the
// key was added, 0 when it was present.
int ut_ghash_insert(ut_ghash_table* table, const void* key, const void* data);

// Inserts the key at `key` with the value at `data` (none: a zeroed value)
// for a caller that has just looked the key up and missed it, so that the
// search is not made twice. Returns the address of the new entry's value
// cell (of its key cell in a set). A key that is present after all gets a
// second entry, found by lookups instead of the first until it is removed.
void* ut_ghash_insert_absent(ut_ghash_table* table, const void* key, const void* data);
// The same inline: a table of 8-byte keys and values with the default hash
// and no copy callback, with a free node and room within its load, is
// inserted into without a call.
inline void* ut_ghash_insert_absent_inline(ut_ghash_table* table, const void* key, const void* data);

// The address of the value cell of the key at `key` (of its key cell in a
// set), or null when the key is absent.
void* ut_ghash_query_data(const ut_ghash_table* table, const void* key);
// The same inline, for the hot lookups of a table: one with the default
// hash and comparison is searched without a call.
inline void* ut_ghash_query_data_inline(const ut_ghash_table* table, const void* key);

// Removes the key at `key` (its cell released first); nothing when absent.
void ut_ghash_remove_element(ut_ghash_table* table, const void* key);
// Removes the entry whose value cell (key cell in a set) is at `cell`, as a
// query or an insertion returned it (its cell released first): the entry
// itself, without hashing or comparing its key. Nothing when `cell` is null
// or its entry is no longer in the table.
void ut_ghash_remove_cell(ut_ghash_table* table, void* cell);
// The same inline for a table without a release callback.
inline void ut_ghash_remove_cell_inline(ut_ghash_table* table, void* cell);

// ---- Word tables ----
// The three operations above, written out for a table whose form its owner
// knows when it makes it: the default hash and comparison, no callbacks,
// 8-byte keys and values, and a power-of-two bucket count (which doubling
// keeps), so that the bucket is a mask of the hash and a key is compared
// alone (equal keys have equal hashes). For the hottest lookups, where the
// inline forms' tests of the table's form are a cost of their own.
inline void* ut_ghash_word_query(const ut_ghash_table* table, std::uint64_t key);
// Inserts an absent key; the library makes room when no node is free or the
// table is at its load (which may raise, leaving the table as it was).
inline void* ut_ghash_word_insert_absent(ut_ghash_table* table, std::uint64_t key, std::uint64_t value);
// Removes the entry whose value cell is `cell` (not null, in the table).
inline void ut_ghash_word_remove_cell(ut_ghash_table* table, void* cell);

// Removes every entry; the table keeps its storage and stays usable.
// `reserved` is 0.
void ut_ghash_empty(ut_ghash_table* table, int reserved);

// Removes every entry and gives all storage back; the table is then empty
// and may be used again.
void ut_clear_ghash_table(ut_ghash_table* table);

// The number of entries.
inline std::uint32_t ut_ghash_count(const ut_ghash_table* table) { return table->count; }

// Starts a walk over the entries.
void ut_ghash_cursor_init(const ut_ghash_table* table, ut_ghash_cursor* cursor);
// Delivers the next entry: the address of its key cell in `*key` and, when
// `value` is given, of its value cell in `*value`. Returns 0 when every entry
// has been delivered.
int ut_ghash_iterate(const ut_ghash_table* table, ut_ghash_cursor* cursor, void** key, void** value);

// Hashes: 32-bit FNV-1a over the bytes, starting from the seed mixed into
// the offset basis. The same text and seed give the same hash on every
// platform (generated names depend on it).
std::uint32_t ut_hash_n_bytes(std::uint32_t seed, std::size_t length, const void* bytes);
std::uint32_t ut_hash_string(const char* text, std::uint32_t seed);

// ---- What the inline lookup and the library share ----
namespace ut_ghash_detail {

// The default hash's finaliser of a key word.
inline std::uint64_t mix64(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// The first eight bytes of a key (fewer for a shorter key, the rest zero):
// what the default hash and comparison look at. Most keys are pointers, read
// as one word.
inline std::uint64_t key_word(const ut_ghash_table* t, const void* key) {
  std::uint64_t word = 0;
  if (t->key_size >= 8) {
    std::memcpy(&word, key, 8);
  } else {
    std::memcpy(&word, key, t->key_size);
  }
  return word;
}

// The bucket of hash `h` among `count` buckets: a mask when the count is a
// power of two (the usual case: tables double), else the remainder.
inline std::uint32_t bucket_of(std::uint64_t h, std::uint32_t count) {
  if ((count & (count - 1)) == 0) return static_cast<std::uint32_t>(h) & (count - 1);
  return static_cast<std::uint32_t>(h % count);
}

constexpr std::size_t round8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

inline unsigned char* key_cell(ut_ghash_node* n) {
  return reinterpret_cast<unsigned char*>(n) + sizeof(ut_ghash_node);
}
// The cell that the copy and delete callbacks and the queries work on.
inline unsigned char* data_cell(const ut_ghash_table* t, ut_ghash_node* n) {
  return t->value_size != 0 ? key_cell(n) + round8(t->key_size) : key_cell(n);
}
// The node whose data cell is at `cell`.
inline ut_ghash_node* node_of_cell(const ut_ghash_table* t, void* cell) {
  const std::size_t offset = sizeof(ut_ghash_node) + (t->value_size != 0 ? round8(t->key_size) : 0);
  return reinterpret_cast<ut_ghash_node*>(static_cast<unsigned char*>(cell) - offset);
}

// Links free node `n` (the head of the free list) into `bucket` with an
// 8-byte key and value and hash `h`; returns its value cell.
inline void* link_word_node(ut_ghash_table* t, ut_ghash_node* n, std::uint64_t word, std::uint64_t h,
                            const void* data, std::uint32_t bucket) {
  t->free_nodes = n->next;
  unsigned char* cell = key_cell(n);
  std::memcpy(cell, &word, 8);
  std::memcpy(cell + 8, data, 8);
  n->hash = h;
  ut_ghash_node*& head = t->buckets[bucket];
  n->next = head;
  head = n;
  ++t->count;
  return cell + 8;
}
// Unlinks node `n` from `bucket` onto the free list; nothing when it is not
// there.
inline void unlink_node(ut_ghash_table* t, ut_ghash_node* n, std::uint32_t bucket) {
  for (ut_ghash_node** link = &t->buckets[bucket]; *link != nullptr; link = &(*link)->next) {
    if (*link == n) {
      *link = n->next;
      n->next = t->free_nodes;
      t->free_nodes = n;
      --t->count;
      return;
    }
  }
}

}  // namespace ut_ghash_detail

inline void* ut_ghash_query_data_inline(const ut_ghash_table* table, const void* key) {
  using namespace ut_ghash_detail;
  if (table->hash != nullptr || table->compare != nullptr) return ut_ghash_query_data(table, key);
  if (table->bucket_count == 0) return nullptr;
  const std::uint64_t word = key_word(table, key);
  const std::uint64_t h = mix64(word);
  for (ut_ghash_node* n = table->buckets[bucket_of(h, table->bucket_count)]; n != nullptr; n = n->next) {
    if (n->hash == h && key_word(table, key_cell(n)) == word) return data_cell(table, n);
  }
  return nullptr;
}

inline void* ut_ghash_insert_absent_inline(ut_ghash_table* table, const void* key, const void* data) {
  using namespace ut_ghash_detail;
  ut_ghash_node* n = table->free_nodes;
  // Anything else (a callback, other sizes, a new node block or a larger
  // bucket array to make) is the library's.
  if (table->hash != nullptr || table->copy != nullptr || table->key_size != 8 || table->value_size != 8 ||
      data == nullptr || n == nullptr || table->count >= table->grow_at) {
    return ut_ghash_insert_absent(table, key, data);
  }
  std::uint64_t word;
  std::memcpy(&word, key, 8);
  const std::uint64_t h = mix64(word);
  return link_word_node(table, n, word, h, data, bucket_of(h, table->bucket_count));
}

inline void ut_ghash_remove_cell_inline(ut_ghash_table* table, void* cell) {
  using namespace ut_ghash_detail;
  if (table->release != nullptr || cell == nullptr || table->bucket_count == 0) {
    ut_ghash_remove_cell(table, cell);
    return;
  }
  ut_ghash_node* n = node_of_cell(table, cell);
  unlink_node(table, n, bucket_of(n->hash, table->bucket_count));
}

inline void* ut_ghash_word_query(const ut_ghash_table* table, std::uint64_t key) {
  using namespace ut_ghash_detail;
  if (table->bucket_count == 0) return nullptr;
  const std::uint64_t bucket = mix64(key) & (table->bucket_count - 1);
  for (ut_ghash_node* n = table->buckets[bucket]; n != nullptr; n = n->next) {
    unsigned char* cell = key_cell(n);
    std::uint64_t word;
    std::memcpy(&word, cell, 8);
    if (word == key) return cell + 8;
  }
  return nullptr;
}

inline void* ut_ghash_word_insert_absent(ut_ghash_table* table, std::uint64_t key, std::uint64_t value) {
  using namespace ut_ghash_detail;
  ut_ghash_node* n = table->free_nodes;
  if (n == nullptr || table->count >= table->grow_at) return ut_ghash_insert_absent(table, &key, &value);
  const std::uint64_t h = mix64(key);
  return link_word_node(table, n, key, h, &value, static_cast<std::uint32_t>(h & (table->bucket_count - 1)));
}

inline void ut_ghash_word_remove_cell(ut_ghash_table* table, void* cell) {
  using namespace ut_ghash_detail;
  auto* n = reinterpret_cast<ut_ghash_node*>(static_cast<unsigned char*>(cell) - 8 - sizeof(ut_ghash_node));
  unlink_node(table, n, static_cast<std::uint32_t>(n->hash & (table->bucket_count - 1)));
}
