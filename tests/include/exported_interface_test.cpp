// The exported library as a host loads it: the exported interface is
// visible, the front end's internals are not.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <mfe/version.h>

namespace {

class ExportedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = dlopen(MFE_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
  }
  void TearDown() override {
    if (handle) dlclose(handle);
  }
  void* handle = nullptr;
};

TEST_F(ExportedLibrary, ExportsItsInterface) {
  using Legal = int (*)(const char*);
  auto legal = reinterpret_cast<Legal>(dlsym(handle, "mps_is_syntactically_legal_M"));
  ASSERT_NE(legal, nullptr);
  EXPECT_EQ(legal("a + b(1)"), 1);
  EXPECT_EQ(legal("a +"), 0);
  for (const char* name : {"mps_makepfile", "QueryVKFcnTable_m_parser", "mfe_version", "always", "mpsInitOrvantParser",
                           "mpsTermOrvantParser", "mpsGetMemContextFromHParser", "mpsTremlockGenerateParseTree",
                           "mpsTremlockDeleteParseTree", "mpsTremlockFindTopLevelExprInString",
                           "mpsTremlockParseDouble", "mps_initialize_tremlock_messages"}) {
    EXPECT_NE(dlsym(handle, name), nullptr) << name;
  }
}

TEST_F(ExportedLibrary, ExportsTheTranslationTemplatesOfBothWidths) {
  for (const char* name : {"_Z28mps_new_M_front_end_contextsIcEP23_M_front_end_contexts_TIT_EP15_memory_contextP16_"
                           "warning_context",
                           "_Z28mps_new_M_front_end_contextsIDsEP23_M_front_end_contexts_TIT_EP15_memory_contextP16_"
                           "warning_context"}) {
    EXPECT_NE(dlsym(handle, name), nullptr) << name;
  }
  // The dispatcher is the translation's own.
  EXPECT_EQ(dlsym(handle, "_Z12convert_nodeIcEP9term_nodeP10_M_to_IR_TIT_EP15_M_parse_tree_TIS3_E"), nullptr);
}

TEST_F(ExportedLibrary, HidesItsInternals) {
  // The grammar's symbol names, the token-name lookup and the tree dump are
  // the front end's own.
  for (const char* name : {"_ZN8m_tables12symbol_namesE", "_Z19mps_token_code_namei", "pt_dump_switch"}) {
    EXPECT_EQ(dlsym(handle, name), nullptr) << name;
  }
}

TEST(ExportedLibraryLinked, VersionIsItsOwn) { EXPECT_STRNE(mfe_version, ""); }

}  // namespace
