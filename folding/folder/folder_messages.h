#pragma once

// The legacy messages the folder uses. The legacy message table belongs to
// the front end (frontend/text/legacy_messages.def), which the folder links
// without including it: it installs the table and names two kinds of its
// rows by code.

#include <cstdint>

struct _memory_context;

// Installs the legacy message table into `memory` (defined by the front end).
int mps_initialize_lex_messages(_memory_context* memory);

// A legacy code: facility 0x31 in the upper 16 bits, the row plus one below.
inline constexpr std::uint32_t kLegacyFacility = 0x31;
constexpr std::uint32_t legacy_code(std::uint32_t row) { return (kLegacyFacility << 16) | (row + 1); }

// BAD_VERTCAT: "All rows in the bracketed expression must have the same
// number of columns."
inline constexpr std::uint32_t mps_legacy_code_bad_vertcat = legacy_code(99);
