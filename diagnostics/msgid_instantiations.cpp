// One exception class per error message ID, instantiated here once.
#include "diagnostics/msgid_exception.h"

#define MFE_MSGID_error(NAME) template class fl::except::Exception<ORVANT::legacy_two_part::NAME>;
#define MFE_MSGID_nomem(NAME)
#define MFE_MSGID_warning(NAME)
#define MFE_MSGID_doc_title(NAME)
#define MFE_MSGID_doc_link(NAME)
#define MFE_MSGID_location(NAME)
#define MFE_MSGID(KIND, NAME, ARITY, TEXT) MFE_MSGID_##KIND(NAME)
#include "diagnostics/message_ids.def"
#undef MFE_MSGID
