#pragma once

// The message-ID classes of the front end, one class per row of
// message_ids.def, in the host's namespace ORVANT::legacy_two_part. The
// host declares `nomem`, which its own allocators raise, itself.

#include <ORVANT/legacy_two_part.h>

namespace ORVANT::legacy_two_part {

#define MFE_MSGID_DECLARE_error(NAME, ARITY) MFE_MSGID_CLASS(error, NAME, ARITY)
#define MFE_MSGID_DECLARE_nomem(NAME, ARITY)
#define MFE_MSGID_DECLARE_warning(NAME, ARITY) MFE_MSGID_CLASS(warning, NAME, ARITY)
#define MFE_MSGID_DECLARE_doc_title(NAME, ARITY) MFE_MSGID_CLASS(doc_title, NAME, ARITY)
#define MFE_MSGID_DECLARE_doc_link(NAME, ARITY) MFE_MSGID_CLASS(doc_link, NAME, ARITY)
#define MFE_MSGID_DECLARE_location(NAME, ARITY) MFE_MSGID_CLASS(location, NAME, ARITY)
#define MFE_MSGID(KIND, NAME, ARITY, TEXT) MFE_MSGID_DECLARE_##KIND(NAME, ARITY)
// An ID that declares its own copy constructor (defined in
// own_copy_msg_ids.cpp); it copies as the base does.
#define MFE_MSGID_OWN_COPY(KIND, NAME, ARITY, TEXT) \
  MFE_MSGID_CLASS_HEAD(KIND, NAME, ARITY)           \
  NAME(const NAME& other);                          \
  NAME& operator=(const NAME& other) = default;     \
  ~NAME() = default;                                \
  };
#include "diagnostics/message_ids.def"
#undef MFE_MSGID_OWN_COPY
#undef MFE_MSGID
#undef MFE_MSGID_DECLARE_error
#undef MFE_MSGID_DECLARE_nomem
#undef MFE_MSGID_DECLARE_warning
#undef MFE_MSGID_DECLARE_doc_title
#undef MFE_MSGID_DECLARE_doc_link
#undef MFE_MSGID_DECLARE_location

}  // namespace ORVANT::legacy_two_part
