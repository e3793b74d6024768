#pragma once

// The constants of one type whose value is a name's text, for the
// translations of one context: every read of a variable names it by a string
// constant of its narrow name, every call of a function by name its
// procedure constant, and a name is read and called many times, in one file
// and in the other files of its code base. The first use makes the constant,
// later ones find it by the name's interned address, so they make no
// constant and hash no characters. The names stay from one translation to
// the next, up to a bound (kKeptNames).
//
// The table holds one counted reference per name; a hit also checks the
// characters, so a name stored at an address that held another text still
// gets its own. A short text is also kept beside its constant, so that the
// check of a hit reads neither the constant nor its characters.
//
// The generated names of anonymous functions (those with an "@": they carry
// the function's text) are kept in a table of their own. Each names one
// anonymous function of one file and is rarely named again, while a file
// makes many of them: kept with the names of the source, they would fill the
// table a code base's vocabulary lies in, spread it past the caches and push
// it past its bound.

#include <cstddef>
#include <cstdint>

#include <ir/ir_types.h>

#include "m2ir/address_table.h"

struct _type_context;

class mir_name_texts {
 public:
  void init(_memory_context* memory, _type_context* types, const _type* type) {
    table_.init(memory);
    anonymous_.init(memory);
    memory_ = memory;
    types_ = types;
    type_ = type;
  }
  // The constant of the narrow `name`; borrowed (the table holds it until
  // it lets the name go at a translation's end or is cleared).
  _constant* text_of(const char* name);
  // The constant of `name`, a generated name of an anonymous function,
  // looked up among those alone (a caller that made the name knows it is
  // one); borrowed, as text_of's.
  _constant* text_of_anonymous(const char* name) { return anonymous_text_of(name, true); }
  // The same, kept in `*kept`: a caller that names the same text again
  // finds it there without a probe. `*kept` is null or an earlier result
  // for `name` in this translation.
  _constant* text_of(const char* name, _constant** kept) {
    if (*kept == nullptr) *kept = text_of(name);
    return *kept;
  }
  // The constant of `literal` (not null), a text of static storage that
  // the code names again and again in every translation (such as "(?)" or
  // an operator's procedure); borrowed, as text_of's. A literal is pinned
  // in a small table of pairs of slots indexed by its address, so that a
  // later use compares an address or two and probes nothing (two hot
  // literals whose addresses share a pair both stay); a literal's address
  // always holds its text, so no character is checked. A pin holds a
  // reference of its own, and the pins go with the names (end_translation
  // past the bound, clear):
  // while a pin holds a constant, so does the table, so that a literal
  // taking another's slot never frees a constant a caller borrowed.
  _constant* text_of_literal(const char* literal) {
    if (pinned_ != nullptr) {
      const pinned* pair = pinned_pair(literal);
      if (pair[0].literal == literal) return pair[0].constant;
      if (pair[1].literal == literal) return pair[1].constant;
    }
    return pin(literal);
  }
  // Ends a translation's use of the tables: the names stay for the
  // translations that follow unless one table holds more than kKeptNames,
  // when its constants are released and every literal unpinned (the storage
  // is kept unless it grew past kKeptSlots).
  void end_translation();
  // Releases every constant and the storage.
  void clear();
  // The names held, of both tables.
  std::uint32_t count() const { return table_.count() + anonymous_.count(); }
  // Those of anonymous functions' generated names.
  std::uint32_t anonymous_count() const { return anonymous_.count(); }

  // The most names kept from one translation for the next: the shared
  // vocabulary of a large code base (a file of four megabytes names about
  // 25,000), while a larger one's names are let go. Kept, a name costs two
  // to four slots of the table and its constant: at most about 150 bytes.
  static constexpr std::uint32_t kKeptNames = 1u << 15;
  // The most slots kept when the names are let go: those of a table just
  // past kKeptNames.
  static constexpr std::uint32_t kKeptSlots = 2 * kKeptNames;
  std::uint32_t slot_count() const { return table_.slot_count(); }

 private:
  // A name's address, its constant, its length and, for a short name, its
  // characters: what a hit reads, in one cache line. A source name's slot
  // keeps up to 12 characters (two slots to a line); an anonymous function's
  // generated name is longer, and its slot keeps up to 44 (a line).
  template <std::size_t HeadBytes>
  struct text_slot {
    const char* name;
    _constant* constant;
    std::uint32_t length;
    char head[HeadBytes];  // the first characters; all of them when length <= sizeof head
  };
  using text = text_slot<12>;
  using anonymous_text = text_slot<44>;
  // Names lie in the name storage in the order they were first interned,
  // so the names of one function, and the generated names of one anonymous
  // function, mostly lie together: a large table keeps those of 128 bytes
  // of storage on neighbouring slots (mir_run_slot).
  template <class Slot>
  struct text_traits {
    static const char* key(const Slot& t) { return t.name; }
    static std::uint32_t slot_of(const char* name, std::uint32_t slot_count) {
      return mir_run_slot<7, 3>(name, slot_count, sizeof(Slot));
    }
  };
  using table = mir_address_table<text, text_traits<text>>;
  using anonymous_table = mir_address_table<anonymous_text, text_traits<anonymous_text>>;

  template <class Slot>
  static Slot text_of_constant(const char* name, _constant* constant);
  // Whether the slot of `name` holds its text.
  template <class Slot>
  static bool holds(const Slot& slot, const char* name);
  // The parts of text_of past the probe, out of line so that a hit of a
  // short name saves no registers: the check of a long name's characters
  // against its constant's; a name missing from the source names' table,
  // looked up among the anonymous functions' names (and entered among
  // those when `anonymous`, else where its kind of name lies); the constant
  // made for `name` in `cached`, whose address now holds another text; and
  // the constant made for a name in neither table.
  [[gnu::noinline]] _constant* long_text_of(const char* name, text* cached);
  [[gnu::noinline]] _constant* anonymous_text_of(const char* name, bool anonymous);
  template <class Slot>
  [[gnu::noinline]] _constant* replaced_text_of(const char* name, Slot* cached);
  [[gnu::noinline]] _constant* new_text_of(const char* name, bool anonymous);

  // A literal of text_of_literal and its constant, of which it holds a
  // reference.
  struct pinned {
    const char* literal;
    _constant* constant;
  };
  // The slots of pinned literals: a power of two, room for the operators'
  // procedures and the few texts the translation writes of its own.
  static constexpr std::size_t kPinnedLiterals = 64;
  static_assert((kPinnedLiterals & (kPinnedLiterals - 1)) == 0 && kPinnedLiterals >= 2);
  // The pair of slots `literal` may be pinned in (not null pinned_).
  pinned* pinned_pair(const char* literal) const {
    return pinned_ + (mir_address_hash(literal) & (kPinnedLiterals - 2));
  }
  // The constant of `literal`, pinned in the first slot of its pair; the
  // literal there moves to the second, in place of the one pinned before
  // it. The slots are allocated on the first pin.
  _constant* pin(const char* literal);
  void unpin_all();

  table table_;      // the names of the source and the texts the translation names
  anonymous_table anonymous_;  // the generated names of anonymous functions
  // The slots of the pins, kPinnedLiterals of them, or null before the first
  // pin: apart from the context's fields, which they would spread.
  pinned* pinned_ = nullptr;
  _memory_context* memory_ = nullptr;
  _type_context* types_ = nullptr;
  const _type* type_ = nullptr;  // of the constants: string or procedure name
};
