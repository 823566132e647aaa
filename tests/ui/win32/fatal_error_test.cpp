/*
 * Checks that fatalErrorMessage gives each kind of fatal exception the wide text the message box
 * shows. The sized and unsized out-of-memory messages and the random-source message come from the
 * shared GBK texts, while a runtime_error's own text passes through unchanged.
 */
#include "ui/win32/fatal_error.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "generation/out_of_memory.h"
#include "generation/random_source.h"
#include "report/fatal_messages.h"
#include "ui/win32/wide_text.h"

namespace qinghe::win32 {
namespace {

// Each way a run can fail for good has its own words in the fatal message box.
TEST(FatalErrorMessage, NamesWhatEndedTheProgram) {
  struct Case {
    std::exception_ptr error;
    std::wstring message;
  };
  // OutOfMemory carries its byte count into the message; bare bad_alloc has none, so it expects
  // the unsized text.
  const Case cases[] = {
      {std::make_exception_ptr(OutOfMemory(123456789)),
       wideFromGbk(outOfMemoryMessage(123456789, TextEncoding::gbk))},
      {std::make_exception_ptr(std::bad_alloc()),
       wideFromGbk(outOfMemoryMessage(TextEncoding::gbk))},
      {std::make_exception_ptr(RandomSourceFailure()),
       wideFromGbk(randomSourceFailedMessage(TextEncoding::gbk))},
      {std::make_exception_ptr(std::runtime_error("thread")), L"thread"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fatalErrorMessage(c.error), c.message);
  }
  // The number itself must appear, since both sides of the table entry come from the same message
  // function.
  EXPECT_NE(fatalErrorMessage(std::make_exception_ptr(OutOfMemory(123456789))).find(L"123456789"),
            std::wstring::npos);
  // Guards against mapping two distinct failures to one text.
  EXPECT_NE(fatalErrorMessage(std::make_exception_ptr(RandomSourceFailure())),
            fatalErrorMessage(std::make_exception_ptr(std::bad_alloc())));
}

}  // namespace
}  // namespace qinghe::win32
