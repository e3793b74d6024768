// Sections, members and attribute lists: what the class object system
// receives, in which order, and where its refusals are reported.

#include <string>
#include <vector>

#include "tests/classdef/class_fixture.h"

namespace cdtest {
namespace {

using Lines = std::vector<std::string>;

template <class T>
class ClassSections : public ClassTest<T> {
 protected:
  // The calls of a class Foo whose body is `body`, without the calls that
  // every class makes (beginClass, the constructor, endClass).
  Lines declared(const std::string& body) {
    if (this->run("classdef Foo\n" + body + "end\n") == nullptr) return {"error " + this->error_place(body)};
    Lines lines = calls_of();
    Lines out;
    for (const std::string& line : lines) {
      if (line.rfind("beginClass", 0) == 0 || line.rfind("endClass", 0) == 0) continue;
      if (line.find("| Foo.Foo |") != std::string::npos) continue;
      out.push_back(line);
    }
    return out;
  }
};
TYPED_TEST_SUITE(ClassSections, Widths);

// Sections in source order; within a block the members in source order,
// each followed by all of the block's attributes, last pair first.
TYPED_TEST(ClassSections, SectionsAndMembersInSourceOrderWithTheirAttributes) {
  EXPECT_EQ(this->declared(" properties (Hidden, ~Transient)\n a\n b = 2 + 3\n end\n"
                           " events (NotifyAccess = protected)\n Changed\n end\n"
                           " properties\n c@double\n end\n"),
            (Lines{
                "addProperty | Foo | a | <null> | <null> | 1 | 0 | 0",
                "setPropertyAttribute | Foo | a | Transient | false",
                "setPropertyAttribute | Foo | a | Hidden | true",
                "addProperty | Foo | b | <null> |  2+ 3 | 1 | 0 | 0",
                "setPropertyAttribute | Foo | b | Transient | false",
                "setPropertyAttribute | Foo | b | Hidden | true",
                "addEvent | Foo | Changed | <null>",
                "setEventAttribute | Foo | Changed | NotifyAccess | protected",
                "addProperty | Foo | c | double | <null> | 1 | 0 | 0",
            }));
}

// The class's own attributes come first, last pair first; values are the
// source text of leaves and expressions, strings with their quotes.
TYPED_TEST(ClassSections, AttributeValuesAsTheirSourceText) {
  ASSERT_NE(this->run("classdef (Sealed, ~Hidden, Description = 'a ''b''', InferiorClasses = {?Bar, ?Baz}) Foo\n"
                      "end\n"),
            nullptr)
      << this->raised_id;
  const Lines lines = calls_of("setClassAttribute");
  EXPECT_EQ(lines, (Lines{
                       "setClassAttribute | Foo | InferiorClasses | {?Bar,?Baz}",
                       "setClassAttribute | Foo | Description | 'a ''b'''",
                       "setClassAttribute | Foo | Hidden | false",
                       "setClassAttribute | Foo | Sealed | true",
                   }));
}

// Defaults, type names, enumeration arguments and event qualifiers. Type
// names render one or two names as written and only the first of three or
// more, as the class object system has always received them.
TYPED_TEST(ClassSections, DefaultsTypesArgumentsAndQualifiers) {
  EXPECT_EQ(this->declared(" properties\n p@double = [1 2]\n q@char vector = 'x'\n r@a b c\n end\n"
                           " enumeration\n Red (1, 0, 0)\n Green ()\n Blue\n end\n"
                           " events\n Low\n High(pkg.Data)\n end\n"),
            (Lines{
                "addProperty | Foo | p | double | [ 1, 2] | 1 | 0 | 0",
                "addProperty | Foo | q | char vector | 'x' | 1 | 0 | 0",
                "addProperty | Foo | r | a | <null> | 1 | 0 | 0",
                "beginEnumeration | Foo",
                "addEnumerationMember | Foo | Red |  1, 0, 0",
                "addEnumerationMember | Foo | Green | <null>",
                "addEnumerationMember | Foo | Blue | <null>",
                "addEvent | Foo | Low | <null>",
                "addEvent | Foo | High | pkg.Data",
            }));
}

TYPED_TEST(ClassSections, EmptyBlocks) {
  EXPECT_EQ(this->declared(" properties (Hidden)\n end\n events\n end\n methods (Static)\n end\n"), Lines{});
  // An enumeration block is begun even without members.
  EXPECT_EQ(this->declared(" enumeration\n end\n"), Lines{"beginEnumeration | Foo"});
}

// A refusal is reported at the name it is about: the attribute, the member
// or, for beginEnumeration, its section (the section's last token, here its
// last member); nothing after it is declared.
TYPED_TEST(ClassSections, RefusalsAreReportedAtTheirName) {
  const std::string source =
      "classdef (Sealed) Foo\n"
      " properties (Hidden)\n  p\n  q = 1\n end\n"
      " events (ListenAccess = public)\n  E\n end\n"
      " enumeration\n  Red\n end\n"
      "end\n";
  const struct {
    const char* name;  // what the refused call names ("" for beginEnumeration)
    const char* outcome;
  } cases[] = {
      {"Sealed", "m_bad_kobs 1:11 demo:refused"}, {"Hidden", "m_bad_kobs 2:14 demo:refused"},
      {"q", "m_bad_kobs 4:3 demo:refused"},       {"E", "m_bad_kobs 7:3 demo:refused"},
      {"ListenAccess", "m_bad_kobs 6:10 demo:refused"}, {"Red", "m_bad_kobs 10:3 demo:refused"},
      {"", "m_bad_kobs 10:3 demo:refused"},
  };
  for (const auto& c : cases) {
    const std::string name = c.name;
    this->plan = [name] {
      if (name.empty()) {
        kobs::fake::fail_call("beginEnumeration", 1, "demo:refused", u"no");
      } else {
        kobs::fake::fail_name(name, "demo:refused", u"no");
      }
    };
    EXPECT_EQ(this->outcome(source), c.outcome) << c.name;
    // The refused call is the last one made.
    ASSERT_FALSE(kobs::fake::calls().empty());
    const std::string last = kobs::fake::calls().back().line();
    EXPECT_NE(last.find(name.empty() ? "beginEnumeration" : name), std::string::npos) << c.name;
  }
}

// The stand-in's own judgement reaches the parser as m_bad_kobs too: an
// attribute it does not know, a member declared twice.
TYPED_TEST(ClassSections, TheClassObjectSystemJudgesNamesAndAttributes) {
  EXPECT_EQ(this->outcome("classdef Foo\n properties (Bogus)\n p\n end\nend\n"), "m_bad_kobs 2:14 kobs:unknownAttribute");
  EXPECT_EQ(this->outcome("classdef Foo\n properties\n p\n end\n properties\n p\n end\nend\n"),
            "m_bad_kobs 6:2 kobs:duplicateMember");
}

// Long lists are walked without recursion: tens of thousands of members
// and methods, in source order (methods last to first).
TYPED_TEST(ClassSections, LongListsOfMembers) {
  constexpr int kMembers = 30000;
  std::string source = "classdef Foo < A0";
  for (int i = 1; i < 2000; ++i) source += " & A" + std::to_string(i);
  source += "\n properties\n";
  for (int i = 0; i < kMembers; ++i) source += "  p" + std::to_string(i) + "\n";
  source += " end\n methods\n";
  for (int i = 0; i < kMembers / 10; ++i) source += "  function m" + std::to_string(i) + "(o)\n  end\n";
  source += " end\nend\n";
  ASSERT_NE(this->run(source), nullptr) << this->raised_id;
  const Lines properties = calls_of("addProperty");
  ASSERT_EQ(properties.size(), static_cast<std::size_t>(kMembers));
  EXPECT_EQ(properties.back(), "addProperty | Foo | p" + std::to_string(kMembers - 1) + " | <null> | <null> | 1 | 0 | 0");
  const Lines methods = calls_of("addMethod");
  ASSERT_EQ(methods.size(), static_cast<std::size_t>(kMembers / 10 + 1));
  EXPECT_NE(methods.front().find("| m" + std::to_string(kMembers / 10 - 1) + " |"), std::string::npos);
  EXPECT_EQ(calls_of("addSuperclass").size(), 2000u);
}

}  // namespace
}  // namespace cdtest
