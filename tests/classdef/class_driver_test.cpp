// The class definition driver: the file's path against the class name, the
// class's calls from beginClass to endClass, and what a failed check or a
// refusal of the class object system leaves.

#include <string>
#include <vector>

#include <utility/ut_print.h>

#include "frontend/tree/pt_dump.h"
#include "tests/classdef/class_fixture.h"

namespace cdtest {
namespace {

template <class T>
class ClassDriver : public ClassTest<T> {};
TYPED_TEST_SUITE(ClassDriver, Widths);

TYPED_TEST(ClassDriver, ThePathMustFitTheClassName) {
  const struct {
    const char* path;
    const char* name;
    const char* outcome;
  } cases[] = {
      {"/a/@Foo/Foo.m", "Foo", "parsed"},
      {"\\a\\@Foo\\Foo.m", "Foo", "parsed"},
      {"/a/@Foo/Bar.m", "Bar", "m_class_filename 1:10"},
      {"/a/@Foo/sub/Foo.m", "Foo", "m_class_filename 1:10"},
      {"/a/@Foo", "Foo", "m_class_filename 1:10"},
      {"/a/@Foo/@Bar/Foo.m", "Foo", "m_class_atdir 1:10"},
      {"/a/x@y/Foo.m", "Foo", "m_class_atdir 1:10"},
      {"@Foo/Foo.m", "Foo", "m_class_atdir 1:10"},
      {"\\a\\@Foo/Foo.m", "Foo", "m_class_filename 1:10"},
      {"/a/Foo.m", "Foo", "parsed"},
      {"/a/Foo.bar.m", "Foo", "parsed"},
      {"C:\\a\\+pkg\\Foo.m", "Foo", "parsed"},
      {"Foo.m", "Foo", "m_class_filename 1:10"},
      {"/a/FOO.m", "Foo", "m_class_filename 1:10"},
      {"/a/Foox.m", "Foo", "m_class_filename 1:10"},
      {"/a/Fo.m", "Foo", "m_class_filename 1:10"},
      {"/a/private/Foo.m", "Foo", "m_kobs_private 1:10"},
      {"/a/PRIVATE/+pkg/Foo.m", "Foo", "m_kobs_private 1:10"},
      {"/a/private/@Foo/Foo.m", "Foo", "m_kobs_private 1:10"},
      {"C:\\a\\Private\\Foo.m", "Foo", "m_kobs_private 1:10"},
      {"/a/private/sub/Foo.m", "Foo", "parsed"},
      {"/a/private/sub/private/Foo.m", "Foo", "m_kobs_private 1:10"},
      {"/a/privates/Foo.m", "Foo", "parsed"},
  };
  for (const auto& c : cases) {
    const std::string source = std::string("classdef ") + c.name + "\nend\n";
    EXPECT_EQ(this->outcome(source, c.path), c.outcome) << c.path;
  }
  // A text without a file cannot be checked.
  EXPECT_EQ(this->outcome("classdef Foo\nend\n", nullptr), "m_class_filename 1:10");
}

// A class whose path does not fit is still begun, its superclasses added
// and ended as failed; its attributes, sections and constructor are not
// processed, and the parse fails with the path's error.
TYPED_TEST(ClassDriver, APathErrorStillBeginsAndEndsTheClass) {
  EXPECT_EQ(this->outcome("classdef (Sealed) Foo < Alpha & Beta\n properties\n p\n end\nend\n", "/a/Bar.m"),
            "m_class_filename 1:19");
  EXPECT_EQ(calls_of(), (std::vector<std::string>{"beginClass | /a/Bar.m | 0", "addSuperclass | Bar | Alpha",
                                                  "addSuperclass | Bar | Beta", "endClass | Bar | 0"}));
}

// Superclasses are added in source order and stashed from the right; a
// class without sections still gets its constructor and ends well.
TYPED_TEST(ClassDriver, SuperclassesInSourceOrderAndAClassWithoutSections) {
  ASSERT_NE(this->run("classdef Foo < Alpha & pkg.Beta & Gamma\nend\n"), nullptr);
  EXPECT_EQ(calls_of(), (std::vector<std::string>{
                            "beginClass | /work/Foo.m | 0",
                            "addSuperclass | Foo | Alpha",
                            "addSuperclass | Foo | pkg.Beta",
                            "addSuperclass | Foo | Gamma",
                            "addMethod | Foo | Foo | Foo.Foo | 0 | 1 | [<null>] | 0 | [] | [obj] | [] | 1",
                            "endClass | Foo | 1",
                        }));
  const auto& state = this->p->class_state;
  ASSERT_EQ(state.nsupers, 3);
  EXPECT_EQ(shape(state.supers[0]) + " " + shape(state.supers[1]) + " " + shape(state.supers[2]),
            "Gamma pkg.Beta Alpha");
  // Each call runs inside an allocation-list context of its own.
  for (const kobs::Call& call : kobs::fake::calls()) EXPECT_EQ(call.alloc_list_depth, 1u) << call.operation;
}

// A refusal of the class object system is raised at once as m_bad_kobs
// under the system's identifier, with the system's message after one
// location; a refused superclass is reported at the class name.
TYPED_TEST(ClassDriver, RefusalsOfTheClassObjectSystemAreRaisedAtTheClassName) {
  const std::string source = "classdef Foo < Alpha & Beta\nend\n";
  const struct {
    const char* operation;
    const char* outcome;
  } cases[] = {
      {"beginClass", "m_bad_kobs 1:10 demo:refused"},
      {"addSuperclass", "m_bad_kobs 1:10 demo:refused"},
      {"endClass", "m_bad_kobs 1:10 demo:refused"},
  };
  for (const auto& c : cases) {
    kobs::fake::reset();
    kobs::fake::fail_call(c.operation, 1, "demo:refused", u"refused here");
    std::string message;
    try {
      this->parse(source, 0, "/work/Foo.m");
    } catch (const fl::except::IUserException& e) {
      EXPECT_EQ(e.GetID(), "demo:refused");
      message = e.what();
    }
    EXPECT_EQ(this->error_place(source) + " demo:refused", c.outcome) << c.operation;
    EXPECT_EQ(message.find("refused here") + 12, message.size()) << message;
    EXPECT_EQ(message.find("/work/Foo.m"), message.rfind("/work/Foo.m")) << "one location: " << message;
  }
  // The superclass refused is Beta, the second one; Foo's name still leads.
  this->plan = [] { kobs::fake::fail_name("Beta", "demo:refused", u"no Beta"); };
  EXPECT_EQ(this->outcome(source), "m_bad_kobs 1:10 demo:refused");
}

// The class state is replaced by each class and the class id is kept until
// the next class or the parser's end.
TYPED_TEST(ClassDriver, EachClassReplacesTheClassId) {
  ASSERT_NE(this->run("classdef Foo\nend\n"), nullptr);
  EXPECT_EQ(this->p->class_id().use_count(), 1);
  ASSERT_NE(this->run("classdef Bar\nend\n", "/work/Bar.m"), nullptr);
  EXPECT_EQ(this->p->class_id().item()->text(), "Bar");
  EXPECT_EQ(this->p->class_name_text(), nullptr);
  EXPECT_FALSE(this->p->class_context());
}

// With the parser's dump switch on, each stage of the class prints its
// heading and the class's tree.
TYPED_TEST(ClassDriver, TheDumpSwitchShowsEachStage) {
  pt_dump_switch = 1;
  mfehost::utility::begin_print_capture();
  const auto* root = this->run("classdef Foo\nend\n");
  const std::string printed = mfehost::utility::end_print_capture();
  pt_dump_switch = 0;
  ASSERT_NE(root, nullptr);
  std::size_t at = 0;
  for (const char* heading : {"******* after class sections\n", "\nNull Constructor:\n", "******* after clean up\n",
                              "******* after roll\n", "******* the class as handed over\n"}) {
    at = printed.find(heading, at);
    EXPECT_NE(at, std::string::npos) << heading;
  }
}

}  // namespace
}  // namespace cdtest
