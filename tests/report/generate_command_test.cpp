/*
 * Tests GenerateCommand by driving it through a RecordingWindow that answers each port query with
 * fixed values and logs every call as a string, so a test can check the exact order of status,
 * pause, the four choice reads, build, save and final status. A ScriptedRandomSource supplies
 * draws and records the bound of each one. A FixedClock supplies the start and end times, which
 * the report header is checked against. The other tests cover lenient reading of the length and
 * count texts, the plain form, a second run nested in the pause, closing the window at each stage,
 * and running out of memory.
 */
#include "report/generate_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "generation/out_of_memory.h"
#include "generation/password_list_builder.h"
#include "generation/password_texts.h"
#include "report/report_builder.h"
#include "report/report_texts.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/scripted_random_source.h"

namespace qinghe {
namespace {

using testing::at;
using ::testing::ElementsAre;

// A stand-alone window: fixed choices, every call recorded in order.
class RecordingWindow final : public GenerateWindowPort {
 public:
  std::string lengthItem = "30";
  std::string kindItem = std::string(password_texts::gbk::kKindDigitsLetters);
  std::string count = "1000";
  bool numbered = true;
  // Runs inside pauseWithEvents before the closed state is updated, so a test can start a whole
  // second command there, as an event handled during the pause.
  std::function<void()> duringPause;
  // Copied into closed_ after the pause, as closedDuringBuild is after the build, so isClosed
  // turns true only from that step on.
  bool closedDuringPause = false;
  bool closedDuringBuild = false;

  std::vector<std::string> calls;
  std::vector<std::string> reports;

  void setStatusText(const GbkText& text) override {
    calls.push_back("status " + std::string(text.bytes()));
  }
  void pauseWithEvents(std::int32_t milliseconds) override {
    calls.push_back("pause " + std::to_string(milliseconds));
    if (duringPause) {
      duringPause();
    }
    // Applied after duringPause returns, so anything run during the pause still sees this window
    // open.
    closed_ = closedDuringPause;
  }
  GbkText lengthItemText() override { return record("length", lengthItem); }
  GbkText kindItemText() override { return record("kind", kindItem); }
  GbkText countText() override { return record("count", count); }
  bool isNumberedChecked() override {
    calls.emplace_back("numbered");
    return numbered;
  }
  void runWhileAlive(const std::function<void()>& work) override {
    calls.emplace_back("build");
    work();
    // The work runs to completion first and only then does the window count as closed, like a
    // close that arrives while the list is built.
    closed_ = closedDuringBuild;
  }
  void saveAndOpenReport(std::string_view report) override {
    calls.emplace_back("save");
    reports.emplace_back(report);
  }
  bool isClosed() override { return closed_; }

 private:
  GbkText record(const char* what, const std::string& value) {
    calls.emplace_back(what);
    return GbkText(value);
  }
  bool closed_ = false;
};

namespace status = report_texts::gbk;

std::string statusCall(std::string_view text) {
  return "status " + std::string(text);
}

struct CommandFixture : ::testing::Test {
  // Each draw is taken modulo the bound and the script repeats past its end; with bound 62 the
  // plain-form test shows 0 to 9 giving the digits, 10 giving A and 61 giving z.
  testing::ScriptedRandomSource source{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 61}};
  // Two instants one second apart; the header built below shows the first read is the start and
  // the second the end.
  testing::FixedClock clock{{at(2010, 7, 28, 5, 29, 26), at(2010, 7, 28, 5, 29, 27)}};
  RecordingWindow window;
  void run() { GenerateCommand(source, clock).run(window); }
};

TEST_F(CommandFixture, ADefaultRunSavesANumberedReportOfTheWindowsChoices) {
  run();
  // The choices are read only after the pause, and the third status is set only after saving.
  EXPECT_THAT(window.calls,
              ElementsAre(statusCall(status::kStatusGenerating), "pause 10", "length", "kind",
                          "count", "numbered", "build", statusCall(status::kStatusGenerated),
                          "save", statusCall(status::kStatusAgain)));
  ASSERT_EQ(window.reports.size(), 1U);
  const std::string header =
      ReportBuilder().buildHeader(at(2010, 7, 28, 5, 29, 26), at(2010, 7, 28, 5, 29, 27), 1000);
  const std::string& report = window.reports[0];
  ASSERT_TRUE(report.starts_with(header));
  // 1000 lines of 30 characters of digits and letters.
  EXPECT_EQ(report.size() - header.size(),
            PasswordListBuilder::listSize(30, 1000, true, TextEncoding::gbk));
  // One draw per character, each with bound 62 for digits and letters: 30 × 1000 = 30000 draws.
  EXPECT_EQ(source.bounds(), std::vector<std::uint32_t>(std::size_t{30} * 1000, 62U));
  // The clock is read exactly twice: once at the start and once at the end.
  EXPECT_EQ(clock.readCount(), 2U);
}

TEST_F(CommandFixture, ReadsTheCountAndLengthTextsLeniently) {
  struct Case {
    std::string length;
    std::string count;
    std::string shownCount;
    std::size_t lines;
  };
  // Count texts are read as numbers and then truncated: "12-3" and "12.9" give 12, "-5" is shown
  // as -5 but yields no lines, and text with no leading number gives 0.
  const std::vector<Case> cases = {
      {"30", "", "0", 0},
      {"30", "-", "0", 0},
      {"30", "-5", "-5", 0},
      {"30", "0012", "12", 12},
      {"30", "12-3", "12", 12},
      {"30", "--5", "0", 0},
      {"30", "abc", "0", 0},
      {"30", "12.9", "12", 12},
      {"30", "\xA3\xB1\xA3\xB0", "10", 10},  // full-width "１０"
      {"", "3", "3", 3},                     // the empty length item: empty passwords
  };
  for (const auto& c : cases) {
    RecordingWindow caseWindow;
    caseWindow.lengthItem = c.length;
    caseWindow.count = c.count;
    // An empty script makes every draw 0, which is enough here since only the count text and the
    // line count are checked.
    testing::ScriptedRandomSource caseSource;
    testing::FixedClock caseClock{{at(2010, 7, 28, 5, 0, 0)}};
    GenerateCommand(caseSource, caseClock).run(caseWindow);
    ASSERT_EQ(caseWindow.reports.size(), 1U);
    const std::string& report = caseWindow.reports[0];
    const std::string count = "\xB9\xB2\xC9\xFA\xB3\xC9" + c.shownCount + "\xB8\xF6";  // 共生成N个
    EXPECT_NE(report.find(count), std::string::npos) << c.count;
    // Every line ends in a newline, so with count 12 the report has 19 newlines and 19 − 7 = 12.
    const std::size_t lineCount =
        static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n')) -
        7;  // the header has seven
    EXPECT_EQ(lineCount, c.lines) << c.count;
    if (c.length.empty()) {
      // With a zero length, the numbered line for Id1 must still be written even though its
      // password is empty.
      EXPECT_NE(report.find("Id1          \xA1\xF1\xA1\xF1\r\n"), std::string::npos);
    }
  }
}

TEST_F(CommandFixture, PlainFormHasNoHeader) {
  window.numbered = false;
  window.count = "3";
  window.lengthItem = "5";
  run();
  ASSERT_EQ(window.reports.size(), 1U);
  // Length 5, three lines, no header: draws 0 to 9 fill the first two lines, then 10 and 61 and
  // the repeated 0, 1, 2 fill the third.
  EXPECT_EQ(window.reports[0], "01234\r\n56789\r\nAz012\r\n");
  EXPECT_EQ(window.calls.back(), statusCall(status::kStatusAgain));
}

TEST_F(CommandFixture, AQueuedSecondPressRunsWholeInsideThePause) {
  RecordingWindow inner;
  inner.count = "2";
  inner.numbered = false;
  inner.lengthItem = "5";
  window.count = "1";
  // The nested command shares the fixture's source and clock and finishes inside the pause, before
  // the outer run reads its own choices.
  window.duringPause = [&] { GenerateCommand(source, clock).run(inner); };
  run();
  ASSERT_EQ(inner.reports.size(), 1U);
  // Two plain lines of five characters plus CRLF: 2 × 7 = 14 bytes.
  EXPECT_EQ(inner.reports[0].size(), 14U);  // its own two plain lines
  EXPECT_EQ(inner.calls.back(), statusCall(status::kStatusAgain));
  ASSERT_EQ(window.reports.size(), 1U);
  // The outer count is 1, so exactly one numbered line appears; the inner run's count of 2 did not
  // carry over.
  EXPECT_NE(window.reports[0].find("Id1 "), std::string::npos);
  EXPECT_EQ(window.reports[0].find("Id2 "), std::string::npos);
}

TEST_F(CommandFixture, AWindowClosedDuringThePauseIsNotTouchedAgain) {
  window.closedDuringPause = true;
  run();
  // Once the pause leaves the window closed, no choice is read and no further status is set.
  EXPECT_THAT(window.calls, ElementsAre(statusCall(status::kStatusGenerating), "pause 10"));
  // No draw was made at all.
  EXPECT_TRUE(source.bounds().empty());
}

TEST_F(CommandFixture, AWindowClosedWhileTheListIsBuiltOffersNoDialog) {
  window.closedDuringBuild = true;
  run();
  // Nothing follows the build: no status, no save.
  EXPECT_EQ(window.calls.back(), "build");
  EXPECT_TRUE(window.reports.empty());
}

TEST_F(CommandFixture, RunningOutOfMemoryStopsTheRunBeforeSaving) {
  // Both at the 32-bit maximum, so the list cannot be allocated and OutOfMemory escapes the run.
  window.lengthItem = "2147483647";
  window.count = "2147483647";
  EXPECT_THROW(run(), OutOfMemory);
  // The exception leaves before saveAndOpenReport is reached.
  EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "save"), 0);
}

}  // namespace
}  // namespace qinghe
