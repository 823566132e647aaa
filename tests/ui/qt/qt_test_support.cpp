#include "qt_test_support.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <memory>

#include "report/text_values.h"

namespace qinghe::test {

std::string readFileBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty.
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QByteArray bytes = file.readAll();
  // Built from pointer and size so bytes after a NUL survive.
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

void writeFileBytes(const QString& path, std::string_view bytes) {
  QFile file(path);
  // Truncate so no bytes of a longer earlier file remain.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw std::runtime_error("cannot write the fixture file " + path.toStdString());
  }
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

DateTime FixedClock::now() {
  // Every call gives the same moment, so proposed names and report times are fixed.
  return dateTimeFromFields({2010, 7, 28, 5, 29, 26});
}

SaveChoice ScriptedChooser::chooseSaveFile(QWidget* /*parent*/, const QString& folder,
                                           const QString& proposedName, TextEncoding preselected) {
  // Every call is recorded first, even when no answers remain.
  calls.push_back({folder, proposedName, preselected});
  // whileOpen runs where a dialog would be shown, letting a test look at the window at that
  // moment.
  if (whileOpen) {
    whileOpen();
  }
  if (answers.empty()) {
    return {};
  }
  // The encoding is the preselected one unless a scripted encoding is queued; answers and
  // encodings are each used once, in order.
  SaveChoice answer{answers.front(), preselected};
  answers.pop_front();
  if (!encodings.empty()) {
    answer.encoding = encodings.front();
    encodings.pop_front();
  }
  return answer;
}

OpenedUrls::OpenedUrls() {
  // Qt calls the handler by the method name open; redirecting file URLs keeps the tests from
  // opening anything on the desktop.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

OpenedUrls::~OpenedUrls() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

QStringList OpenedUrls::localFiles() const {
  QStringList files;
  for (const QUrl& url : urls_) {
    files << url.toLocalFile();
  }
  return files;
}

void OpenedUrls::open(const QUrl& url) {
  urls_.push_back(url);
}

namespace {

class QueuedAction final : public QEvent {
 public:
  explicit QueuedAction(std::function<void()> action)
      : QEvent(type()), action_(std::move(action)) {}
  static QEvent::Type type() {
    // A function-local static, so the event type is registered once, on first use, and reused by
    // every action.
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
  }
  void run() const { action_(); }

 private:
  std::function<void()> action_;
};

class QueuedActionRunner final : public QObject {
 protected:
  // Runs the action and consumes its event; other events go to QObject.
  bool event(QEvent* event) override {
    if (event->type() == QueuedAction::type()) {
      static_cast<QueuedAction*>(event)->run();
      return true;
    }
    return QObject::event(event);
  }
};

// A fresh timer for every poll: Qt does not fire a timer again while its own handler runs,
// and a modal window opened by an answer runs its loop inside that handler.
void pollLater(QObject& context, std::function<void()> poll) {
  // Parented to context, so a pending timer dies with it.
  auto* timer = new QTimer(&context);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, &context, [timer, poll = std::move(poll)] {
    // deleteLater, not delete, because the timer is still emitting timeout.
    timer->deleteLater();
    poll();
  });
  timer->start(5);
}

// used counts answers handed out; answered holds QPointers, which turn null when a modal is
// destroyed, so a gone modal never matches a live one.
struct ModalAnswerer {
  std::vector<ModalAnswer> answers;
  std::size_t used = 0;
  std::vector<QPointer<QWidget>> answered;
  QObject context;

  bool wasAnswered(const QWidget* widget) const {
    for (const QPointer<QWidget>& seen : answered) {
      if (seen == widget) {
        return true;
      }
    }
    return false;
  }

  void poll() {
    // The next poll is due before the answer runs, so that a window opened by the answer
    // (a question asked by a dialog) is answered from within its own loop.
    pollLater(context, [this] { poll(); });
    QWidget* modal = QApplication::activeModalWidget();
    // A modal already answered or not yet visible is left to later polls, so one modal never takes
    // two answers.
    if (modal == nullptr || wasAnswered(modal) || !modal->isVisible()) {
      return;
    }
    answered.emplace_back(modal);
    // With the script used up, further modals fail the test and are dismissed so the action can
    // finish.
    if (used == answers.size()) {
      ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
      return;
    }
    // used rises before the answer runs, so a poll nested inside it takes the next answer.
    answers[used++](modal);
  }
};

}  // namespace

int answerModals(std::vector<ModalAnswer> answers, const std::function<void()>& action) {
  // When the answerer goes at return, its context deletes any pending timer, ending the polling.
  auto answerer = std::make_unique<ModalAnswerer>();
  answerer->answers = std::move(answers);
  // Queued before the action, the first poll fires in the first event loop the action enters.
  pollLater(answerer->context, [raw = answerer.get()] { raw->poll(); });
  action();
  return static_cast<int>(answerer->used);
}

ModalAnswer noteMessageText(QString& text, const QString& shotName) {
  // text is captured by reference and must outlive the answer; shotName is copied.
  return [&text, shotName](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr) {
      ADD_FAILURE() << "expected a message box, got " << widget->metaObject()->className();
      widget->close();
      return;
    }
    text = box->text();
    if (!shotName.isEmpty()) {
      EXPECT_TRUE(box->grab().save(artifactPath(shotName)));
    }
    box->accept();
  };
}

void runFromTheQueue(std::function<void()> action) {
  // One runner for the process: posted actions run in posting order as a loop delivers them.
  static QueuedActionRunner runner;
  QCoreApplication::postEvent(&runner, new QueuedAction(std::move(action)));
}

namespace {

void restoreVariable(const char* name, const QByteArray& saved) {
  // A null saved value means the variable was unset, so restoring unsets it; an empty non-null
  // value is put back as empty.
  if (saved.isNull()) {
    qunsetenv(name);
  } else {
    qputenv(name, saved);
  }
}

}  // namespace

TemporaryHome::TemporaryHome(bool withDocuments)
    : savedHome_(qgetenv("HOME")), savedConfig_(qgetenv("XDG_CONFIG_HOME")) {
  qputenv("HOME", QFile::encodeName(home_.path()));
  // No user-dirs.dirs there: the documents folder is ~/Documents.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral(".config"))));
  if (withDocuments) {
    // Created only on request, so a test can run with no documents folder.
    QDir(home_.path()).mkdir(QStringLiteral("Documents"));
  }
}

TemporaryHome::~TemporaryHome() {
  restoreVariable("HOME", savedHome_);
  restoreVariable("XDG_CONFIG_HOME", savedConfig_);
}

QString TemporaryHome::path() const {
  return home_.path();
}

QString TemporaryHome::documents() const {
  return home_.filePath(QStringLiteral("Documents"));
}

// The old value is saved first; a null value then unsets the variable for the object's life.
ScopedVariable::ScopedVariable(const char* name, const QByteArray& value)
    : name_(name), saved_(qgetenv(name)) {
  restoreVariable(name, value);
}

ScopedVariable::~ScopedVariable() {
  restoreVariable(name_, saved_);
}

QString artifactPath(const QString& name) {
  // QH_ARTIFACT_DIR if set, else the current directory, created when missing.
  const QString folder = qEnvironmentVariable("QH_ARTIFACT_DIR", QDir::currentPath());
  QDir().mkpath(folder);
  return QDir(folder).filePath(name);
}

}  // namespace qinghe::test
