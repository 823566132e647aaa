// The long parts of a run on a worker thread: the window stays alive, drops input, reports
// errors on its own thread and closes when asked, at the next safe point.
#include <sys/stat.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <chrono>
#include <future>
#include <thread>

#include "generation/out_of_memory.h"
#include "main_window_fixture.h"
#include "tests/support/no_spare_threads.h"
#include "ui/qt/work_while_alive.h"

namespace qinghe::test {
namespace {

// Runs action on the GUI thread from the worker and waits until it has run there; a GUI
// thread that is not handling events fails the test instead of hanging it.
void onGuiThread(const std::function<void()>& action) {
  if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
    ADD_FAILURE() << "the work runs on the GUI thread";
    action();
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ran = done->get_future();
  // Queued to the application object, which lives on the GUI thread.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [action, done] {
        action();
        done->set_value();
      },
      Qt::QueuedConnection);
  if (ran.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the GUI thread handled no events during the work";
    ran.wait();
  }
}

void postClick(QWidget* target, QPoint at) {
  const QPointF global = target->mapToGlobal(QPointF(at));
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), global,
                                                      Qt::LeftButton, Qt::LeftButton, {}));
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at),
                                                      global, Qt::LeftButton, Qt::NoButton, {}));
}

void postKey(QWidget* target, Qt::Key key, const QString& text = {}) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// A random source that runs a hook (on the worker thread) at its first draw, then draws zeros.
class HookedSource final : public RandomSource {
 public:
  std::function<void()> atFirstDraw;
  void drawBelow(std::uint32_t /*bound*/, std::span<std::uint32_t> out) override {
    if (atFirstDraw) {
      std::exchange(atFirstDraw, nullptr)();
    }
    std::fill(out.begin(), out.end(), 0U);
  }
};

class WorkWhileAliveTest : public MainWindowTest {
 protected:
  void generate() { widget<QPushButton>(ControlId::按钮1)->click(); }
  QLineEdit* countBox() { return widget<QLineEdit>(ControlId::编辑框1); }
};

TEST_F(WorkWhileAliveTest, InputDuringTheWorkIsDroppedWhileTheWindowKeepsHandlingEvents) {
  auto* button = window->control(ControlId::按钮1);
  focus(ControlId::编辑框1);
  bool disabledMeanwhile = false;
  std::thread::id workThread;
  window->runWhileAlive([&] {
    workThread = std::this_thread::get_id();
    postClick(button, button->rect().center());
    postKey(countBox(), Qt::Key_5, QStringLiteral("5"));
    // A double-click on the free area would open a folder.
    postClick(window.get(), {243, 100});
    QCoreApplication::postEvent(
        window.get(), new QMouseEvent(QEvent::MouseButtonDblClick, QPointF(243, 100),
                                      window->mapToGlobal(QPointF(243, 100)), Qt::LeftButton,
                                      Qt::LeftButton, {}));
    onGuiThread([&] { disabledMeanwhile = !window->isEnabled(); });
  });
  // Whatever is still queued is handled now, with the window taking input again.
  QCoreApplication::processEvents();
  EXPECT_NE(workThread, std::this_thread::get_id());
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_TRUE(chooser.calls.empty()) << "a click made during the work started a run";
  EXPECT_EQ(countBox()->text(), QStringLiteral("1000"));
  EXPECT_TRUE(opened.localFiles().isEmpty());
  EXPECT_TRUE(window->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), countBox()) << "the focus did not come back";
  // The window takes input again.
  QTest::keyClick(countBox(), Qt::Key_End);
  QTest::keyClick(countBox(), Qt::Key_7);
  EXPECT_EQ(countBox()->text(), QStringLiteral("10007"));
}

TEST_F(WorkWhileAliveTest, WhatTheWorkThrowsArrivesOnTheGuiThread) {
  std::thread::id workThread;
  std::thread::id caughtOn;
  std::uint64_t bytes = 0;
  try {
    window->runWhileAlive([&workThread] {
      workThread = std::this_thread::get_id();
      throw OutOfMemory(4242);
    });
  } catch (const OutOfMemory& error) {
    caughtOn = std::this_thread::get_id();
    bytes = error.bytes();
  }
  EXPECT_NE(workThread, std::this_thread::get_id());
  EXPECT_EQ(caughtOn, std::this_thread::get_id());
  EXPECT_EQ(bytes, 4242U);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_FALSE(window->isClosed());
}

// Where the system has no thread to spare, the work still runs, here, and the window comes back.
TEST_F(WorkWhileAliveTest, WithoutASpareThreadTheWorkRunsOnTheGuiThread) {
  std::thread::id workThread;
  bool failed = false;
  {
    [[maybe_unused]] const testing::NoSpareThreads noThreads;
    try {
      window->runWhileAlive([&workThread] { workThread = std::this_thread::get_id(); });
    } catch (const std::exception&) {
      failed = true;
    }
  }
  EXPECT_FALSE(failed);
  EXPECT_EQ(workThread, std::this_thread::get_id());
  EXPECT_TRUE(window->isEnabled());
  QTest::keyClick(countBox(), Qt::Key_End);
  QTest::keyClick(countBox(), Qt::Key_7);
  EXPECT_EQ(countBox()->text(), QStringLiteral("10007"));
}

TEST_F(WorkWhileAliveTest, AProgressWindowShowsOnlyWhenTheWorkTakesAWhile) {
  bool shownAtOnce = true;
  QString shownText;
  window->runWhileAlive([&] {
    onGuiThread([&] {
      shownAtOnce =
          window->findChild<QDialog*>() != nullptr && window->findChild<QDialog*>()->isVisible();
    });
    // Waits for the window, however long a slow machine takes to show it.
    for (bool shown = false; !shown;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      onGuiThread([&] {
        auto* progress = window->findChild<QDialog*>(QStringLiteral("progressWindow"));
        shown = progress != nullptr && progress->isVisible();
        if (shown) {
          shownText = progress->findChild<QLabel*>()->text();
          EXPECT_TRUE(progress->grab().save(artifactPath(QStringLiteral("progress-window.png"))));
          QPixmap both = window->grab();
          EXPECT_TRUE(both.save(artifactPath(QStringLiteral("main-window-during-run.png"))));
        }
      });
    }
  });
  EXPECT_FALSE(shownAtOnce);
  EXPECT_EQ(shownText, QStringLiteral("密码生成中……"));
  auto* progress = window->findChild<QDialog*>(QStringLiteral("progressWindow"));
  ASSERT_NE(progress, nullptr);
  EXPECT_FALSE(progress->isVisible()) << "the progress window stays after the work";
}

// How a user asks to close the window: all of them wait for the work.
struct CloseCase {
  const char* how;
  std::function<void(MainWindow&)> request;
};

std::vector<CloseCase> closeRequests() {
  return {
      // What the window system hands the window for a click on its close box or Alt+F4.
      {"close box",
       [](MainWindow& w) {
         QCloseEvent close;
         QApplication::sendEvent(w.windowHandle(), &close);
       }},
      {"Esc",
       [](MainWindow& w) {
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(w.control(ControlId::编辑框1), &press);
       }},
      {"close()", [](MainWindow& w) { w.close(); }},
  };
}

TEST_F(WorkWhileAliveTest, ACloseRequestDuringTheBuildEndsTheRunBeforeTheDialog) {
  for (const CloseCase& c : closeRequests()) {
    HookedSource hooked;
    window = makeWindow(hooked);
    chooser.calls.clear();
    chooser.answers = {saveFolder.filePath(QStringLiteral("never.txt"))};
    bool visibleAfterRequest = false;
    hooked.atFirstDraw = [&] {
      onGuiThread([&] {
        c.request(*window);
        visibleAfterRequest = window->isVisible();
        // Input after the request is dropped as before.
        postClick(window->control(ControlId::按钮1),
                  window->control(ControlId::按钮1)->rect().center());
      });
    };
    generate();
    EXPECT_TRUE(visibleAfterRequest) << c.how << ": closed before the work was done";
    EXPECT_TRUE(window->isClosed()) << c.how;
    EXPECT_FALSE(window->isVisible()) << c.how;
    EXPECT_TRUE(chooser.calls.empty()) << c.how;
    EXPECT_EQ(status(), QStringLiteral("密码生成中……")) << c.how;
    EXPECT_TRUE(endCodes.empty()) << c.how;
    QCoreApplication::processEvents();
    EXPECT_TRUE(chooser.calls.empty()) << c.how << ": the dropped click ran later";
  }
  EXPECT_TRUE(QDir(saveFolder.path()).isEmpty());
}

TEST_F(WorkWhileAliveTest, ACloseRequestDuringTheWriteLetsItCompleteThenOpensNothing) {
  // A named pipe holds the writer until the test reads it, wherever the request falls.
  const QString pipe = saveFolder.filePath(QStringLiteral("pipe.txt"));
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  widget<QLineEdit>(ControlId::编辑框1)->setText(QStringLiteral("50000"));
  chooser.answers = {pipe};
  std::string written;
  std::thread reader;
  chooser.whileOpen = [&] {
    runFromTheQueue([&] {
      window->close();
      reader = std::thread([&] { written = readFileBytes(pipe); });
    });
  };
  generate();
  reader.join();
  // The whole numbered report went through: header first, then every line.
  EXPECT_EQ(written.substr(0, 4), "\r\n\xC6\xF0");
  std::size_t lines = 0;
  for (std::size_t at = written.find("\nId"); at != std::string::npos;
       at = written.find("\nId", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 50000U);
  EXPECT_EQ(written.substr(written.size() - 4), "\xA1\xF1\r\n");
  EXPECT_TRUE(window->isClosed());
  EXPECT_TRUE(opened.localFiles().isEmpty());
  EXPECT_EQ(chooser.calls.size(), 1U);
  EXPECT_EQ(status(), QStringLiteral("密码已经生成"));
}

}  // namespace
}  // namespace qinghe::test
