#pragma once

// The class object system as the parser sees it: the interface it obtains
// when it is built, through which a class definition file declares its
// class, superclasses, members and attributes. Texts are narrow and
// NUL-terminated; an absent text is null. Failures are thrown as KobsError,
// a user exception with the system's message identifier.
//
// This library's implementation is a recording stand-in: every call is
// logged in order with its arguments (kobs/call_log.h), a test can plan a
// failure of any call, and the calls are judged as follows:
// - a class id must be that of a class begun and not yet ended;
// - a class may not have two properties, two methods, two events or two
//   enumeration members of one name, except that a second constructor (a
//   method named as the class) is left to the parser, which reports it;
// - attribute names must be among the known ones of their owner
//   (kobs/attribute_names.h), and a member attribute must name a member of
//   its kind that the class has;
// - names (of superclasses, members, attributes, method arguments) may not
//   be null, nor argument counts negative.
// The class id is the class's full name: its package folders (+pkg) and the
// file name before its first dot, joined by dots, as in pkg.sub.Foo.

#include <kobs/call_log.h>
#include <kobs/cos_dictionary.h>
#include <kobs/kobs_error.h>

namespace kobs {

class ParserInterface {
 public:
  // The process-wide interface.
  static ParserInterface* getParserInterface();

  virtual ~ParserInterface() = default;

  // Opens the class defined by the file at `file_path` (null when the text
  // has no file; the class then has an empty name); returns the class id.
  virtual COSNameID beginClass(const char* file_path, int options) = 0;
  virtual void addSuperclass(const COSNameID& class_id, const char* superclass) = 0;
  // The parser passes 1, 0, 0 for the last three: a property declared in the
  // class file, not dynamic, not inherited. The stand-in records them.
  virtual COSNameID addProperty(const COSNameID& class_id, const char* name, const char* type_text,
                                const char* default_text, int declared, int dynamic, int inherited) = 0;
  // Type lists may be null (no argument typed); an entry is null for an
  // untyped argument. Name lists have nout and nin entries.
  virtual COSNameID addMethod(const COSNameID& class_id, const char* name, const char* qualified_name,
                              bool external, int nout, const char* const* output_types, int nin,
                              const char* const* input_types, const char* const* output_names,
                              const char* const* input_names, bool synthesised) = 0;
  virtual COSNameID addEvent(const COSNameID& class_id, const char* name, const char* qualifier_text) = 0;
  virtual COSNameID addEnumerationMember(const COSNameID& class_id, const char* name,
                                         const char* argument_text) = 0;
  virtual void beginEnumeration(const COSNameID& class_id) = 0;
  virtual void setClassAttribute(const COSNameID& class_id, const char* name, const char* value) = 0;
  virtual void setPropertyAttribute(const COSNameID& class_id, const COSNameID& property, const char* name,
                                    const char* value) = 0;
  virtual void setMethodAttribute(const COSNameID& class_id, const COSNameID& method, const char* name,
                                  const char* value) = 0;
  virtual void setEventAttribute(const COSNameID& class_id, const COSNameID& event, const char* name,
                                 const char* value) = 0;
  virtual void setEnumerationAttribute(const COSNameID& class_id, const COSNameID& member, const char* name,
                                       const char* value) = 0;
  // Ends the class; `success` is false when the class file had an error.
  virtual void endClass(const COSNameID& class_id, bool success) = 0;

 protected:
  ParserInterface() = default;
  ParserInterface(const ParserInterface&) = delete;
  ParserInterface& operator=(const ParserInterface&) = delete;
};

// The full class name for a class file's path, as beginClass names it.
std::string class_name_of_path(const char* file_path);

}  // namespace kobs
