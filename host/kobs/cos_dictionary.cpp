#include <kobs/cos_dictionary.h>

#include <mutex>
#include <unordered_map>

namespace kobs {
namespace {

std::atomic<long> items_alive{0};
std::atomic<long> strings_alive{0};

// The interned items by text. An entry's key views the text of its own item.
struct Names {
  std::mutex mutex;
  std::unordered_map<std::string_view, COSDictionaryItem*> items;
};

// Never destroyed: handles held by objects with static storage may be
// released after every other static is gone.
Names& names() {
  static Names* n = new Names;
  return *n;
}

}  // namespace

COSDictionaryItem::COSDictionaryItem(std::string_view text) : text_(text) { ++items_alive; }
COSDictionaryItem::~COSDictionaryItem() { --items_alive; }

void COSDictionaryItem::decr() noexcept {
  if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) COSDictionary::forget(this);
}

COSNameID::COSNameID(const COSNameID& other) noexcept : item_(other.item_) {
  if (item_) item_->incr();
}

COSNameID& COSNameID::operator=(const COSNameID& other) noexcept {
  if (other.item_) other.item_->incr();
  if (item_) item_->decr();
  item_ = other.item_;
  return *this;
}

COSNameID& COSNameID::operator=(COSNameID&& other) noexcept {
  if (this != &other) {
    if (item_) item_->decr();
    item_ = other.item_;
    other.item_ = nullptr;
  }
  return *this;
}

COSNameID::~COSNameID() {
  if (item_) item_->decr();
}

COSStringRecord::COSStringRecord(const std::string& text) : text_(text) { ++strings_alive; }
COSStringRecord::~COSStringRecord() { --strings_alive; }

void COSStringRecord::decr() noexcept {
  if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

COSNameID COSDictionary::getNameID(std::string_view text) {
  Names& n = names();
  std::lock_guard lock(n.mutex);
  auto it = n.items.find(text);
  if (it != n.items.end()) {
    // An item whose count already fell to 0 is on its way out: it frees
    // itself once it gets the lock, and a new item takes its place here.
    COSDictionaryItem* item = it->second;
    long c = item->count_.load(std::memory_order_acquire);
    while (c > 0) {
      if (item->count_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel)) return COSNameID(item);
    }
    n.items.erase(it);
  }
  auto* item = new COSDictionaryItem(text);
  try {
    n.items.emplace(std::string_view(item->text_), item);
  } catch (...) {
    delete item;
    throw;
  }
  return COSNameID(item);
}

void COSDictionary::forget(COSDictionaryItem* item) noexcept {
  Names& n = names();
  {
    std::lock_guard lock(n.mutex);
    auto it = n.items.find(std::string_view(item->text_));
    if (it != n.items.end() && it->second == item) n.items.erase(it);
  }
  delete item;
}

COSStringRecord* COSDictionary::getString(const COSNameID& id) {
  if (id.empty()) return nullptr;
  return new COSStringRecord(id.item()->text());
}

long COSDictionary::live_items() noexcept { return items_alive.load(); }
long COSDictionary::live_strings() noexcept { return strings_alive.load(); }

}  // namespace kobs
