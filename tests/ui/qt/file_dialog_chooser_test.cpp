// The real save dialog, answered by the test as a user would.
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "qt_test_support.h"
#include "ui/qt/save_file_chooser.h"

namespace qinghe::test {
namespace {

// The modal as the save dialog; anything else fails the test and is closed so the run goes on.
QFileDialog* asFileDialog(QWidget* widget) {
  // qobject_cast gives null both for a null widget and for any widget that is not a QFileDialog,
  // so every caller must check the result and return without answering.
  auto* dialog = qobject_cast<QFileDialog*>(widget);
  if (dialog == nullptr) {
    ADD_FAILURE() << "expected the save dialog";
    if (widget != nullptr) {
      widget->close();
    }
  }
  return dialog;
}

// One row of the type table: the encoding passed to chooseSaveFile, what the user does with the
// type list, and the encoding the returned SaveChoice must carry.
struct TypeCase {
  TextEncoding preselected;
  int picked;  // the type-list entry the user picks, or -1 to keep the preselected one
  TextEncoding expected;
};

// Each case builds a fresh folder, parent and chooser, so nothing accepted in one case carries
// into the next.
TEST(FileDialogChooserTest, OffersUtf8AndGbkTextAndReportsTheEntryConfirmed) {
  const QStringList entries{QStringLiteral("文本文件 UTF-8（*.txt）"),
                            QStringLiteral("文本文件 GBK（*.txt）")};
  // The rows keep each preselection once and switch to the other entry once; index 0 is the UTF-8
  // entry and 1 the GBK entry, in the order of entries.
  const std::vector<TypeCase> cases{
      {TextEncoding::utf8, -1, TextEncoding::utf8},
      {TextEncoding::gbk, -1, TextEncoding::gbk},
      {TextEncoding::utf8, 1, TextEncoding::gbk},
      {TextEncoding::gbk, 0, TextEncoding::utf8},
  };
  for (const TypeCase& c : cases) {
    QTemporaryDir folder;
    QWidget parent;
    FileDialogChooser chooser;
    SaveChoice chosen;
    // answerModals polls for the active modal while the second lambda runs chooseSaveFile, and
    // returns how many modals it handed to an answer; exactly one is expected here.
    const int answered = answerModals(
        {[&](QWidget* widget) {
          QFileDialog* dialog = asFileDialog(widget);
          if (dialog == nullptr) {
            return;
          }
          // The dialog must be a save dialog that appends txt and still asks before overwriting.
          EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
          EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("txt"));
          EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
          // cleanPath on both sides keeps a trailing slash or doubled separator from making the
          // same folder compare unequal.
          EXPECT_EQ(QDir::cleanPath(dialog->directory().path()), QDir::cleanPath(folder.path()));
          // The user sees the two types as the table spells them, the preselected one shown.
          auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
          // Without the type list the dialog is rejected, so chooseSaveFile returns and the case
          // fails instead of waiting in the modal loop.
          if (types == nullptr) {
            ADD_FAILURE() << "no type list";
            static_cast<QDialog*>(dialog)->reject();
            return;
          }
          QStringList shown;
          for (int i = 0; i < types->count(); ++i) {
            shown << types->itemText(i);
          }
          EXPECT_EQ(shown, entries);
          // The preselected encoding maps to an index as entries does: UTF-8 to 0, GBK to 1.
          EXPECT_EQ(types->currentIndex(), c.preselected == TextEncoding::utf8 ? 0 : 1);
          // A picked value of -1 leaves the list alone, so the returned encoding comes from the
          // preselection only.
          if (c.picked >= 0) {
            types->setCurrentIndex(c.picked);
          }
          // Accepting without typing keeps the proposed name, so the path checked below is that
          // name in folder with the default suffix added.
          static_cast<QDialog*>(dialog)->accept();
        }},
        [&] {
          chosen = chooser.chooseSaveFile(
              &parent, folder.path(), QStringLiteral("key2010年7月28日5时29分26秒"), c.preselected);
        });
    EXPECT_EQ(answered, 1);
    // The proposed name has no suffix; defaultSuffix adds .txt to it.
    EXPECT_EQ(chosen.path, folder.filePath(QStringLiteral("key2010年7月28日5时29分26秒.txt")));
    // The streamed text names the failing case, the enum printed as its integer.
    EXPECT_EQ(chosen.encoding, c.expected)
        << "preselected " << static_cast<int>(c.preselected) << ", picked " << c.picked;
  }
}

// With old.txt already present, accepting the proposed name old raises a second modal, the replace
// question, answered Yes in one pass and No in the next.
TEST(FileDialogChooserTest, AsksBeforeReplacingAnExistingFile) {
  for (const QMessageBox::StandardButton reply : {QMessageBox::Yes, QMessageBox::No}) {
    QTemporaryDir folder;
    writeFileBytes(folder.filePath(QStringLiteral("old.txt")), "old");
    QWidget parent;
    FileDialogChooser chooser;
    SaveChoice chosen;
    QString question;
    const int answered =
        answerModals({[&](QWidget* widget) {
                        QFileDialog* dialog = asFileDialog(widget);
                        if (dialog == nullptr) {
                          return;
                        }
                        // The question opens inside this accept call and is answered from its
                        // nested loop, so the reply is given before accept returns.
                        static_cast<QDialog*>(dialog)->accept();
                        // Refusing the replacement keeps the dialog open; the user then cancels.
                        if (dialog->isVisible()) {
                          dialog->reject();
                        }
                      },
                      [&](QWidget* widget) {
                        // The second answer expects the question as a QMessageBox; anything else
                        // is reported by class name and closed so the dialog can end.
                        auto* box = qobject_cast<QMessageBox*>(widget);
                        if (box == nullptr) {
                          ADD_FAILURE() << widget->metaObject()->className();
                          widget->close();
                          return;
                        }
                        question = box->text();
                        box->button(reply)->click();
                      }},
                     [&] {
                       chosen = chooser.chooseSaveFile(&parent, folder.path(),
                                                       QStringLiteral("old"), TextEncoding::gbk);
                     });
    // Both passes answer two modals: the save dialog and the question.
    EXPECT_EQ(answered, 2);
    // The question must name the file at stake.
    EXPECT_TRUE(question.contains(QStringLiteral("old.txt"))) << question.toStdString();
    // Yes returns the existing file's path; No, followed by cancelling, returns an empty path.
    EXPECT_EQ(chosen.path,
              reply == QMessageBox::Yes ? folder.filePath(QStringLiteral("old.txt")) : QString());
    // Choosing never writes: the old contents survive either reply.
    EXPECT_EQ(readFileBytes(folder.filePath(QStringLiteral("old.txt"))), "old");
  }
}

}  // namespace
}  // namespace qinghe::test
