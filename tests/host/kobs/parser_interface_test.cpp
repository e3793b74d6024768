// The class object system stand-in: the log of every call with its
// arguments, the class name taken from the file's path, its own refusals,
// and the failures a test plans.

#include <gtest/gtest.h>

#include <array/mx_alloc_list.h>
#include <fl/scope_guard.h>
#include <functional>
#include <kobs/parser_interface.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using kobs::COSDictionary;
using kobs::COSNameID;
using kobs::ParserInterface;

std::vector<std::string> log_lines() {
  std::vector<std::string> lines;
  for (const kobs::Call& c : kobs::fake::calls()) lines.push_back(c.line());
  return lines;
}

// What a refused or failed call threw.
struct Thrown {
  std::string id;
  std::u16string message;
};

std::optional<Thrown> thrown_by(const std::function<void()>& f) {
  try {
    f();
  } catch (const fl::except::IUserException& e) {
    return Thrown{e.GetID(), e.GetUnicodeMessageTxt()};
  }
  return std::nullopt;
}

class KobsStandIn : public ::testing::Test {
 protected:
  void SetUp() override { kobs::fake::reset(); }
  void TearDown() override {
    kobs::fake::reset();
    EXPECT_EQ(COSDictionary::live_items(), items_before);
    EXPECT_EQ(mfehost::array::alloc_list_depth(), 0u);
  }
  ParserInterface& cos = *ParserInterface::getParserInterface();
  const long items_before = COSDictionary::live_items();
};

TEST(KobsClassName, IsThePackagesAndTheFileName) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/a/Foo.m", "Foo"},
      {"/a/Foo.bar.m", "Foo"},
      {"Foo.m", "Foo"},
      {"/a/+pkg/+sub/Foo.m", "pkg.sub.Foo"},
      {"/a/+pkg/@Foo/Foo.m", "pkg.Foo"},
      {"C:\\w\\+pkg\\Foo.m", "pkg.Foo"},
      {"/+outer/plain/+inner/Foo.m", "inner.Foo"},
      {"/+pkg/@A/@B/Foo.m", "Foo"},
      {"/a/", ""},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kobs::class_name_of_path(c.path), c.name) << (c.path ? c.path : "(null)");
  }
}

TEST_F(KobsStandIn, LogsEveryOperationInOrderWithItsArguments) {
  {
    const COSNameID cls = cos.beginClass("/w/+pkg/@Foo/Foo.m", 0);
    cos.addSuperclass(cls, "pkg.Base");
    cos.setClassAttribute(cls, "Sealed", "true");
    const COSNameID p = cos.addProperty(cls, "Size", "double", " 2+3", 1, 0, 0);
    cos.setPropertyAttribute(cls, p, "SetAccess", "private");
    const COSNameID q = cos.addProperty(cls, "Tag", nullptr, nullptr, 1, 0, 0);
    const char* out_types[] = {nullptr};
    const char* out_names[] = {"r"};
    const char* in_types[] = {nullptr, "double vector"};
    const char* in_names[] = {"obj", "~"};
    const COSNameID m =
        cos.addMethod(cls, "get.Size", "Foo.get.Size", false, 1, out_types, 2, in_types, out_names, in_names, false);
    cos.setMethodAttribute(cls, m, "Access", "{?pkg.Friend}");
    const char* none[] = {nullptr};
    const char* obj[] = {"obj"};
    cos.addMethod(cls, "Foo", "Foo.Foo", false, 1, none, 0, none, obj, none, true);
    const COSNameID e = cos.addEvent(cls, "Changed", "pkg.EventData");
    cos.setEventAttribute(cls, e, "NotifyAccess", "protected");
    cos.beginEnumeration(cls);
    const COSNameID k = cos.addEnumerationMember(cls, "Red", "1,0,0");
    cos.endClass(cls, true);
  }
  const std::vector<std::string> expected = {
      "beginClass\t/w/+pkg/@Foo/Foo.m\t0",
      "addSuperclass\tpkg.Foo\tpkg.Base",
      "setClassAttribute\tpkg.Foo\tSealed\ttrue",
      "addProperty\tpkg.Foo\tSize\tdouble\t 2+3\t1\t0\t0",
      "setPropertyAttribute\tpkg.Foo\tSize\tSetAccess\tprivate",
      "addProperty\tpkg.Foo\tTag\t<null>\t<null>\t1\t0\t0",
      "addMethod\tpkg.Foo\tget.Size\tFoo.get.Size\t0\t1\t[<null>]\t2\t[<null>,double vector]\t[r]\t[obj,~]\t0",
      "setMethodAttribute\tpkg.Foo\tget.Size\tAccess\t{?pkg.Friend}",
      "addMethod\tpkg.Foo\tFoo\tFoo.Foo\t0\t1\t[<null>]\t0\t[]\t[obj]\t[]\t1",
      "addEvent\tpkg.Foo\tChanged\tpkg.EventData",
      "setEventAttribute\tpkg.Foo\tChanged\tNotifyAccess\tprotected",
      "beginEnumeration\tpkg.Foo",
      "addEnumerationMember\tpkg.Foo\tRed\t1,0,0",
      "endClass\tpkg.Foo\t1",
  };
  EXPECT_EQ(log_lines(), expected);
  const std::vector<kobs::Call> calls = kobs::fake::calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[6].operation, "addMethod");
  EXPECT_EQ(calls[6].arguments.size(), 11u);
}

TEST_F(KobsStandIn, TheClassIdIsTheFullNameAndMembersAreNameIds) {
  const COSNameID cls = cos.beginClass("/w/+pkg/+sub/Foo.m", 0);
  kobs::COSStringRecord* name = COSDictionary::getString(cls);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->c_str(), "pkg.sub.Foo");
  name->decr();
  const COSNameID p = cos.addProperty(cls, "x", nullptr, nullptr, 1, 0, 0);
  const COSNameID e = cos.addEvent(cls, "x", nullptr);
  // One name, one item, whatever kind of member carries it.
  EXPECT_EQ(p, e);
  EXPECT_EQ(p.use_count(), 2);
  cos.endClass(cls, false);
  EXPECT_EQ(cls.use_count(), 1);
}

// Two constructors are the parser's error to report, so the stand-in takes
// the second declaration; another method declared twice it refuses.
TEST_F(KobsStandIn, LeavesASecondConstructorToTheParser) {
  const char* none[] = {nullptr};
  const COSNameID cls = cos.beginClass("/w/+pkg/Foo.m", 0);
  const COSNameID ctor = cos.addMethod(cls, "Foo", "Foo.Foo", false, 0, none, 0, none, none, none, false);
  EXPECT_FALSE(thrown_by([&] { cos.addMethod(cls, "Foo", "Foo.Foo", false, 0, none, 0, none, none, none, false); }));
  EXPECT_FALSE(thrown_by([&] { cos.setMethodAttribute(cls, ctor, "Hidden", "true"); }));
  cos.addMethod(cls, "pkg", "Foo.pkg", false, 0, none, 0, none, none, none, false);
  EXPECT_TRUE(thrown_by([&] { cos.addMethod(cls, "pkg", "Foo.pkg", false, 0, none, 0, none, none, none, false); }));
  cos.endClass(cls, true);
}

TEST_F(KobsStandIn, RefusesWhatItDoesNotAccept) {
  const char* none[] = {nullptr};
  const char* one_null_name[] = {nullptr};
  struct Case {
    const char* what;
    std::function<void(ParserInterface&, const COSNameID&)> call;
    const char* id;
    const char16_t* message;
  };
  const Case cases[] = {
      {"second property x",
       [](ParserInterface& c, const COSNameID& k) {
         c.addProperty(k, "x", nullptr, nullptr, 1, 0, 0);
         c.addProperty(k, "x", "double", nullptr, 1, 0, 0);
       },
       "kobs:duplicateMember", u"Duplicate property name \"x\" in the class \"Foo\"."},
      {"second method f",
       [&](ParserInterface& c, const COSNameID& k) {
         c.addMethod(k, "f", "Foo.f", false, 0, none, 0, none, none, none, false);
         c.addMethod(k, "f", "Foo.f", true, 0, none, 0, none, none, none, false);
       },
       "kobs:duplicateMember", u"Duplicate method name \"f\" in the class \"Foo\"."},
      {"second event",
       [](ParserInterface& c, const COSNameID& k) {
         c.addEvent(k, "E", nullptr);
         c.addEvent(k, "E", nullptr);
       },
       "kobs:duplicateMember", u"Duplicate event name \"E\" in the class \"Foo\"."},
      {"second enumeration member in another block",
       [](ParserInterface& c, const COSNameID& k) {
         c.beginEnumeration(k);
         c.addEnumerationMember(k, "Red", nullptr);
         c.beginEnumeration(k);
         c.addEnumerationMember(k, "Red", "1");
       },
       "kobs:duplicateMember", u"Duplicate enumeration member name \"Red\" in the class \"Foo\"."},
      {"class attribute outside the known set",
       [](ParserInterface& c, const COSNameID& k) { c.setClassAttribute(k, "Bogus", "true"); },
       "kobs:unknownAttribute", u"\"Bogus\" is not a known class attribute."},
      {"method attribute on a property",
       [](ParserInterface& c, const COSNameID& k) {
         c.setPropertyAttribute(k, c.addProperty(k, "x", nullptr, nullptr, 1, 0, 0), "Static", "true");
       },
       "kobs:unknownAttribute", u"\"Static\" is not a known property attribute."},
      {"property attribute on a method",
       [&](ParserInterface& c, const COSNameID& k) {
         c.setMethodAttribute(k, c.addMethod(k, "f", "Foo.f", false, 0, none, 0, none, none, none, false),
                              "Dependent", "true");
       },
       "kobs:unknownAttribute", u"\"Dependent\" is not a known method attribute."},
      {"class attribute on an event",
       [](ParserInterface& c, const COSNameID& k) {
         c.setEventAttribute(k, c.addEvent(k, "E", nullptr), "Sealed", "true");
       },
       "kobs:unknownAttribute", u"\"Sealed\" is not a known event attribute."},
      {"any attribute on an enumeration member",
       [](ParserInterface& c, const COSNameID& k) {
         c.beginEnumeration(k);
         c.setEnumerationAttribute(k, c.addEnumerationMember(k, "Red", nullptr), "Hidden", "true");
       },
       "kobs:unknownAttribute", u"\"Hidden\" is not a known enumeration attribute."},
      {"member attribute for a member of another kind",
       [](ParserInterface& c, const COSNameID& k) {
         c.setMethodAttribute(k, c.addProperty(k, "x", nullptr, nullptr, 1, 0, 0), "Hidden", "true");
       },
       "kobs:unknownMember", u"The class \"Foo\" has no method named \"x\"."},
      {"member attribute for an empty member id",
       [](ParserInterface& c, const COSNameID& k) { c.setPropertyAttribute(k, COSNameID(), "Hidden", "true"); },
       "kobs:unknownMember", u"The class \"Foo\" has no property named \"<null>\"."},
      {"call after endClass",
       [](ParserInterface& c, const COSNameID& k) {
         c.endClass(k, true);
         c.addProperty(k, "x", nullptr, nullptr, 1, 0, 0);
       },
       "kobs:unknownClass", u"No class definition is open for this class id."},
      {"empty class id",
       [](ParserInterface& c, const COSNameID&) { c.addSuperclass(COSNameID(), "Base"); },
       "kobs:unknownClass", u"No class definition is open for this class id."},
      {"null superclass",
       [](ParserInterface& c, const COSNameID& k) { c.addSuperclass(k, nullptr); },
       "kobs:missingName", u"The superclass has no name."},
      {"null property name",
       [](ParserInterface& c, const COSNameID& k) { c.addProperty(k, nullptr, nullptr, nullptr, 1, 0, 0); },
       "kobs:missingName", u"The property has no name."},
      {"null attribute name",
       [](ParserInterface& c, const COSNameID& k) { c.setClassAttribute(k, nullptr, "true"); },
       "kobs:missingName", u"The attribute has no name."},
      {"null argument name",
       [&](ParserInterface& c, const COSNameID& k) {
         c.addMethod(k, "f", "Foo.f", true, 0, none, 1, none, none, one_null_name, false);
       },
       "kobs:missingName", u"The method argument has no name."},
      {"missing argument-name list",
       [&](ParserInterface& c, const COSNameID& k) {
         c.addMethod(k, "f", "Foo.f", true, 1, nullptr, 0, nullptr, nullptr, nullptr, false);
       },
       "kobs:missingName", u"The method argument has no name."},
      {"negative input count",
       [&](ParserInterface& c, const COSNameID& k) {
         c.addMethod(k, "f", "Foo.f", true, 0, none, -1, none, none, none, false);
       },
       "kobs:badArgumentCount", u"The method \"f\" is given a negative number of inputs."},
  };
  for (const Case& c : cases) {
    kobs::fake::reset();
    {
      const COSNameID cls = cos.beginClass("/w/Foo.m", 0);
      const std::optional<Thrown> t = thrown_by([&] { c.call(cos, cls); });
      ASSERT_TRUE(t) << c.what;
      EXPECT_EQ(t->id, c.id) << c.what;
      EXPECT_EQ(t->message, c.message) << c.what;
    }
    // The refused call is in the log, and every id it handed out is gone.
    EXPECT_FALSE(kobs::fake::calls().empty()) << c.what;
    EXPECT_EQ(COSDictionary::live_items(), items_before) << c.what;
  }
}

TEST_F(KobsStandIn, AcceptsWhatRealClassFilesWrite) {
  const COSNameID cls = cos.beginClass("/w/Foo.m", 0);
  for (const char* a : {"Abstract", "AllowedSubclasses", "ConstructOnLoad", "HandleCompatible", "Hidden",
                        "InferiorClasses", "Sealed", "sealed"}) {
    EXPECT_NO_THROW(cos.setClassAttribute(cls, a, "true")) << a;
  }
  const COSNameID p = cos.addProperty(cls, "p", nullptr, nullptr, 1, 0, 0);
  for (const char* a : {"AbortSet", "Abstract", "Access", "Constant", "Dependent", "GetAccess", "GetObservable",
                        "Hidden", "NonCopyable", "SetAccess", "SetObservable", "Transient", "setaccess"}) {
    EXPECT_NO_THROW(cos.setPropertyAttribute(cls, p, a, "true")) << a;
  }
  const char* none[] = {nullptr};
  // A property, a method and an event may share a name.
  const COSNameID m = cos.addMethod(cls, "p", "Foo.p", false, 0, none, 0, none, none, none, false);
  for (const char* a : {"Abstract", "Access", "Hidden", "Sealed", "Static"}) {
    EXPECT_NO_THROW(cos.setMethodAttribute(cls, m, a, "true")) << a;
  }
  const COSNameID e = cos.addEvent(cls, "p", nullptr);
  for (const char* a : {"Hidden", "ListenAccess", "NotifyAccess"}) {
    EXPECT_NO_THROW(cos.setEventAttribute(cls, e, a, "public")) << a;
  }
  EXPECT_NO_THROW(cos.endClass(cls, true));
}

TEST_F(KobsStandIn, BeginningAnOpenClassAgainStartsItAnew) {
  // A parse that ended by an exception leaves its class open.
  {
    const COSNameID cls = cos.beginClass("/w/Foo.m", 0);
    cos.addProperty(cls, "x", nullptr, nullptr, 1, 0, 0);
  }
  const COSNameID cls = cos.beginClass("/other/Foo.m", 0);
  EXPECT_NO_THROW(cos.addProperty(cls, "x", nullptr, nullptr, 1, 0, 0));
  cos.endClass(cls, true);
}

// A fixed class declaration; returns the index of the call that threw, and
// what it threw.
struct ScriptResult {
  int failed_at = -1;
  Thrown thrown;
};

ScriptResult run_script(ParserInterface& cos) {
  COSNameID cls, x, y;
  const std::function<void()> steps[] = {
      [&] { cls = cos.beginClass("/w/Foo.m", 0); },
      [&] { x = cos.addProperty(cls, "x", nullptr, nullptr, 1, 0, 0); },
      [&] { cos.setPropertyAttribute(cls, x, "Hidden", "true"); },
      [&] { y = cos.addProperty(cls, "y", nullptr, nullptr, 1, 0, 0); },
      [&] { cos.setPropertyAttribute(cls, y, "Hidden", "true"); },
      [&] { cos.endClass(cls, true); },
  };
  ScriptResult r;
  for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
    if (std::optional<Thrown> t = thrown_by(steps[i])) {
      r = ScriptResult{i, *t};
      break;
    }
  }
  return r;
}

TEST_F(KobsStandIn, PlannedFailuresHitTheCallTheyName) {
  struct Case {
    const char* what;
    std::function<void()> plan;
    int failed_at;
    const char* id;
    const char16_t* message;
  };
  const Case cases[] = {
      {"nth call", [] { kobs::fake::fail_nth(4); }, 3, "kobs:injected", u"Injected failure of addProperty."},
      {"first call", [] { kobs::fake::fail_nth(1); }, 0, "kobs:injected", u"Injected failure of beginClass."},
      {"nth call of one operation",
       [] { kobs::fake::fail_call("setPropertyAttribute", 2, "demo:refused", u"Refused."); }, 4, "demo:refused",
       u"Refused."},
      {"call naming a member", [] { kobs::fake::fail_name("y"); }, 3, "kobs:injected",
       u"Injected failure of addProperty."},
      {"call naming an attribute", [] { kobs::fake::fail_name("Hidden"); }, 2, "kobs:injected",
       u"Injected failure of setPropertyAttribute."},
      {"call naming the class", [] { kobs::fake::fail_name("Foo"); }, 0, "kobs:injected",
       u"Injected failure of beginClass."},
      {"end of the class", [] { kobs::fake::fail_call("endClass", 1); }, 5, "kobs:injected",
       u"Injected failure of endClass."},
      {"a name no call names", [] { kobs::fake::fail_name("z"); }, -1, "", u""},
      {"past the last call", [] { kobs::fake::fail_nth(7); }, -1, "", u""},
  };
  for (const Case& c : cases) {
    kobs::fake::reset();
    c.plan();
    const ScriptResult r = run_script(cos);
    EXPECT_EQ(r.failed_at, c.failed_at) << c.what;
    EXPECT_EQ(r.thrown.id, c.id) << c.what;
    EXPECT_EQ(r.thrown.message, c.message) << c.what;
    if (c.failed_at >= 0) {
      // The failed call is logged and is the last one.
      EXPECT_EQ(kobs::fake::calls().size(), static_cast<std::size_t>(c.failed_at + 1)) << c.what;
    }
    EXPECT_EQ(COSDictionary::live_items(), items_before) << c.what;
  }
}

TEST_F(KobsStandIn, APlanFiresOnceAndAFailedCallDeclaresNothing) {
  kobs::fake::fail_call("addProperty", 1);
  const COSNameID cls = cos.beginClass("/w/Foo.m", 0);
  EXPECT_THROW(cos.addProperty(cls, "x", nullptr, nullptr, 1, 0, 0), kobs::KobsError);
  EXPECT_NO_THROW(cos.addProperty(cls, "x", nullptr, nullptr, 1, 0, 0));
  cos.endClass(cls, true);
}

TEST_F(KobsStandIn, TheFactoryCanFailButIsNotLogged) {
  kobs::fake::fail_nth(1);
  kobs::fake::fail_call("getParserInterface", 1, "demo:down", u"Down.");
  EXPECT_THROW(ParserInterface::getParserInterface(), kobs::KobsError);
  EXPECT_EQ(ParserInterface::getParserInterface(), &cos);
  EXPECT_TRUE(kobs::fake::calls().empty());
  // The plan for the first logged call is still waiting.
  EXPECT_THROW(cos.beginClass("/w/Foo.m", 0), kobs::KobsError);
}

TEST_F(KobsStandIn, RecordsTheAllocationListDepthOfEachCall) {
  mfehost::array::clear_alloc_list_mismatches();
  COSNameID cls = cos.beginClass("/w/Foo.m", 0);
  kobs::fake::fail_call("addSuperclass", 1);
  // The caller's bracket: closed again when the call throws.
  const auto bracketed = [&](const std::function<void()>& call) {
    const mxAllocListToken token = mxEnterNewAllocListContext();
    fl::util::scope_guard restore([token] { mxRestorePreviousAllocListContext(token); });
    call();
  };
  EXPECT_THROW(bracketed([&] { cos.addSuperclass(cls, "Base"); }), kobs::KobsError);
  EXPECT_EQ(mfehost::array::alloc_list_depth(), 0u);
  bracketed([&] { cos.endClass(cls, true); });
  const std::vector<kobs::Call> calls = kobs::fake::calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].alloc_list_depth, 0u);
  EXPECT_EQ(calls[1].alloc_list_depth, 1u);
  EXPECT_EQ(calls[2].alloc_list_depth, 1u);
  EXPECT_EQ(mfehost::array::alloc_list_mismatches(), 0u);
}

}  // namespace
