#include "frontend/pfile/raw_spellings.h"

#include <array>
#include <cstdio>

namespace {

struct Spelling {
  unsigned kind;
  const char* text;
};

// Kinds 1 and 2 are the two forms of `function`; 8 closes a block and 41 is
// `end` inside an index expression. 33 keeps its keyword so that a P-file's
// `spmd` reads back as it was written.
constexpr Spelling kSpellings[] = {
    {1, "function"},    {2, "function"},     {3, "if"},         {4, "switch"},      {5, "try"},
    {6, "while"},       {7, "for"},          {8, "end"},        {9, "else"},        {10, "elseif"},
    {11, "break"},      {12, "return"},      {13, "parfor"},    {15, "global"},     {16, "persistent"},
    {20, "catch"},      {21, "continue"},    {22, "case"},      {23, "otherwise"},  {25, "classdef"},
    {28, "properties"}, {30, "methods"},     {31, "events"},    {32, "enumeration"}, {33, "spmd"},
    {41, "end"},        {47, "?"},           {50, ";"},         {51, ","},          {52, "("},
    {53, ")"},          {54, "["},           {55, "]"},         {56, "{"},          {57, "}"},
    {60, "'"},          {61, ".'"},          {62, "~"},         {63, "@"},          {70, "+"},
    {71, "-"},          {72, "*"},           {73, "/"},         {74, "\\"},         {75, "^"},
    {76, ":"},          {80, "."},           {81, ".*"},        {82, "./"},         {83, ".\\"},
    {84, ".^"},         {85, "&"},           {86, "|"},         {87, "&&"},         {88, "||"},
    {89, "<"},          {90, ">"},           {91, "<="},        {92, ">="},         {93, "=="},
    {94, "~="},         {95, "="},           {100, "\n"},       {101, "\n"},        {102, "\n"},
    {103, "\n"},
};

struct Table {
  std::array<const char*, 128> text{};
  char fallback[128][20];

  Table() {
    for (unsigned k = 0; k < 128; ++k) {
      std::snprintf(fallback[k], sizeof fallback[k], "not reserved %u", k);
      text[k] = fallback[k];
    }
    for (const auto& s : kSpellings) text[s.kind] = s.text;
  }
};

}  // namespace

const char* pfile_raw_spelling(unsigned raw_kind) {
  static const Table table;
  return table.text[raw_kind & 127];
}
