#pragma once

// The fixed text of every raw tokenizer kind that carries no text of its own
// in a P-file; kinds without a word of their own read "not reserved <kind>".
const char* pfile_raw_spelling(unsigned raw_kind);
