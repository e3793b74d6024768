#pragma once

// The pieces of the translation's messages: the location text that leads
// every argument list, and names as message arguments.

#include <string>

#include <ORVANT/legacy_two_part.h>

#include "m2ir/context.h"

// The location text of `position` in the code being translated: the file
// name, and the line and column from the source text (from the position as a
// line when the input came from a P-file). Empty when there is no file name.
template <class T>
std::string mir_location_text(_M_to_IR_T<T>* context, unsigned long position);

// A name as 8-bit text (UTF-16 converted to the default character set).
inline std::string mir_narrow_argument(const char* name) { return name != nullptr ? name : ""; }
std::string mir_narrow_argument(const char16_t* name);

// A name as a message argument in its own width.
inline ORVANT::legacy_two_part::Arg mir_name_argument(const char* name) { return mir_narrow_argument(name); }
ORVANT::legacy_two_part::Arg mir_name_argument(const char16_t* name);
