// Saving a report on Qt: the shared order over the Qt port, with a scripted dialog.
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <csignal>

#include "qt_test_support.h"
#include "ui/qt/qt_report_save_port.h"
#include "ui/qt/save_folder.h"
#include "ui/qt/work_while_alive.h"

namespace qinghe::test {
namespace {

// A report with the bytes that matter: CR LF, a double-byte mark, no terminator.
constexpr std::string_view kReport =
    "\r\nId1          \xA1\xF1"
    "abc\xA1\xF1\r\n";

class ReportSavePortTest : public ::testing::Test {
 protected:
  // Every save goes through the shared saveAndOpenReport with this fixture's clock and port, and
  // uses kReport unless a report is given.
  void save(std::string_view report = kReport) { saveAndOpenReport(report, clock, port); }
  [[nodiscard]] QString path(const QString& name) const { return folder.filePath(name); }
  [[nodiscard]] QStringList filesInFolder() const {
    // Hidden files are listed too, so a leftover temporary file with a dot name would show up.
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
  }

  QWidget parent;
  FixedClock clock;
  ScriptedChooser chooser;
  OpenedUrls opened;
  QTemporaryDir folder;
  TemporaryHome home{true};
  // A locale whose character set is not UTF-8: the report is saved as the core built it.
  ScopedVariable locale{"LC_ALL", "C"};
  // alive and port take parent and chooser by reference, so they must stay declared after them.
  WorkWhileAlive alive{parent};
  QtReportSavePort port{parent, chooser, alive};
};

// The file's mode bits, as the system keeps them.
unsigned modeOf(const QString& file) {
  // stat fills status only on success. On failure this returns 0, which matches none of the
  // expected modes.
  struct stat status {};
  if (stat(QFile::encodeName(file).constData(), &status) != 0) {
    return 0;
  }
  // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
  // bits, so a 0600 file gives 0600.
  return status.st_mode & 07777U;
}

TEST_F(ReportSavePortTest, ConfirmedFileHoldsExactlyTheReportOnlyForItsOwnerAndIsOpened) {
  chooser.answers = {path(QStringLiteral("密码.txt"))};
  save();
  ASSERT_EQ(chooser.calls.size(), 1U);
  // The proposed name comes from the fixed clock, so it is the same on every run.
  EXPECT_EQ(chooser.calls[0].proposedName, QStringLiteral("key2010年7月28日5时29分26秒"));
  EXPECT_EQ(readFileBytes(path(QStringLiteral("密码.txt"))), kReport);
  // 0600 means read and write for the owner only.
  EXPECT_EQ(modeOf(path(QStringLiteral("密码.txt"))), 0600U);
  EXPECT_EQ(opened.localFiles(), QStringList{path(QStringLiteral("密码.txt"))});
  // Only the report is in the folder, so anything written on the way there was renamed or removed.
  EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("密码.txt")});
}

TEST_F(ReportSavePortTest, EmptyReportGivesAnEmptyFile) {
  chooser.answers = {path(QStringLiteral("empty.txt"))};
  // An empty report still creates the file and opens it.
  save("");
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("empty.txt"))));
  EXPECT_EQ(QFile(path(QStringLiteral("empty.txt"))).size(), 0);
  EXPECT_EQ(opened.localFiles().size(), 1);
}

TEST_F(ReportSavePortTest, CancelWritesAndOpensNothing) {
  // The empty answer is a cancel, and after it the dialog is not asked again.
  chooser.answers = {QString()};
  save();
  EXPECT_EQ(chooser.calls.size(), 1U);
  EXPECT_TRUE(filesInFolder().isEmpty());
  EXPECT_TRUE(opened.localFiles().isEmpty());
}

TEST_F(ReportSavePortTest, ReplacedFileKeepsNoneOfItsOldContentOrPermissions) {
  const QString old = path(QStringLiteral("old.txt"));
  // 5000 bytes is longer than the report, so leftover tail bytes would show if the file were
  // overwritten in place.
  writeFileBytes(old, std::string(5000, 'x'));
  // Mode 0644 lets others read the file; the save must still end at 0600.
  ASSERT_EQ(chmod(QFile::encodeName(old).constData(), 0644), 0);
  chooser.answers = {old};
  save();
  EXPECT_EQ(readFileBytes(old), kReport);
  EXPECT_EQ(modeOf(old), 0600U);
}

// Makes writes beyond a few bytes fail as a full disk would, even for root.
class FileSizeLimit {
 public:
  // This saves the current limit, ignores SIGXFSZ so that an oversized write returns an error
  // instead of ending the process, and then lowers only the soft limit.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the handler, so the default handler is never back while the low
  // limit is still in force.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int);
};

TEST_F(ReportSavePortTest, PathUnderARegularFileIsReportedAndTheDialogComesBack) {
  // Root can write anywhere, but not below a file.
  writeFileBytes(path(QStringLiteral("file")), "not a folder");
  // The parent of this path is a regular file, so creating it fails even with root rights.
  const QString blocked = path(QStringLiteral("file/key.txt"));
  const QString elsewhere = path(QStringLiteral("elsewhere.txt"));
  // After the failure the dialog comes back and takes the second answer.
  chooser.answers = {blocked, elsewhere};
  QString message;
  EXPECT_EQ(answerModals({noteMessageText(message, QStringLiteral("save-failure-message.png"))},
                         [&] { save(); }),
            1);
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(blocked))) << message.toStdString();
  // The message gives a reason as well as the path.
  EXPECT_TRUE(message.contains(QStringLiteral("原因"))) << message.toStdString();
  EXPECT_EQ(chooser.calls.size(), 2U);
  EXPECT_EQ(readFileBytes(elsewhere), kReport);
  EXPECT_EQ(opened.localFiles(), QStringList{elsewhere});
}

TEST_F(ReportSavePortTest, WriteFailingPartWayLeavesTheOldFileIntactAndOpensNothing) {
  const std::string oldContent(100, 'o');
  const QString old = path(QStringLiteral("old.txt"));
  writeFileBytes(old, oldContent);
  // 64 KiB is far past the 4096-byte limit, so the write fails part way.
  const std::string report(std::size_t{64} * 1024, 'n');
  // The empty second answer cancels the dialog that comes back after the failure.
  chooser.answers = {old, QString()};
  QString message;
  {
    // The limit lives only for the save, so the test's later writes and the fixture's teardown are
    // not limited.
    const FileSizeLimit limit(4096);
    EXPECT_EQ(answerModals({noteMessageText(message)}, [&] { save(report); }), 1);
  }
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(old))) << message.toStdString();
  EXPECT_EQ(chooser.calls.size(), 2U);
  // The old file keeps its 100 bytes, and no other file remains, so the failed write never touched
  // it.
  EXPECT_EQ(readFileBytes(old), oldContent);
  EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("old.txt")}) << "a temporary file is left";
  EXPECT_TRUE(opened.localFiles().isEmpty());
}

TEST_F(ReportSavePortTest, TheDialogProposesTheFolderLastSavedIntoElseDocuments) {
  QTemporaryDir other;
  const QString first = path(QStringLiteral("first.txt"));
  const QString second = other.filePath(QStringLiteral("second.txt"));
  // The third answer cancels; it is there only so the third call shows which folder it proposed.
  chooser.answers = {first, second, QString()};
  save();
  save();
  save();
  ASSERT_EQ(chooser.calls.size(), 3U);
  // Nothing has been saved yet, so the first call proposes the temporary home's documents folder.
  EXPECT_EQ(chooser.calls[0].folder, home.documents());
  EXPECT_EQ(chooser.calls[1].folder, folder.path());
  EXPECT_EQ(chooser.calls[2].folder, other.path());
  // proposedFolder still gives the last saved folder after a cancelled dialog.
  EXPECT_EQ(port.proposedFolder(), other.path());
}

struct FolderCase {
  const char* what;
  bool lastSavedExists;
  bool documentsExists;
  const char* expected;  // "last", "documents" or "home"
};

TEST(ProposedSaveFolder, IsTheLastSavedFolderElseDocumentsElseHome) {
  const std::vector<FolderCase> cases{
      {"last saved folder still there", true, true, "last"},
      {"last saved folder gone", false, true, "documents"},
      {"nothing saved yet", false, true, "documents"},
      {"no documents folder either", false, false, "home"},
  };
  for (const FolderCase& c : cases) {
    const TemporaryHome home(c.documentsExists);
    QTemporaryDir saved;
    // last takes one of three forms: empty when nothing was saved, an existing folder, or a path
    // below it that was never created.
    const QString last = std::string_view(c.what) == "nothing saved yet" ? QString()
                         : c.lastSavedExists                             ? saved.path()
                                             : saved.filePath(QStringLiteral("gone"));
    const QString expected = std::string_view(c.expected) == "last"        ? last
                             : std::string_view(c.expected) == "documents" ? home.documents()
                                                                           : home.path();
    // Both sides go through cleanPath, so a trailing slash or a dot part cannot make equal folders
    // differ.
    EXPECT_EQ(QDir::cleanPath(proposedSaveFolder(last)), QDir::cleanPath(expected)) << c.what;
  }
}

}  // namespace
}  // namespace qinghe::test
