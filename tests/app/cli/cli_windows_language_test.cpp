// The Windows tool as a child, its output in files: the words come from the catalogue inside it
// in the user's interface language (Chinese under the tests' Wine, whose locale is zh_CN) and
// reach a file in the console's code page (UTF-8, which the tool sets), or in the ANSI code page
// when it has no console.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  DWORD exitCode = 0;
  std::string out;
  std::string err;
};

fs::path beside(const wchar_t* relative) {
  std::array<wchar_t, MAX_PATH> self{};
  GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  return fs::path(self.data()).parent_path() / relative;
}

std::string readAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

HANDLE inheritableFile(const fs::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The tool (built beside the tests) with this command line after its name; creationFlags
// give it a console of its own (CREATE_NO_WINDOW) or none (DETACHED_PROCESS).
Outcome runTool(const std::wstring& arguments, DWORD creationFlags) {
  const fs::path program = beside(L"..\\app\\cli\\qinghe-passgen-cli.exe");
  const fs::path folder = fs::temp_directory_path();
  static int runs = 0;
  ++runs;
  const std::wstring stem =
      L"qh-cli-language-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(runs);
  const fs::path outPath = folder / (stem + L"-out.txt");
  const fs::path errPath = folder / (stem + L"-err.txt");
  Outcome outcome;
  {
    const HANDLE out = inheritableFile(outPath);
    const HANDLE err = inheritableFile(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        creationFlags, nullptr, nullptr, &startup, &process);
    CloseHandle(out);
    CloseHandle(err);
    EXPECT_TRUE(started) << GetLastError();
    if (started) {
      WaitForSingleObject(process.hProcess, INFINITE);
      GetExitCodeProcess(process.hProcess, &outcome.exitCode);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  outcome.out = readAll(outPath);
  outcome.err = readAll(errPath);
  // Wine's console host of a child with a console keeps the inherited handles a moment longer.
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::error_code failed;
    fs::remove(outPath, failed);
    fs::remove(errPath, failed);
    if (!failed) {
      break;
    }
    Sleep(50);
  }
  return outcome;
}

std::string inCodePage(UINT codePage, const std::wstring& text) {
  const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

bool chineseInterface() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
}

TEST(CliWindowsLanguage, HelpAndErrorsInTheInterfaceLanguageInTheStreamsCodePage) {
  // scripts/lib/wine-run runs the tests in the zh_CN locale: Chinese, code page 936.
  ASSERT_TRUE(chineseInterface()) << GetUserDefaultUILanguage();
  ASSERT_EQ(GetACP(), 936U);
  struct Case {
    DWORD creationFlags;
    UINT codePage;
  };
  for (const Case c : {Case{DETACHED_PROCESS, CP_ACP}, Case{CREATE_NO_WINDOW, CP_UTF8}}) {
    const Outcome help = runTool(L"--help", c.creationFlags);
    EXPECT_EQ(help.exitCode, 0U);
    EXPECT_TRUE(help.out.starts_with(inCodePage(c.codePage,
                                                L"用法：qinghe-passgen-cli [选项]\n"
                                                L"成批生成随机密码（取自操作系统的安全随机数），"
                                                L"写到文件或标准输出。\n")))
        << c.codePage << ": " << help.out.substr(0, 80);
    const Outcome bad = runTool(L"--count x", c.creationFlags);
    EXPECT_EQ(bad.exitCode, 2U);
    EXPECT_EQ(bad.err, inCodePage(c.codePage,
                                  L"qinghe-passgen-cli：选项 --count 的取值 “x” "
                                  L"不是整数（用 --help 查看用法）\n"))
        << c.codePage;
    // The report is data: the numbered header in code page 936 as ever.
    const Outcome report = runTool(L"-n 2 -l 4", c.creationFlags);
    EXPECT_TRUE(report.out.starts_with("\r\n" + inCodePage(936, L"起始时间："))) << report.err;
  }
}

// Any other interface language gets the English of the code. CTest runs this test a second time
// with Wine in an English locale (QH_WINE_LOCALE), where it must not skip.
TEST(CliWindowsLanguage, EnglishForAnyOtherInterfaceLanguage) {
  std::array<wchar_t, 64> locale{};
  const bool englishAsked = GetEnvironmentVariableW(L"QH_WINE_LOCALE", locale.data(),
                                                    static_cast<DWORD>(locale.size())) > 0 &&
                            std::wstring(locale.data()).starts_with(L"en");
  if (!englishAsked && chineseInterface()) {
    GTEST_SKIP() << "a Chinese interface here; the English run comes with QH_WINE_LOCALE";
  }
  ASSERT_FALSE(chineseInterface()) << GetUserDefaultUILanguage();
  for (const DWORD creationFlags : {DWORD{DETACHED_PROCESS}, DWORD{CREATE_NO_WINDOW}}) {
    const Outcome help = runTool(L"--help", creationFlags);
    EXPECT_EQ(help.exitCode, 0U);
    EXPECT_TRUE(help.out.starts_with("Usage: qinghe-passgen-cli [OPTION]...\n"))
        << help.out.substr(0, 80);
    const Outcome bad = runTool(L"--count x", creationFlags);
    EXPECT_EQ(bad.exitCode, 2U);
    EXPECT_EQ(bad.err,
              "qinghe-passgen-cli: the value 'x' of option --count is not a whole number (see "
              "--help for usage)\n");
    // The report is data: code page 936 whatever the language.
    const Outcome report = runTool(L"-n 2 -l 4", creationFlags);
    EXPECT_TRUE(report.out.starts_with("\r\n" + inCodePage(936, L"起始时间："))) << report.err;
  }
}

}  // namespace
