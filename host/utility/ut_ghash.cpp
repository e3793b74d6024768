/*
 * Implements a chained hash table whose keys and values are stored inline in nodes, with optional
 * callbacks for hashing, comparing, copying and releasing. Nodes are carved from blocks and
 * recycled through a free list, while a separate bucket array holds the chain heads. Insertion
 * first secures a free node and enough buckets, then fills the node and links it in. Each node
 * keeps its full hash, which speeds up lookups and lets the table grow without hashing keys again.
 * A table must be initialized before use, and clearing it is what returns its blocks and buckets
 * to the memory context.
 */
#include <utility/ut_ghash.h>

#include <cstring>

#include <utility/ut_memory.h>
#include <utility/ut_nomem.h>

using ut_ghash_detail::bucket_of;
using ut_ghash_detail::key_word;
using ut_ghash_detail::mix64;
using ut_ghash_detail::round8;

namespace {

constexpr std::uint32_t kDefaultBuckets = 8;
constexpr std::uint32_t kFirstBlockNodes = 8;
// Block sizes run 8, 16, 32 and so on up to this cap.
constexpr std::uint32_t kMaxBlockNodes = 512;

std::size_t key_offset() { return sizeof(ut_ghash_node); }
// A node is laid out as header, key cell, value cell. The sizes must not change once nodes exist,
// since every cell address is computed from them.
std::size_t value_offset(const ut_ghash_table* t) { return key_offset() + round8(t->key_size); }
std::size_t node_size(const ut_ghash_table* t) { return value_offset(t) + round8(t->value_size); }

unsigned char* key_cell(const ut_ghash_table*, ut_ghash_node* n) {
  return reinterpret_cast<unsigned char*>(n) + key_offset();
}
unsigned char* value_cell(const ut_ghash_table* t, ut_ghash_node* n) {
  return reinterpret_cast<unsigned char*>(n) + value_offset(t);
}
// The cell that the copy and delete callbacks and the queries work on.
unsigned char* data_cell(const ut_ghash_table* t, ut_ghash_node* n) {
  return t->value_size != 0 ? value_cell(t, n) : key_cell(t, n);
}

// Copies a key or value cell; a pointer-sized one without a call.
void copy_cell(void* to, const void* from, std::size_t size) {
  if (size == 8) {
    std::memcpy(to, from, 8);
  } else {
    std::memcpy(to, from, size);
  }
}

// Without a hash callback, the key's word is mixed instead. Keys that compare equal must hash
// equal, because lookups reject a node on its hash before comparing keys.
std::uint64_t hash_of(const ut_ghash_table* t, const void* key) {
  if (t->hash != nullptr) return t->hash(t->user_data, key);
  return mix64(key_word(t, key));
}

bool same_key(const ut_ghash_table* t, const void* a, const void* b) {
  if (t->compare != nullptr) return t->compare(t->user_data, a, b) == 0;
  return key_word(t, a) == key_word(t, b);
}

// Inlined into the lookups, insertion among them.
[[gnu::always_inline]] inline ut_ghash_node* find(const ut_ghash_table* t, const void* key, std::uint64_t h) {
  // No bucket array exists before the first insertion or after a clear, so there is no chain to
  // read.
  if (t->bucket_count == 0) return nullptr;
  ut_ghash_node* n = t->buckets[bucket_of(h, t->bucket_count)];
  if (t->compare == nullptr) {
    // The default comparison, its key word read once for the whole bucket.
    const std::uint64_t word = key_word(t, key);
    for (; n != nullptr; n = n->next) {
      if (n->hash == h && key_word(t, key_cell(t, n)) == word) return n;
    }
    return nullptr;
  }
  for (; n != nullptr; n = n->next) {
    // The stored hash is tested first, so the compare callback runs only for nodes whose full hash
    // matches.
    if (n->hash == h && same_key(t, key_cell(t, n), key)) return n;
  }
  return nullptr;
}

// Makes sure a free node exists: a new block of nodes when none is left.
void reserve_node(ut_ghash_table* t) {
  if (t->free_nodes != nullptr) return;
  // Blocks double in size, so that a large table needs few of them.
  std::uint32_t nodes = kFirstBlockNodes;
  // The first word of each block links to the block allocated before it. Walking two existing
  // blocks doubles 8 twice, so the third block gets 32 nodes.
  for (void* b = t->node_blocks; b != nullptr && nodes < kMaxBlockNodes; b = *static_cast<void**>(b)) nodes *= 2;
  const std::size_t size = node_size(t);
  auto* block = static_cast<unsigned char*>(ut_mem_alloc(t->memory, sizeof(void*) + size * nodes));
  if (block == nullptr) ut_raise_nomem();
  *reinterpret_cast<void**>(block) = t->node_blocks;
  t->node_blocks = block;
  // Pushing from the last node to the first makes the free list hand them out in address order.
  for (std::uint32_t i = nodes; i-- > 0;) {
    auto* n = reinterpret_cast<ut_ghash_node*>(block + sizeof(void*) + i * size);
    n->next = t->free_nodes;
    t->free_nodes = n;
  }
}

// The most entries `buckets` buckets hold within the table's maximum load.
std::uint32_t entries_within_load(const ut_ghash_table* t, std::uint32_t buckets) {
  const double most = static_cast<double>(t->max_load) * buckets;
  // The limit is tested before the cast, since converting a double too large for the integer type
  // is undefined.
  return most >= static_cast<double>(UINT32_MAX) ? UINT32_MAX : static_cast<std::uint32_t>(most);
}

// Grows the bucket array when one more entry would pass the maximum load.
void reserve_bucket(ut_ghash_table* t) {
  std::uint32_t wanted = t->bucket_count;
  if (wanted == 0) {
    wanted = t->initial_buckets != 0 ? t->initial_buckets : kDefaultBuckets;
  } else if (t->count < t->grow_at) {
    return;
  } else {
    // With growth 1.0 and a maximum load of 1.0, 8 buckets give grow_at 8, so the ninth insertion
    // asks for 8 * (1 + 1) = 16 buckets. A growth of zero or less is taken as 1.0.
    double grown = wanted * (1.0 + static_cast<double>(t->growth > 0 ? t->growth : 1.0f));
    wanted = grown > 0x40000000 ? 0x40000000 : static_cast<std::uint32_t>(grown);
    if (wanted <= t->bucket_count) return;  // already as large as it may get
  }
  auto** buckets = static_cast<ut_ghash_node**>(ut_mem_alloc(t->memory, sizeof(ut_ghash_node*) * wanted));
  if (buckets == nullptr) {
    if (t->bucket_count != 0) return;  // the table still works, only more loaded
    ut_raise_nomem();
  }
  std::memset(buckets, 0, sizeof(ut_ghash_node*) * wanted);
  for (std::uint32_t b = 0; b < t->bucket_count; ++b) {
    // Nodes are relinked rather than copied, so pointers to their cells survive growth. The next
    // pointer is saved first because relinking overwrites it; the order within a chain may change.
    for (ut_ghash_node* n = t->buckets[b]; n != nullptr;) {
      ut_ghash_node* next = n->next;
      ut_ghash_node*& head = buckets[bucket_of(n->hash, wanted)];
      n->next = head;
      head = n;
      n = next;
    }
  }
  ut_mem_free(t->memory, t->buckets);
  t->buckets = buckets;
  t->bucket_count = wanted;
  t->grow_at = entries_within_load(t, wanted);
}

// The node must already be unlinked from its bucket, as its next pointer is reused for the free
// list. The release callback runs while the cell still holds its data. The memory stays with the
// table for later insertions.
void release_node(ut_ghash_table* t, ut_ghash_node* n) {
  if (t->release != nullptr) t->release(t->user_data, data_cell(t, n));
  n->next = t->free_nodes;
  t->free_nodes = n;
  --t->count;
}

}  // namespace

// Nothing is allocated here; nodes and buckets come with the first insertion. A zero key size
// means 8 bytes, and a zero value size makes a table of keys alone, whose callbacks then work on
// the key cell. The unnamed parameters are ignored.
void ut_initialize_ghash_table(ut_ghash_table* table, _memory_context* memory, ut_ghash_hash_fn hash,
                               ut_ghash_compare_fn compare, ut_ghash_copy_fn copy, ut_ghash_delete_fn release,
                               float max_load, float growth, int, int, std::uint32_t key_size,
                               std::uint32_t value_size, std::uint32_t, std::uint32_t initial_buckets,
                               void* user_data, int tag) {
  *table = ut_ghash_table{};
  table->memory = memory;
  table->hash = hash;
  table->compare = compare;
  table->copy = copy;
  table->release = release;
  table->user_data = user_data;
  table->max_load = max_load > 0 ? max_load : 1.0f;
  table->growth = growth;
  table->key_size = key_size != 0 ? key_size : 8;
  table->value_size = value_size;
  table->initial_buckets = initial_buckets;
  table->tag = tag;
}

namespace {

// Adds an entry for `key`, whose hash is `h`, as the first of its bucket.
[[gnu::always_inline]] inline ut_ghash_node* add_node(ut_ghash_table* table, const void* key, const void* data,
                                                      std::uint64_t h) {
  reserve_node(table);
  // This must come before the bucket is chosen below, because growth changes both the array and
  // the bucket count.
  reserve_bucket(table);
  ut_ghash_node* n = table->free_nodes;
  copy_cell(key_cell(table, n), key, table->key_size);
  unsigned char* cell = data_cell(table, n);
  if (table->value_size != 0) {
    if (data != nullptr) {
      copy_cell(cell, data, table->value_size);
    } else {
      std::memset(cell, 0, table->value_size);
    }
  }
  // The callback runs after the plain copy and receives the caller's source pointer, which is null
  // when a value table was given no data. The node is still at the head of the free list here, so
  // the callback must not insert into this same table: it would be given the same node.
  if (table->copy != nullptr) table->copy(table->user_data, cell, table->value_size != 0 ? data : key);
  table->free_nodes = n->next;
  n->hash = h;
  ut_ghash_node*& head = table->buckets[bucket_of(h, table->bucket_count)];
  n->next = head;
  head = n;
  ++table->count;
  return n;
}

}  // namespace

// A key already present returns 0 and keeps its old value; the copy callback isn't called.
int ut_ghash_insert(ut_ghash_table* table, const void* key, const void* data) {
  const std::uint64_t h = hash_of(table, key);
  if (find(table, key, h) != nullptr) return 0;
  add_node(table, key, data, h);
  return 1;
}

// The caller must know that the key is absent, as no lookup is made. A duplicate would be linked
// ahead of the older entry and hide it from queries. The returned cell stays valid until its entry
// is removed or the table is emptied or cleared.
void* ut_ghash_insert_absent(ut_ghash_table* table, const void* key, const void* data) {
  return data_cell(table, add_node(table, key, data, hash_of(table, key)));
}

void* ut_ghash_query_data(const ut_ghash_table* table, const void* key) {
  ut_ghash_node* n = find(table, key, hash_of(table, key));
  return n != nullptr ? data_cell(table, n) : nullptr;
}

void ut_ghash_remove_element(ut_ghash_table* table, const void* key) {
  if (table->bucket_count == 0) return;
  const std::uint64_t h = hash_of(table, key);
  // Holding the address of the link, not the node, lets the first node of a bucket be unlinked in
  // the same way as a later one.
  for (ut_ghash_node** link = &table->buckets[bucket_of(h, table->bucket_count)]; *link != nullptr; link = &(*link)->next) {
    ut_ghash_node* n = *link;
    if (n->hash == h && same_key(table, key_cell(table, n), key)) {
      *link = n->next;
      release_node(table, n);
      return;
    }
  }
}

// The cell must belong to a live entry of this table. Its node's stored hash finds the bucket and
// the node's address identifies it, so neither the hash nor the compare callback is called.
void ut_ghash_remove_cell(ut_ghash_table* table, void* cell) {
  if (cell == nullptr || table->bucket_count == 0) return;
  ut_ghash_node* n = ut_ghash_detail::node_of_cell(table, cell);
  for (ut_ghash_node** link = &table->buckets[bucket_of(n->hash, table->bucket_count)]; *link != nullptr; link = &(*link)->next) {
    if (*link == n) {
      *link = n->next;
      release_node(table, n);
      return;
    }
  }
}

void ut_ghash_empty(ut_ghash_table* table, int) {
  // Stops at the last entry: a table that grew large once and holds little
  // now costs what it holds, not its size.
  for (std::uint32_t b = 0; b < table->bucket_count && table->count != 0; ++b) {
    while (ut_ghash_node* n = table->buckets[b]) {
      // The head moves on before the release, which overwrites n->next. Buckets and nodes are kept
      // for reuse.
      table->buckets[b] = n->next;
      release_node(table, n);
    }
  }
}

// Emptying comes first so that the release callback sees every entry while its block still exists.
// The free list points into those blocks and is dropped with them. The settings remain, so a later
// insertion starts again from the initial bucket count.
void ut_clear_ghash_table(ut_ghash_table* table) {
  ut_ghash_empty(table, 0);
  ut_mem_free(table->memory, table->buckets);
  table->buckets = nullptr;
  table->bucket_count = 0;
  table->free_nodes = nullptr;
  while (void* block = table->node_blocks) {
    table->node_blocks = *static_cast<void**>(block);
    ut_mem_free(table->memory, block);
  }
}

void ut_ghash_cursor_init(const ut_ghash_table*, ut_ghash_cursor* cursor) { *cursor = ut_ghash_cursor{0, nullptr}; }

// The cursor holds the last node returned and the index of the next bucket to scan. The entry it
// stands on must not be removed between calls, since the next step reads that node's link; growth
// in between can make entries be skipped or repeated.
int ut_ghash_iterate(const ut_ghash_table* table, ut_ghash_cursor* cursor, void** key, void** value) {
  ut_ghash_node* n = cursor->node != nullptr ? cursor->node->next : nullptr;
  while (n == nullptr && cursor->bucket < table->bucket_count) n = table->buckets[cursor->bucket++];
  cursor->node = n;
  if (n == nullptr) return 0;
  if (key != nullptr) *key = key_cell(table, n);
  if (value != nullptr) *value = value_cell(table, n);
  return 1;
}

// This is 32-bit FNV-1a with the seed mixed into the starting value. The multiplication wraps
// modulo 2^32 by design, and a zero length returns the starting value without reading bytes.
std::uint32_t ut_hash_n_bytes(std::uint32_t seed, std::size_t length, const void* bytes) {
  std::uint32_t h = 2166136261u ^ seed;
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < length; ++i) {
    h ^= p[i];
    h *= 16777619u;
  }
  return h;
}

// A null text hashes like an empty one, since its length is taken as zero.
std::uint32_t ut_hash_string(const char* text, std::uint32_t seed) {
  return ut_hash_n_bytes(seed, text != nullptr ? std::strlen(text) : 0, text);
}
