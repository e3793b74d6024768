#pragma once

// The node allocator: one per parser. It hands out runs of consecutive nodes
// by bumping a pointer inside chunks of 1000 nodes (a request of 1000 or more
// gets a chunk of its own size), and releases a whole parse at once. Chunks
// are recorded in directory blocks of 501 words: word 0 links to the previous
// directory, words 1 .. 500 hold the chunks in the order they were made.
//
// Every block comes from the caller's memory context and goes back through
// it. When the context cannot give a block, the host's out-of-memory error is
// raised and the allocator stays consistent: everything it holds is still
// released by reset, clean or the destructor.

#include <cstddef>

#include "frontend/tree/parse_tree.h"

struct _memory_context;

template <class T>
class PTALLOC_T {
 public:
  using Node = _M_parse_tree_T<T>;

  static constexpr int kChunkNodes = 1000;
  static constexpr int kDirectoryChunks = 500;

  // Takes its blocks from `memory` and starts with one chunk (see reset).
  explicit PTALLOC_T(_memory_context* memory);
  ~PTALLOC_T();
  PTALLOC_T(const PTALLOC_T&) = delete;
  PTALLOC_T& operator=(const PTALLOC_T&) = delete;

  // n consecutive uninitialised nodes; null for a negative n.
  Node* alloc(int n) {
    if (fits(n)) {
      Node* result = next;
      next += n;
      return result;
    }
    return alloc_from_new_chunk(n);
  }

  // Two consecutive nodes for a two-child node: a pair given back with
  // recycle_pair when there is one, else as alloc(2).
  Node* alloc_pair() {
    if (free_pairs == nullptr) return alloc(2);
    Node* pair = free_pairs;
    free_pairs = next_free(pair);
    return pair;
  }
  // Takes back two nodes that nothing refers to any more (the nest arrays
  // of a list once it is rolled up), for the next alloc_pair. Until the
  // next reset they stay in their chunk; only their first bytes change.
  void recycle_pair(Node* pair) {
    next_free(pair) = free_pairs;
    free_pairs = pair;
  }

  // Grows the newest allocation of the current chunk, which ends at `end`,
  // by n nodes in place (uninitialised). False, with nothing changed, when
  // `end` is not where the next node would come from or the chunk has no
  // room for n more.
  bool extend(const Node* end, int n) {
    if (end != next || !fits(n)) return false;
    next += n;
    return true;
  }

  // Leaves one directory with one chunk of 1000 nodes: chunk index 0, used
  // 0, capacity 1000; every other chunk and directory is released. (The
  // directory and chunk of the previous reset are kept for this, when the
  // allocator still has them.)
  void reset();
  // Puts a new, empty directory in front of the current one; the next alloc
  // opens its chunk in the new directory's first slot.
  void make_block();
  // Releases everything and leaves no directory.
  void clean();

  _memory_context* memory_context() const { return memory; }

  // The allocator's state, for inspection.
  int chunk_index_in_directory() const { return chunk_index; }
  int used_in_chunk() const { return static_cast<int>(next - chunk); }
  int chunk_capacity() const { return static_cast<int>(limit - chunk); }
  void* const* newest_directory() const { return directory; }

 private:
  // Whether the current chunk has more than n nodes left: a chunk hands out
  // at most capacity - 1 nodes through the bump pointer, as it always has.
  // Counted in bytes, so that a constant n costs no multiply; a negative n
  // wraps to a byte count larger than any chunk and does not fit.
  bool fits(int n) const {
    return static_cast<std::size_t>(n) * sizeof(Node) <
           static_cast<std::size_t>(reinterpret_cast<const char*>(limit) - reinterpret_cast<const char*>(next));
  }
  Node* alloc_from_new_chunk(int n);
  // The link of a pair on the free list, kept in its first node.
  static Node*& next_free(Node* pair) {
    static_assert(sizeof(Node) >= sizeof(Node*));
    return *reinterpret_cast<Node**>(static_cast<void*>(pair));
  }
  // Opens a chunk in the next slot for a request of n nodes.
  Node* open_chunk(int n);
  void new_directory();
  void release();
  // Frees the newer directories, their chunks with them, until `keep` is
  // the newest (null: all of them).
  void free_directories_until(void** keep);

  _memory_context* memory;
  int chunk_index;  // slot of the current chunk in the directory (0 = word 1)
  void** directory; // newest directory, or null
  Node* chunk;      // the current chunk (directory word chunk_index + 1), or null
  Node* next;       // the next node to hand out (chunk + nodes handed out)
  Node* limit;      // the end of the current chunk (its capacity is limit - chunk)
  void* first_chunk; // the 1000-node chunk the last reset made, while it is held
  Node* free_pairs = nullptr;  // pairs given back since the last reset, newest first
};

extern template class PTALLOC_T<char>;
extern template class PTALLOC_T<char16_t>;
