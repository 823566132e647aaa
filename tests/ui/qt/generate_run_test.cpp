// Generation runs through the window: the status line, the pause, nesting, closing, memory.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "generation/out_of_memory.h"
#include "main_window_fixture.h"
#include "report/fatal_messages.h"
#include "ui/qt/gbk_conversion.h"

namespace qinghe::test {
namespace {

// A click that waits in the event queue, as a second press does while a run is busy.
void queueClick(QWidget* button) {
  // The press and release use the button's centre in its own coordinates and on screen.
  const QPointF centre = QRectF(button->rect()).center();
  const QPointF global = button->mapToGlobal(centre);
  // postEvent only queues the events, taking ownership of them; they are delivered when some event
  // loop next processes events, here the pause inside the first run.
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                      Qt::LeftButton, Qt::LeftButton, {}));
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                      Qt::LeftButton, Qt::NoButton, {}));
}

// click() delivers the press at once, so generate returns when the button's handler does.
class GenerateRunTest : public MainWindowTest {
 protected:
  void generate() { widget<QPushButton>(ControlId::按钮1)->click(); }
};

// The status is recorded from a queued action handled by the pause, while the chooser is open, and
// after the run, for a save and for a cancel.
TEST_F(GenerateRunTest, StatusShowsTheThreeTextsInOrderWhetherSavedOrCancelled) {
  const QString saved = saveFolder.filePath(QStringLiteral("saved.txt"));
  for (const bool save : {true, false}) {
    std::vector<QString> seen;
    // One scripted answer: the save path, or an empty string to cancel.
    chooser.answers = {save ? saved : QString()};
    chooser.whileOpen = [&] { seen.push_back(status()); };
    runFromTheQueue([&] { seen.push_back(status()); });  // handled by the pause
    generate();
    seen.push_back(status());
    EXPECT_EQ(seen,
              (std::vector<QString>{QStringLiteral("密码生成中……"), QStringLiteral("密码已经生成"),
                                    QStringLiteral("请再次生成密码")}))
        << (save ? "saved" : "cancelled");
  }
  // Across both passes only one file is opened on the desktop, the saved one; the cancelled run
  // opens nothing.
  EXPECT_EQ(opened.localFiles(), QStringList{saved});
}

TEST_F(GenerateRunTest, DefaultChoicesSaveANumberedReportOfAThousandPasswords) {
  const QString saved = saveFolder.filePath(QStringLiteral("key.txt"));
  chooser.answers = {saved};
  generate();
  // ASSERT stops the test before calls[0] is read if the chooser was not called exactly once.
  ASSERT_EQ(chooser.calls.size(), 1U);
  EXPECT_EQ(chooser.calls[0].folder, home.documents());
  // The name comes from FixedClock's moment.
  EXPECT_EQ(chooser.calls[0].proposedName, QStringLiteral("key2010年7月28日5时29分26秒"));

  const std::string bytes = readFileBytes(saved);
  ASSERT_FALSE(bytes.empty());
  // The report starts with CRLF and then GBK bytes; GBK because the fixture's C locale preselects
  // it and ScriptedChooser keeps the preselected encoding when no encodings are scripted.
  EXPECT_EQ(bytes.substr(0, 12), "\r\n\xC6\xF0\xCA\xBC\xCA\xB1\xBC\xE4\xA3\xBA");  // 起始时间：
  const QString report = fromGbk(bytes);
  // Each numbered line is Id, its number, ten spaces and a 30-character alphanumeric password
  // between ● marks; \r closes the match because lines end in CRLF and the pattern stops before
  // \n.
  const QRegularExpression line(QStringLiteral("^Id(\\d+) {10}●[0-9A-Za-z]{30}●\\r$"),
                                QRegularExpression::MultilineOption);
  int expected = 1;
  // expected rises with each match, so the numbers must run 1, 2, 3 without a gap; after the loop
  // it is one past the last, hence expected - 1 is the line count.
  for (auto match = line.globalMatch(report); match.hasNext(); ++expected) {
    ASSERT_EQ(match.next().captured(1).toInt(), expected);
  }
  EXPECT_EQ(expected - 1, 1000);
  EXPECT_TRUE(report.endsWith(QStringLiteral("●\r\n")));
}

// With the plain form, list index 96 and a count of 3, the file holds three bare CRLFs and nothing
// else.
TEST_F(GenerateRunTest, PlainFormWithEmptyLengthGivesEmptyLines) {
  QTest::mouseClick(widget<QWidget>(ControlId::单选框1), Qt::LeftButton);
  widget<QComboBox>(ControlId::组合框1)->setCurrentIndex(96);
  auto* count = widget<QLineEdit>(ControlId::编辑框1);
  count->setText(QStringLiteral("3"));
  const QString saved = saveFolder.filePath(QStringLiteral("plain.txt"));
  chooser.answers = {saved};
  generate();
  EXPECT_EQ(readFileBytes(saved), "\r\n\r\n\r\n");
}

// The queued click waits until the outer run's pause processes events; the whole inner run, its
// cancelled dialog included, then happens inside that pause.
TEST_F(GenerateRunTest, AQueuedSecondClickRunsAWholeNestedRunInsideThePause) {
  bool outerReturned = false;
  // Two empty answers, so both runs cancel.
  chooser.answers = {QString(), QString()};
  std::vector<bool> outerDoneAtDialog;
  chooser.whileOpen = [&] { outerDoneAtDialog.push_back(outerReturned); };
  queueClick(window->control(ControlId::按钮1));
  generate();
  // Set only after generate returns, so a false seen at a dialog means it opened during the outer
  // click.
  outerReturned = true;
  // Both dialogs were shown before the outer click returned, with no event handled by the
  // test in between: the queued click ran inside the outer run's pause.
  EXPECT_EQ(outerDoneAtDialog, (std::vector<bool>{false, false}));
  EXPECT_EQ(status(), QStringLiteral("请再次生成密码"));
}

// Notes requests to quit that reach the application.
class QuitSpy final : public QObject {
 public:
  // A filter on the application object sees the events sent to it, Quit among them.
  QuitSpy() { qApp->installEventFilter(this); }
  // Removing the filter in the destructor keeps a destroyed spy from being called later.
  ~QuitSpy() override { qApp->removeEventFilter(this); }
  QuitSpy(const QuitSpy&) = delete;
  QuitSpy& operator=(const QuitSpy&) = delete;
  int seen = 0;

 protected:
  // Quit events for qApp are counted and swallowed, so the test process keeps running; all other
  // events pass through untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::Quit) {
      ++seen;
      return true;
    }
    return false;
  }
};

// The close action and the Quit wait in the queue in that order; the pause handles the close,
// which ends the run before any dialog, and the Quit must still be pending afterwards.
TEST_F(GenerateRunTest, ClosingDuringThePauseStopsTheRunAndLeavesTheQuitForTheMainLoop) {
  QuitSpy quit;
  runFromTheQueue([&] { window->close(); });
  QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
  generate();
  EXPECT_TRUE(window->isClosed());
  EXPECT_TRUE(chooser.calls.empty());
  // The run stopped before replacing the status set at its start.
  EXPECT_EQ(status(), QStringLiteral("密码生成中……"));
  EXPECT_EQ(quit.seen, 0) << "the pause acted on the request to quit";
  // processEvents stands in for the main loop and delivers the held Quit to the spy.
  QCoreApplication::processEvents();
  EXPECT_GE(quit.seen, 1) << "the request to quit was lost";
}

// A random source that runs out of memory at its first draw.
class ExhaustedSource final : public RandomSource {
 public:
  // Every draw throws, so a run fails at its first draw with this byte count.
  void drawBelow(std::uint32_t /*bound*/, std::span<std::uint32_t> /*out*/) override {
    throw OutOfMemory(123456789);
  }
};

TEST_F(GenerateRunTest, OutOfMemoryShowsTheByteCountAndEndsWithMinusOne) {
  ExhaustedSource exhausted;
  // Assigning replaces the fixture's window with one over the failing source.
  window = makeWindow(exhausted);
  QString message;
  EXPECT_EQ(answerModals({noteMessageText(message)}, [&] { generate(); }), 1);
  // The expected text is the core's GBK message decoded, so window and core must agree exactly.
  EXPECT_EQ(message, fromGbk(outOfMemoryMessage(123456789, TextEncoding::gbk)));
  EXPECT_TRUE(message.contains(QStringLiteral("123456789")));
  // The failure reaches the end callback with -1, and no save dialog follows.
  EXPECT_EQ(endCodes, std::vector<int>{-1});
  EXPECT_TRUE(chooser.calls.empty());
}

// A random source whose system generator fails at its first draw.
class BrokenSource final : public RandomSource {
 public:
  // Every draw throws RandomSourceFailure, so a run fails at once.
  void drawBelow(std::uint32_t /*bound*/, std::span<std::uint32_t> /*out*/) override {
    throw RandomSourceFailure();
  }
};

TEST_F(GenerateRunTest, AFailingSecureGeneratorIsTheFatalMessageAndMinusOne) {
  BrokenSource broken;
  window = makeWindow(broken);
  QString message;
  EXPECT_EQ(answerModals({noteMessageText(message)}, [&] { generate(); }), 1);
  EXPECT_EQ(message, fromGbk(randomSourceFailedMessage(TextEncoding::gbk)));
  EXPECT_EQ(endCodes, std::vector<int>{-1});
  EXPECT_TRUE(chooser.calls.empty());
}

TEST_F(GenerateRunTest, EndButtonEndsWithZero) {
  QTest::mouseClick(widget<QWidget>(ControlId::按钮2), Qt::LeftButton);
  // The end button uses the same callback as the failures, with 0.
  EXPECT_EQ(endCodes, std::vector<int>{0});
}

}  // namespace
}  // namespace qinghe::test
