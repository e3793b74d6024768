#pragma once

// Raw token kinds of the M tokenizer. The numbers are fixed for good: the
// lexer maps them through its 128-entry kind table and P-files store them.
// Kinds not listed here are never produced.

namespace mtok {

enum raw_kind : unsigned {
  K_EOI = 0,
  K_FUNCTION = 1,
  K_IF = 3,
  K_SWITCH = 4,
  K_TRY = 5,
  K_WHILE = 6,
  K_FOR = 7,
  K_END = 8,
  K_ELSE = 9,
  K_ELSEIF = 10,
  K_BREAK = 11,
  K_RETURN = 12,
  K_PARFOR = 13,
  K_GLOBAL = 15,
  K_PERSISTENT = 16,
  K_CATCH = 20,
  K_CONTINUE = 21,
  K_CASE = 22,
  K_OTHERWISE = 23,
  K_CLASSDEF = 25,
  K_PROPERTIES = 28,
  K_METHODS = 30,
  K_EVENTS = 31,
  K_ENUMERATION = 32,
  K_SPMD = 33,

  K_ID = 40,
  K_INDEX_END = 41,     // `end` as a value inside an index
  K_NUMBER = 42,        // real number
  K_IMAG_NUMBER = 43,   // number with an imaginary suffix
  K_STRING = 44,
  K_COMMAND_WORD = 45,  // one word of command syntax
  K_SHELL_ESCAPE = 46,  // `!` and the rest of the line
  K_QUEST = 47,

  K_SEMI = 50,
  K_COMMA = 51,  // also white space that separates elements in [] and {}
  K_LRB = 52,
  K_RRB = 53,
  K_LSB = 54,
  K_RSB = 55,
  K_LCB = 56,
  K_RCB = 57,
  K_TRANSPOSE = 60,
  K_DOT_TRANSPOSE = 61,
  K_NOT = 62,
  K_AT = 63,

  K_ADD = 70,
  K_SUB = 71,
  K_MUL = 72,
  K_DIV = 73,
  K_SLASH = 74,
  K_HAT = 75,
  K_COLON = 76,
  K_DOT = 80,
  K_DOTMUL = 81,
  K_DOTDIV = 82,
  K_DOTSLASH = 83,
  K_DOTHAT = 84,
  K_AND = 85,
  K_OR = 86,
  K_ANDAND = 87,
  K_OROR = 88,
  K_LT = 89,
  K_GT = 90,
  K_LTEQ = 91,
  K_GTEQ = 92,
  K_EQEQ = 93,
  K_NOTEQ = 94,
  K_EQ = 95,
  K_BANG_EQ = 96,  // `!=`, which M does not have; the parser reports it

  K_LINE_END = 100,        // LF, or a CR that no LF follows
  K_CRLF_LINE_END = 101,   // CR LF
  K_CONTIN_LINE_END = 102, // the line end after a continuation: counted, not delivered
  K_WHITE = 103,
  K_COMMENT = 105,
  K_BLOCK_OPEN = 106,   // a `%{` line of a block comment
  K_BLOCK_LINE = 107,   // a line inside a block comment
  K_BLOCK_CLOSE = 108,  // a `%}` line of a block comment
  K_CELL_COMMENT = 109, // `%%` comment
  K_PRAGMA = 110,       // `%#` comment
  K_CONTINUATION = 111, // `...`
  K_BAD_DOTS = 112,     // `..`
  K_DEEP_NEST = 113,    // `function` nested too deep
  K_DEEP_STMT = 114,    // block statement nested too deep
  K_ODD_WHITE = 116,    // white space holding form feeds or vertical tabs
  K_NEG_ERR = 118,      // closing bracket that does not match the open one
  K_SEMI_ERR = 119,     // `;` inside parentheses
  K_EOL_ERR = 120,      // line end inside parentheses
  K_BAD_STRING = 121,   // string not closed on its line
  K_BAD_CHAR = 122,
  K_PAREN_DEPTH = 123,  // opening bracket beyond the nesting limit
  K_BAD_NUMBER = 124,   // exponent without digits
  K_DEEP_COM = 126,     // block comment nested too deep
};

// Nesting limits: brackets, nested functions, block statements, block comments.
inline constexpr int kMaxBracketDepth = 32;
inline constexpr int kMaxFunctionDepth = 7;
inline constexpr int kMaxStatementDepth = 31;
inline constexpr int kMaxBlockCommentDepth = 7;

// A packed token: bits 0-6 the raw kind, bits 8-31 the length.
inline constexpr unsigned kKindMask = 0x7f;
inline constexpr unsigned kind_of(unsigned packed) { return packed & kKindMask; }
inline constexpr unsigned length_of(unsigned packed) { return packed >> 8; }
inline constexpr unsigned kMaxTokenLength = (1u << 24) - 1;

}  // namespace mtok
