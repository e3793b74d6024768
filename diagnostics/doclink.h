#pragma once

// Documentation links: the last argument of a message that names the topic of
// the host's documentation explaining the rule the user broke.

#include <string>

#include "diagnostics/message_ids.h"
#include <resource_core/base_msg_id.h>

// The catalogue text of `id` in the global locale, as 8-bit text. Used for the
// titles of documentation links.
std::string mps_stringFromMsgID(const resource_core::BaseMsgID& id);

// The link to topic `anchor` of documentation map `map` titled `title`. When
// host printing is hot it is the text of m_doclink(map, anchor, title);
// otherwise it is the title alone. The link is text: it names a place in the
// documentation and never carries a command for the host to run.
std::string mps_doclink(const char* map, const char* anchor, const std::string& title);

// Builds a link whose title is the text of documentation title `Title`.
template <class Title>
  requires(Title::kind == ORVANT::legacy_two_part::MsgKind::doc_title)
std::string mps_doclink_to(const char* map, const char* anchor) {
  return mps_doclink(map, anchor, mps_stringFromMsgID(Title()));
}

// Where the documentation link of message `ID` points: its title ID, map and
// anchor, from diagnostics/doc_links.def. Defined only for the messages that
// carry a link.
template <class ID>
struct doc_link_target;

#define MFE_DOCLINK(ID, TITLE, MAP, ANCHOR)                           \
  template <>                                                         \
  struct doc_link_target<ORVANT::legacy_two_part::ID> {               \
    using title = ORVANT::legacy_two_part::TITLE;                     \
    static constexpr const char* map = MAP;                           \
    static constexpr const char* anchor = ANCHOR;                     \
  };
#include "diagnostics/doc_links.def"
#undef MFE_DOCLINK

// Whether message `ID` carries a documentation link.
template <class ID>
concept has_doc_link = requires { doc_link_target<ID>::map; };

// The built link of message `ID`, to pass as its last argument.
template <class ID>
  requires has_doc_link<ID>
std::string doc_link_for() {
  using target = doc_link_target<ID>;
  return mps_doclink_to<typename target::title>(target::map, target::anchor);
}
