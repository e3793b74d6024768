#pragma once

// The raisers of the errors that say an `spmd` block holds something it may
// not hold. The statement translation raises some of them while it
// translates a block (nesting, anonymous functions, break and continue); the
// spmd analysis raises the others. Every place that finds a limitation
// passes the translation context, the source position of the construct at
// fault and, for some IDs, a name; the raiser builds the location text and
// the documentation link and raises the message ID. None returns.
//
//   mir_spmd_limitation_error<ID>(context, position)        ID(location, link)
//   mir_spmd_limitation_error<ID>(context, position, name)  ID(location, name, link)
//   mir_spmd_limitation_error_no_doc<ID>(context, position) ID(location)
//
// The name is text of the translation's own width, NUL-terminated (null
// counts as empty); a UTF-16 name is converted to 8-bit text, as every
// message argument is. The narrow form takes an 8-bit name as it stands:
// IR variable and function names are narrow whatever the width.

#include <string>

#include <fl/i18n.h>

#include "diagnostics/doclink.h"
#include "diagnostics/msgid_exception.h"
#include "m2ir/context.h"
#include "m2ir/messages.h"

namespace mir_spmd_detail {

inline std::string narrow_name(const char* name) { return name != nullptr ? std::string(name) : std::string(); }
inline std::string narrow_name(const char16_t* name) {
  if (name == nullptr) return std::string();
  const fl::i18n::codecvt_ustring_to_string convert("", true);
  return convert(std::u16string(name));
}

}  // namespace mir_spmd_detail

template <class ID, class T>
  requires has_doc_link<ID>
[[noreturn]] void mir_spmd_limitation_error(_M_to_IR_T<T>* context, unsigned long position) {
  const std::string location = mir_location_text(context, position);
  mxErrMsgId(ID(location, doc_link_for<ID>()));
}

template <class ID, class T>
  requires has_doc_link<ID>
[[noreturn]] void mir_spmd_limitation_error(_M_to_IR_T<T>* context, unsigned long position, const std::string& name) {
  const std::string location = mir_location_text(context, position);
  mxErrMsgId(ID(location, name, doc_link_for<ID>()));
}

template <class ID, class T>
  requires has_doc_link<ID>
[[noreturn]] void mir_spmd_limitation_error(_M_to_IR_T<T>* context, unsigned long position, const T* name) {
  mir_spmd_limitation_error<ID>(context, position, mir_spmd_detail::narrow_name(name));
}

template <class ID, class T>
[[noreturn]] void mir_spmd_limitation_error_no_doc(_M_to_IR_T<T>* context, unsigned long position) {
  mxErrMsgId(ID(mir_location_text(context, position)));
}
