// The report in the encoding the user chose: UTF-8 or code page 936, and which one is offered.
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include "generation/password_kinds.h"
#include "generation/password_texts.h"
#include "qt_test_support.h"
#include "report/generate_report.h"
#include "ui/qt/gbk_conversion.h"
#include "ui/qt/qt_report_save_port.h"
#include "ui/qt/report_file.h"
#include "ui/qt/work_while_alive.h"

namespace qinghe::test {
namespace {

// A numbered report of every kind, header and marks included, as the core builds it.
std::string numberedReport(std::int32_t count) {
  // The password characters change from run to run, so the tests compare this report with a
  // conversion of itself and never with fixed text.
  SecureRandomSource source;
  FixedClock clock;
  RunChoices choices;
  // With 100 characters on each line, a count of 2000 or 3000 lines runs far past one 4096-byte
  // piece.
  choices.length = 100;
  choices.count = count;
  choices.kind = findPasswordKind(password_texts::gbk::kKindDigitsLettersSymbols);
  choices.numbered = true;
  // Building a std::string from report.bytes() copies the bytes, so the result outlives report.
  const ReportText report = generateReport(choices, source, clock);
  return std::string(report.bytes());
}

// The same text converted whole by another route (Qt's decoder or iconv).
std::string utf8ByAnotherRoute(std::string_view gbk) {
  // This is an independent route (iconv into a QString, then back out as UTF-8) that Utf8FromGbk
  // is checked against.
  const QByteArray utf8 = fromGbkWithIconv(gbk).toUtf8();
  // QByteArray's size is signed, so it is cast. The pointer-and-length form keeps any zero bytes.
  return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

TEST(Utf8FromGbk, GivesTheWholeReportInUtf8WhateverThePieceBoundaries) {
  const std::string report = numberedReport(3000);
  // This guards the test's premise: without the double-byte mark, splitting the text across pieces
  // would test nothing.
  ASSERT_NE(report.find("\xA1\xF1"), std::string::npos);
  const std::string expected = utf8ByAnotherRoute(report);
  // This checks the reference route itself on the header. The 2 + 15 covers the leading CR LF and
  // the fifteen bytes after it; the streamed text only labels a failure.
  ASSERT_EQ(expected.substr(0, 2 + 15),
            "\r\n\xe8\xb5\xb7\xe5\xa7\x8b\xe6\x97\xb6\xe9\x97\xb4\xef\xbc\x9a")
      << "起始时间：";
  // Odd sizes split the marks and the header's characters at every possible place.
  for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                      std::size_t{7}, std::size_t{4096}, report.size()}) {
    // Each piece size needs a fresh converter, because an unfinished character is carried from one
    // convert call to the next, as the following test shows.
    Utf8FromGbk converter;
    std::string whole;
    std::string piece;
    // With a piece size of 7 and a 20-byte report, pieces start at 0, 7 and 14, and the last one
    // is 6 bytes because substr clamps the count at the end.
    for (std::size_t at = 0; at < report.size(); at += pieceSize) {
      converter.convert(std::string_view(report).substr(at, pieceSize), piece);
      whole += piece;
    }
    // finish appends to whole rather than replacing it, and flushes any byte still held back.
    converter.finish(whole);
    // A plain boolean check prints only the piece size on failure, not two reports of many
    // kilobytes.
    EXPECT_TRUE(whole == expected) << "pieces of " << pieceSize;
  }
}

TEST(Utf8FromGbk, AnUnfinishedCharacterAtTheEndBecomesTheReplacementMark) {
  Utf8FromGbk converter;
  std::string out;
  // The trailing byte is an unfinished character, so convert emits only the finished "ab" and
  // keeps that byte.
  converter.convert("ab\xA1", out);
  EXPECT_EQ(out, "ab");
  converter.finish(out);
  // finish turns the held byte into U+FFFD, whose UTF-8 form is EF BF BD, appended after "ab".
  EXPECT_EQ(out, "ab\xEF\xBF\xBD");
}

struct LocaleCase {
  const char* name;
  TextEncoding expected;
};

TEST(LocaleEncoding, IsUtf8OnlyForAUtf8CharacterSet) {
  // Only the character set after the dot counts. Lower case, a missing dash and an @ modifier
  // still give utf8; no dot, an empty name, C and POSIX give gbk.
  const std::vector<LocaleCase> cases{
      {"zh_CN.UTF-8", TextEncoding::utf8},
      {"en_US.utf8", TextEncoding::utf8},
      {"C.UTF-8", TextEncoding::utf8},
      {"de_DE.UTF-8@euro", TextEncoding::utf8},
      {"C", TextEncoding::gbk},
      {"POSIX", TextEncoding::gbk},
      {"zh_CN.GBK", TextEncoding::gbk},
      {"zh_CN.GB18030", TextEncoding::gbk},
      {"zh_CN", TextEncoding::gbk},
      {"", TextEncoding::gbk},
  };
  for (const LocaleCase& c : cases) {
    EXPECT_EQ(textEncodingOfLocale(c.name), c.expected) << c.name;
  }
}

struct EnvironmentCase {
  const char* all;
  const char* ctype;
  const char* lang;
  TextEncoding expected;
};

TEST(LocaleEncoding, ReadsLcAllThenLcCtypeThenLang) {
  // The columns are LC_ALL, LC_CTYPE and LANG. The first non-empty one decides, so an empty LC_ALL
  // falls through to LC_CTYPE, and nullptr removes the variable.
  const std::vector<EnvironmentCase> cases{
      {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", TextEncoding::gbk},
      {nullptr, "zh_CN.UTF-8", "C", TextEncoding::utf8},
      {"", "zh_CN.GBK", "en_US.UTF-8", TextEncoding::gbk},
      {nullptr, nullptr, "en_US.UTF-8", TextEncoding::utf8},
      {nullptr, nullptr, nullptr, TextEncoding::gbk},
  };
  for (const EnvironmentCase& c : cases) {
    // The three guards restore the environment at the end of each iteration, in reverse order of
    // declaration.
    const ScopedVariable all("LC_ALL", c.all == nullptr ? QByteArray() : QByteArray(c.all));
    const ScopedVariable ctype("LC_CTYPE", c.ctype == nullptr ? QByteArray() : QByteArray(c.ctype));
    const ScopedVariable lang("LANG", c.lang == nullptr ? QByteArray() : QByteArray(c.lang));
    EXPECT_EQ(localeTextEncoding(), c.expected)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

// Members are built in declaration order, so parent and chooser exist before alive and port take
// them, and they are destroyed in reverse.
class ReportEncodingTest : public ::testing::Test {
 protected:
  QWidget parent;
  FixedClock clock;
  ScriptedChooser chooser;
  QTemporaryDir folder;
  // Passing true gives the fresh home a documents folder.
  TemporaryHome home{true};
  WorkWhileAlive alive{parent};
  QtReportSavePort port{parent, chooser, alive};
};

TEST_F(ReportEncodingTest, TheConfirmedTypeEntryDecidesTheBytesOfTheFile) {
  // This is declared before the saves so that it records every file the port asks the desktop to
  // open.
  OpenedUrls opened;
  const std::string report = numberedReport(2000);
  const QString utf8File = folder.filePath(QStringLiteral("utf8.txt"));
  const QString gbkFile = folder.filePath(QStringLiteral("gbk.txt"));
  // answers and encodings pair by position: the first save takes utf8File with the UTF-8 entry,
  // and the second takes gbkFile with the code-page entry.
  chooser.answers = {utf8File, gbkFile};
  chooser.encodings = {TextEncoding::utf8, TextEncoding::gbk};
  saveAndOpenReport(report, clock, port);
  saveAndOpenReport(report, clock, port);
  // The code-page file must equal the report byte for byte, because the report is already built in
  // that encoding.
  EXPECT_TRUE(readFileBytes(gbkFile) == report);
  const std::string utf8 = readFileBytes(utf8File);
  EXPECT_TRUE(utf8 == utf8ByAnotherRoute(report));
  // No byte-order mark is written, so the file starts with the report's own first bytes.
  EXPECT_NE(utf8.substr(0, 3), "\xEF\xBB\xBF") << "a byte-order mark";
  // Equal counts of LF and of CR show that line ends pass through as CR LF, neither dropped nor
  // doubled.
  EXPECT_EQ(std::count(utf8.begin(), utf8.end(), '\n'),
            std::count(report.begin(), report.end(), '\n'));
  EXPECT_EQ(std::count(utf8.begin(), utf8.end(), '\r'),
            std::count(report.begin(), report.end(), '\r'));
  // Both saved files are opened, in the order they were saved.
  EXPECT_EQ(opened.localFiles(), (QStringList{utf8File, gbkFile}));
}

TEST_F(ReportEncodingTest, TheEntryOfTheLocalesCharacterSetIsPreselected) {
  // A null QByteArray removes LC_ALL and LC_CTYPE, leaving LANG alone to decide.
  const ScopedVariable all("LC_ALL", QByteArray());
  const ScopedVariable ctype("LC_CTYPE", QByteArray());
  for (const LocaleCase& c :
       {LocaleCase{"zh_CN.UTF-8", TextEncoding::utf8}, LocaleCase{"zh_CN.GBK", TextEncoding::gbk},
        LocaleCase{"C", TextEncoding::gbk}}) {
    const ScopedVariable lang("LANG", c.name);
    chooser.calls.clear();
    // An empty answer cancels, so nothing is written; only the call's preselected entry matters
    // here.
    chooser.answers = {QString()};
    saveAndOpenReport("x", clock, port);
    // calls was cleared above, so index 0 is this iteration's single call.
    ASSERT_EQ(chooser.calls.size(), 1U);
    EXPECT_EQ(chooser.calls[0].preselected, c.expected) << c.name;
  }
}

TEST_F(ReportEncodingTest, WhenNoProgramCanOpenTheFileOneMessageSaysWhereItWasSaved) {
  // No handler and no launcher on the path: the desktop cannot open anything.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QTemporaryDir emptyPath;
  // PATH points at an empty folder, so no launcher program can be found.
  const ScopedVariable path("PATH", QFile::encodeName(emptyPath.path()));
  const ScopedVariable desktop("XDG_CURRENT_DESKTOP", QByteArray());
  const QString saved = folder.filePath(QStringLiteral("saved.txt"));
  chooser.answers = {saved};
  QString message;
  // The one answer notes and closes the one message box, and the result of 1 shows that it was
  // used.
  EXPECT_EQ(answerModals({noteMessageText(message, QStringLiteral("open-failure-message.png"))},
                         [&] { saveAndOpenReport("abc", clock, port); }),
            1);
  // The file is still saved even though opening it fails.
  EXPECT_EQ(readFileBytes(saved), "abc");
  // The message names the saved file with native separators.
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(saved))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("没有设置"))) << message.toStdString();
}

}  // namespace
}  // namespace qinghe::test
