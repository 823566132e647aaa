// The real program, started without a display.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace qinghe::test {
namespace {

// Runs the program with no display variables but those given; gives its standard error.
QString runWithoutDisplay(const QStringList& set, int& exitCode, QProcess::ExitStatus& status) {
  // Starts from the test's own environment and removes the three variables Qt reads to find a
  // display before adding the given assignments.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(QString::fromLatin1(name));
  }
  for (const QString& assignment : set) {
    // Text before the first '=' is the name and all after it the value, so a value may contain
    // '='.
    environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                       assignment.section(QLatin1Char('='), 1));
  }
  QProcess program;
  program.setProcessEnvironment(environment);
  // QH_QT_PROGRAM must expand to a string literal for QStringLiteral to take it.
  program.start(QStringLiteral(QH_QT_PROGRAM), {});
  // The program gets ten seconds and must write nothing to standard output.
  EXPECT_TRUE(program.waitForFinished(10000));
  EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
  exitCode = program.exitCode();
  status = program.exitStatus();
  return QString::fromUtf8(program.readAllStandardError());
}

TEST(Program, WithoutADisplaySaysSoInOneLineAndEndsWithMinusOne) {
  int exitCode = 0;
  QProcess::ExitStatus status = QProcess::CrashExit;
  const QString error = runWithoutDisplay({}, exitCode, status);
  EXPECT_EQ(status, QProcess::NormalExit);
  // 255 is -1 as the parent sees it: only the low eight bits of the code survive.
  EXPECT_EQ(exitCode, 255);
  // Exactly one line, ending in a newline and naming qinghe-passgen-cli.
  EXPECT_EQ(error.count(QLatin1Char('\n')), 1) << error.toStdString();
  EXPECT_TRUE(error.endsWith(QLatin1Char('\n')));
  EXPECT_TRUE(error.contains(QStringLiteral("qinghe-passgen-cli"))) << error.toStdString();
}

TEST(Program, WithADisplayItCannotReachEndsWithTheHintInsteadOfAborting) {
  int exitCode = 0;
  QProcess::ExitStatus status = QProcess::CrashExit;
  // DISPLAY=:9876 names a display the program cannot reach; it must still exit normally with 255
  // and end its message with the hint.
  const QString error = runWithoutDisplay({QStringLiteral("DISPLAY=:9876")}, exitCode, status);
  EXPECT_EQ(status, QProcess::NormalExit) << error.toStdString();
  EXPECT_EQ(exitCode, 255);
  EXPECT_TRUE(error.trimmed().endsWith(QStringLiteral("qinghe-passgen-cli。")))
      << error.toStdString();
}

}  // namespace
}  // namespace qinghe::test
