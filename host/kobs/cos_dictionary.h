#pragma once

// Names of the class object system: a dictionary of interned names, each a
// reference-counted item, and the handle the parser holds on one. Equal
// texts give handles on one item while any handle on it lives; the last
// release frees the item. Counts are atomic, so handles may be copied and
// dropped on several threads.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace kobs {

// One interned name and the number of references held on it.
class COSDictionaryItem {
 public:
  COSDictionaryItem(const COSDictionaryItem&) = delete;
  COSDictionaryItem& operator=(const COSDictionaryItem&) = delete;

  const std::string& text() const noexcept { return text_; }
  long count() const noexcept { return count_.load(std::memory_order_acquire); }
  // Adds a reference. Only a holder of a reference may add one.
  void incr() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
  // Releases a reference; the last one frees the item.
  void decr() noexcept;

 private:
  friend class COSDictionary;
  explicit COSDictionaryItem(std::string_view text);
  ~COSDictionaryItem();

  std::atomic<long> count_{1};
  std::string text_;
};

// A nullable handle on a dictionary item. A copy adds a reference;
// overwriting or dropping a handle releases the one it held.
class COSNameID {
 public:
  COSNameID() noexcept = default;
  COSNameID(const COSNameID& other) noexcept;
  COSNameID(COSNameID&& other) noexcept : item_(other.item_) { other.item_ = nullptr; }
  COSNameID& operator=(const COSNameID& other) noexcept;
  COSNameID& operator=(COSNameID&& other) noexcept;
  ~COSNameID();

  bool empty() const noexcept { return item_ == nullptr; }
  // References held on the item (0 for an empty handle).
  long use_count() const noexcept { return item_ ? item_->count() : 0; }
  const COSDictionaryItem* item() const noexcept { return item_; }
  friend bool operator==(const COSNameID& a, const COSNameID& b) noexcept { return a.item_ == b.item_; }

 private:
  friend class COSDictionary;
  // Takes over one reference already counted on `item`.
  explicit COSNameID(COSDictionaryItem* item) noexcept : item_(item) {}

  COSDictionaryItem* item_ = nullptr;
};

// A counted copy of a name's text, handed to a caller that releases it.
class COSStringRecord {
 public:
  COSStringRecord(const COSStringRecord&) = delete;
  COSStringRecord& operator=(const COSStringRecord&) = delete;

  const char* c_str() const noexcept { return text_.c_str(); }
  std::size_t size() const noexcept { return text_.size(); }
  long count() const noexcept { return count_.load(std::memory_order_acquire); }
  void incr() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
  // Releases a reference; the last one frees the record.
  void decr() noexcept;

 private:
  friend class COSDictionary;
  explicit COSStringRecord(const std::string& text);
  ~COSStringRecord();

  std::atomic<long> count_{1};
  std::string text_;
};

class COSDictionary {
 public:
  // The id of a name: a new reference on its item, made when none lives.
  static COSNameID getNameID(std::string_view text);
  // The text of `id` as a string record with one reference, which the caller
  // releases with decr(); null for an empty id.
  static COSStringRecord* getString(const COSNameID& id);

  // Items and string records alive now, for tests that check that every
  // reference taken was released.
  static long live_items() noexcept;
  static long live_strings() noexcept;

 private:
  friend class COSDictionaryItem;
  static void forget(COSDictionaryItem* item) noexcept;
};

}  // namespace kobs
