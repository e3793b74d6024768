#pragma once

// Parser token codes: the terminal symbols the lexer delivers to the parser and
// the token codes stored in parse-tree leaves. The reserved words lie strictly
// between M_START_RESERVED and M_MAX_RESERVED.

enum _M_tokens : unsigned short {
  M_EOI = 0,
  M_SOI = 1,
  M_EMPTYTOKEN = 2,
  M_ADD = 3,
  M_SUB = 4,
  M_MUL = 5,
  M_DOTMUL = 6,
  M_DIV = 7,
  M_DOTDIV = 8,
  M_SLASH = 9,
  M_DOTSLASH = 10,
  M_HAT = 11,
  M_DOTHAT = 12,
  M_SQ = 13,
  M_DOTSQ = 14,
  M_LT = 15,
  M_LTEQ = 16,
  M_GT = 17,
  M_GTEQ = 18,
  M_EQEQ = 19,
  M_NOTEQ = 20,
  M_CNOTEQ = 21,
  M_AND = 22,
  M_ANDAND = 23,
  M_OR = 24,
  M_OROR = 25,
  M_NOT = 26,
  M_LSB = 27,
  M_RSB = 28,
  M_LRB = 29,
  M_RRB = 30,
  M_LCB = 31,
  M_RCB = 32,
  M_EQ = 33,
  M_DOT = 34,
  M_COMMA = 35,
  M_SEMI = 36,
  M_COLON = 37,
  M_AT = 38,
  M_BANG = 39,
  M_ID = 40,
  M_NUMBER = 41,
  M_STRING = 42,
  M_QUEST = 43,
  M_START_RESERVED = 44,
  M_BREAK = 45,
  M_CASE = 46,
  M_CATCH = 47,
  M_ELSE = 48,
  M_ELSEIF = 49,
  M_END = 50,
  M_FOR = 51,
  M_PARFOR = 52,
  M_FUNCTION_TOKEN = 53,
  M_GLOBAL = 54,
  M_IF = 55,
  M_OTHERWISE = 56,
  M_PERSISTENT = 57,
  M_RETURN = 58,
  M_SWITCH = 59,
  M_TRY = 60,
  M_WHILE = 61,
  M_SPMD = 62,
  M_CONTINUE = 63,
  M_CLASSDEF = 64,
  M_PROPERTIES = 65,
  M_METHODS = 66,
  M_EVENTS = 67,
  M_MAX_RESERVED = 68,
  M_EEND = 69,
  M_NESTED = 70,
  M_EOL = 71,
  M_COMMENT = 72,
  M_DOTDOTDOT = 73,
  M_BLOCK_COMMENT = 74,
  M_CODEPAD_COMMENT = 75,
  M_VKOK_COMMENT = 76,
  M_DUAL_PARAMETER = 77,
  M_BAD_NUMBER = 78,
  M_BAD_STRING = 79,
  M_INCOMPLETE_COMMENT = 80,
  M_BAD_CHAR = 81,
  M_BAD_DOTDOTDOT = 82,
  M_INTERNAL_ERROR = 83,
  M_PAREN_DEPTH = 84,
  M_MTOK_WHITE = 85,
  M_MTOK_EOLERR = 86,
  M_MTOK_SEMERR = 87,
  M_MTOK_NEGERR = 88,
  M_DEEP_NEST = 89,
  M_DEEP_STMT = 90,
  M_DEEP_COM = 91,
  M_ENUMERATION = 92,
};

// Number of parser token codes the lexer can deliver.
inline constexpr int kMTokenCount = 93;

// Raw tokenizer kinds are 7-bit; this table maps each to its parser token code.
// P-files store raw kinds, so the numbering is fixed for good.
extern const unsigned short kRawKindToToken[128];

// The names of the token codes, indexed by code: "M_ADD", and the display
// names of the legacy message table, "LEX_TS_ADD".
extern const char* const pt_token_names[kMTokenCount];
extern const char* const lex_ts_token_names[kMTokenCount];

// The token's name ("M_ADD"), or null for a code out of range.
const char* mps_token_code_name(int code);
