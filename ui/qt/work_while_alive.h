#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

namespace qinghe {

// Runs the long parts of a run (building the list, writing the file) on a worker thread while
// the window stays alive: it keeps painting, it is disabled so that input meanwhile is
// discarded rather than replayed afterwards, and after half a second a small progress window
// shows what is going on. A request to close the window (close box, Alt+F4, Esc, on either
// window) is noted and honoured when the work is done.
class WorkWhileAlive final : public QObject {
  Q_OBJECT

 public:
  // Called from the worker thread with bytes done of total; the bar follows it.
  using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
  using Work = std::function<void(const Progress& progress)>;

  explicit WorkWhileAlive(QWidget& window);
  ~WorkWhileAlive() override;
  WorkWhileAlive(const WorkWhileAlive&) = delete;
  WorkWhileAlive& operator=(const WorkWhileAlive&) = delete;

  // Returns when the work is done; what the work threw is thrown here, on the GUI thread.
  // A close requested meanwhile closes the window before this returns (not when the work
  // threw: the error decides then).
  void run(const QString& text, const Work& work);

  // True once a close requested during a run has closed the window.
  [[nodiscard]] bool closedAfterRun() const { return closedAfterRun_; }
  // The progress window of the run in progress once it shows, else nullptr.
  [[nodiscard]] QDialog* progressWindow() const;

  // How long the work may take before the progress window shows.
  static constexpr int kProgressDelayMs = 500;

 signals:
  void progressed(quint64 done, quint64 total);
  void finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showProgress(const QString& text);
  void showProgressValue(quint64 done, quint64 total);
  [[nodiscard]] bool belongsToRun(const QObject* object) const;

  QWidget& window_;
  bool running_ = false;
  bool closeRequested_ = false;
  bool closedAfterRun_ = false;
  QPointer<QDialog> progress_;
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
};

}  // namespace qinghe
