// Every allocation point of the converters, the catalogue and the text
// adapters fails cleanly: std::bad_alloc (or the host's nomem) and no block
// left behind.
#include <gtest/gtest.h>

#include <thread>

#include "diagnostics/message_ids.h"
#include <array/mx_array.h>
#include <fl/i18n.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/text/location_text.h"
#include "frontend/text/text_utils.h"
#include "tests/frontend/text/failing_new.h"

namespace lt = ORVANT::legacy_two_part;
using failing_new::walk_allocations;

namespace {

const std::u16string kWide = u"gr\u00fc\u00dfe aus K\u00f6ln, a text too long to be stored inline";
const std::string kNarrow = "gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln, a text too long to be stored inline";

TEST(AllocationFailure, Converters) {
  EXPECT_GT(walk_allocations([] { fl::i18n::codecvt_ustring_to_string cvt("UTF-8", true); }), 0);
  fl::i18n::codecvt_ustring_to_string to_narrow("UTF-8", true);
  fl::i18n::codecvt_string_to_ustring to_wide("UTF-8", true);
  EXPECT_GT(walk_allocations([&] { EXPECT_EQ(to_narrow(kWide), kNarrow); }), 0);
  EXPECT_GT(walk_allocations([&] { EXPECT_EQ(to_wide(kNarrow), kWide); }), 0);
  // The process-wide helpers; warm their per-thread state first, so that
  // only the conversion's own allocations are walked.
  (void)fl::i18n::to_string(kWide);
  (void)fl::i18n::to_ustring(kNarrow);
  EXPECT_GT(walk_allocations([] { EXPECT_EQ(fl::i18n::to_string(kWide), kNarrow); }), 0);
  EXPECT_GT(walk_allocations([] { EXPECT_EQ(fl::i18n::to_ustring(kNarrow), kWide); }), 0);
  // A failed conversion leaves the converter usable.
  EXPECT_EQ(to_narrow(kWide), kNarrow);
}

TEST(AllocationFailure, Catalogue) {
  lt::namelengthmaxexceeded id(std::string("File: f.m Line: 1 Column: 2\n"), std::u16string(kWide), 63,
                               std::string("short"));
  std::u16string expected;
  EXPECT_GT(walk_allocations([&] {
              expected = fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global());
            }),
            0);
  EXPECT_NE(expected.find(kWide), std::u16string::npos);
  const std::string args[] = {"one", kNarrow};
  EXPECT_GT(walk_allocations([&] { EXPECT_EQ(fl::i18n::fill_template("%2%/%1% 100%%", args, 2),
                                             kNarrow + "/one 100%"); }),
            0);
  EXPECT_GT(walk_allocations([&] { lt::namelengthmaxexceeded copy(id); }), 0);
}

TEST(AllocationFailure, TextAdapters) {
  fl::i18n::codecvt_ustring_to_string utf8("UTF-8", true);
  EXPECT_GT(walk_allocations([&] { EXPECT_EQ(m_parser::to_cstring<char16_t>(kWide.c_str(), utf8).get(), kNarrow); }),
            0);
  const char16_t* texts[] = {kWide.c_str(), u"b", kWide.c_str()};
  EXPECT_GT(walk_allocations([&] {
              m_parser::c_str_array<char16_t> a(texts, 3, utf8);
              EXPECT_EQ(std::string(a.data()[2]), kNarrow);
            }),
            0);
  (void)m_parser::strncmp("x", u"x", 1);
  EXPECT_GT(walk_allocations([] { EXPECT_EQ(m_parser::strncmp(kNarrow.c_str(), kWide.c_str(), 60), 0); }), 0);
  const std::string location =
      lex_file_line_column_specifier_fcn<char16_t>(nullptr, nullptr, true, kWide.c_str(), nullptr, 7);
  EXPECT_NE(location.find("Line: 7"), std::string::npos);
  EXPECT_GT(walk_allocations([&] {
              EXPECT_EQ(lex_file_line_column_specifier_fcn<char16_t>(nullptr, nullptr, true, kWide.c_str(), nullptr, 7),
                        location);
            }),
            0);
}

TEST(AllocationFailure, ThreadLocalConverterCreation) {
  // Each attempt runs on a fresh thread, so that the thread's cache and its
  // converter are created under the failure; after a failure the same thread
  // gets a working converter.
  // The process-wide slot of the converters is made once, on first use.
  (void)m_parser::get_thread_local_cvt<fl::i18n::codecvt_ustring_to_string>("UTF-8");
  long before = failing_new::live_blocks();
  for (int n = 1; n <= 50; ++n) {
    bool failed = false, recovered = false;
    std::thread([&] {
      failing_new::fail_nth(n);
      try {
        m_parser::get_thread_local_cvt<fl::i18n::codecvt_ustring_to_string>("UTF-8");
      } catch (const std::bad_alloc&) {
        failed = true;
      }
      failing_new::disarm();
      recovered = m_parser::get_thread_local_cvt<fl::i18n::codecvt_ustring_to_string>("UTF-8")(u"\u00e9") ==
                  "\xc3\xa9";
    }).join();
    EXPECT_TRUE(recovered) << n;
    if (!failed) break;
  }
  EXPECT_EQ(failing_new::live_blocks(), before);
}

TEST(AllocationFailure, CachedStringsAndStringArrays) {
  int i = 0;
  EXPECT_GT(walk_allocations([&] {
              // A new string on every attempt, so that each one inserts.
              m_parser::get_cached_str(kWide + char16_t(u'A' + i++));
            }),
            0);
  EXPECT_EQ(m_parser::get_cached_str(kWide + u'A'), m_parser::get_cached_str(kWide + u'A'));
  // The array library turns exhausted memory into its nomem error.
  namespace api = matrix::detail::noninlined::mx_array_api;
  mxDestroyArray(api::mxCreateStringFromNChars_UTF8("x", 1));
  for (int round = 0; round < 2; ++round) {  // the first round fills the host's records
    long before = failing_new::live_blocks();
    failing_new::fail_nth(1);
    EXPECT_THROW(api::mxCreateStringFromNChars_UTF8(kNarrow.data(), kNarrow.size()), fl::except::IMsgIDException);
    failing_new::disarm();
    if (round == 1) {
      EXPECT_EQ(failing_new::live_blocks(), before);
    }
  }
}

TEST(AllocationFailure, WhatNeverThrowsEvenWithNoMemoryLeft) {
  try {
    mxErrMsgId(lt::m_parenthesis_depth(std::string(kNarrow)));
  } catch (const fl::except::IMsgIDException& e) {
    failing_new::fail_nth(1, true);  // every allocation from now on fails
    const char* text = e.what();
    failing_new::disarm();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "error (message text unavailable)");
    EXPECT_NE(std::string(e.what()).find("Nesting of {, [, and ("), std::string::npos);
  }
}

}  // namespace
