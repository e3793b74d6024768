#pragma once

// Constants from the text of M literals.

#include <cstddef>
#include <cstdint>

#include <ir/ir_contexts.h>

// Reads an M number at `*text`: digits with an optional fraction (either
// side of the point may be empty, not both), then an optional exponent: e,
// E, d or D, an optional sign and digits (an exponent without digits is not
// read). Stops before anything else, an i or j included, and leaves `*text`
// there. Returns a new constant of the type of `type_code` (the common
// context's real type code gives a double); a text without a number gives
// 0.0 and leaves `*text` where it was. When `annotation` is given it
// receives a new one-text annotation of the characters read.
_constant* mps_parse_orvant_real(_type_io_context* type_io, const char** text, std::uint16_t type_code,
                                 _constant_string_annotation** annotation);

// A character-row array constant from the text of a string token or a
// command word (`length` characters): outside quotes characters stand for
// themselves, a quote opens or closes a quoted part, and inside one two
// quotes stand for one ('it''s' gives it's, a'b c'd gives ab cd). 8-bit
// text is read as UTF-8.
template <class T>
_constant* mps_parse_orvant_string_to_array(_common_context_M_builtin* builtins, const T* text, std::size_t length);
