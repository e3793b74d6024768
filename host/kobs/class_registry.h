#pragma once

// The classes the class object system stand-in has open: what it needs to
// judge a class definition's calls. A class is open from beginClass to its
// endClass; it keeps the names of its members per kind, and a second member
// of one kind under one name is refused. Beginning a class that is still
// open (a parse that ended by an exception never closed it) starts it anew.

#include <string>
#include <string_view>

namespace kobs::detail {

enum class MemberKind { property, method, event, enumeration_member };

// "property", "method", "event", "enumeration member".
const char* member_label(MemberKind kind);

void open_class(const std::string& name);
// Throws kobs:unknownClass when `name` is not open.
void close_class(const std::string& name);
void require_open_class(const std::string& name);
// Adds a member; throws kobs:unknownClass, or kobs:duplicateMember when the
// class has the member already and `again_allowed` is false.
void add_member(const std::string& class_name, MemberKind kind, std::string_view member,
                bool again_allowed = false);
// Throws kobs:unknownClass or kobs:unknownMember unless the member exists.
void require_member(const std::string& class_name, MemberKind kind, std::string_view member);
// Forgets every open class.
void forget_classes();

}  // namespace kobs::detail
