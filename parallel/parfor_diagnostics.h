#pragma once

// The raisers of the parfor rule violations. Each builds message `MsgId`
// from the location of the offending term, the message's names and a link
// to topic `topic` of the parallel user guide, titled by the catalogue text
// of `DocId`, and raises it; the warning is issued instead (and not at all
// in a parallel worker, where the loop body runs).
//
// Names and topics come in the translation's width and reach the message as
// 8-bit text, the same for both widths.

#include <string>

#include <array/mx_errors.h>
#include <services/services.h>

#include "diagnostics/doclink.h"
#include "diagnostics/msgid_exception.h"
#include "m2ir/context.h"
#include "m2ir/messages.h"

// The documentation map of the parfor rules.
inline constexpr const char* parfor_user_guide_map = "/dalquin/dalquin_ug.map";

// The documentation link of a parfor message.
template <class DocId, class T>
std::string parfor_doc_link(const T* topic) {
  return mps_doclink_to<DocId>(parfor_user_guide_map, mir_narrow_argument(topic).c_str());
}

template <class MsgId, class DocId, class T>
[[noreturn]] void mir_parfor_error(_M_to_IR_T<T>* context, unsigned long position, const T* topic) {
  std::string location = mir_location_text(context, position);
  mxErrMsgId(MsgId(location, parfor_doc_link<DocId>(topic)));
}

template <class MsgId, class DocId, class T>
[[noreturn]] void mir_parfor_error(_M_to_IR_T<T>* context, unsigned long position, const T* name,
                                   const T* topic) {
  std::string location = mir_location_text(context, position);
  mxErrMsgId(MsgId(location, mir_narrow_argument(name), parfor_doc_link<DocId>(topic)));
}

template <class MsgId, class DocId, class T>
[[noreturn]] void mir_parfor_error(_M_to_IR_T<T>* context, unsigned long position, const T* first,
                                   const T* second, const T* topic) {
  std::string location = mir_location_text(context, position);
  mxErrMsgId(MsgId(location, mir_narrow_argument(first), mir_narrow_argument(second), parfor_doc_link<DocId>(topic)));
}

template <class MsgId, class DocId, class T>
void mir_parfor_warning(_M_to_IR_T<T>* context, unsigned long position, const T* first, const T* second,
                        const T* topic) {
  if (svIsWorkerMode()) return;
  std::string location = mir_location_text(context, position);
  mxWarningMsgId(
      MsgId(location, mir_narrow_argument(first), mir_narrow_argument(second), parfor_doc_link<DocId>(topic)));
}
