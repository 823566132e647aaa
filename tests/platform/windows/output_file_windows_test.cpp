#include <windows.h>
// shellapi.h and aclapi.h need the types of windows.h; their own block keeps the formatter from
// sorting them first.
#include <aclapi.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/output_file.h"

namespace qinghe::platform {
namespace {

// The helper mode of this program: opens an output file, writes, tells the test, and waits to
// be killed before it commits.
constexpr wchar_t kHoldUncommitted[] = L"--hold-uncommitted";

// The system's own text for an error, as the writer must give it: UTF-8, no trailing break.
std::string systemText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring wide(buffer, length);
  LocalFree(buffer);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) {
    wide.pop_back();
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

// A fresh folder for each test; its name mixes Chinese with Hangul, which code page 936 cannot
// spell, so only wide paths reach it.
class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, base), 0U);
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    folder_ =
        std::wstring(base) + L"写入测试한글-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
        std::wstring(test->name(), test->name() + std::char_traits<char>::length(test->name()));
    removeFolder();
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr)) << GetLastError();
  }
  void TearDown() override { removeFolder(); }

  [[nodiscard]] const std::wstring& folder() const { return folder_; }
  [[nodiscard]] std::wstring path(const std::wstring& name) const { return folder_ + L"\\" + name; }

  [[nodiscard]] std::vector<std::wstring> namesInFolder() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(longForm(folder_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      return names;
    }
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") {
        names.push_back(name);
      }
    } while (FindNextFileW(search, &found) != FALSE);
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

  // The helpers take the \\?\ form themselves, so that a name past MAX_PATH is the writer's
  // achievement, not theirs to spoil.
  static std::wstring longForm(const std::wstring& file) { return L"\\\\?\\" + file; }

  static std::string contentOf(const std::wstring& file) {
    HANDLE handle = CreateFileW(longForm(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return "<cannot open>";
    }
    std::string content(static_cast<std::size_t>(GetFileSize(handle, nullptr)), '\0');
    DWORD read = 0;
    ReadFile(handle, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    CloseHandle(handle);
    content.resize(read);
    return content;
  }

  static void putFile(const std::wstring& file, const std::string& content) {
    HANDLE handle = CreateFileW(longForm(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(handle, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(handle);
  }

 private:
  void removeFolder() const {
    for (const std::wstring& name : namesInFolder()) {
      const std::wstring file = longForm(path(name));
      SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (DeleteFileW(file.c_str()) == FALSE) {
        RemoveDirectoryW(file.c_str());
      }
    }
    RemoveDirectoryW(folder_.c_str());
  }

  std::wstring folder_;
};

TEST_F(OutputFileTest, WritesExactlyTheBytesAndLeavesOnlyTheTarget) {
  struct Case {
    std::wstring name;
    std::string bytes;
  };
  // Code page 936 bytes ("密码"), CR LF and an embedded NUL are written as they are; an empty
  // report gives an empty file; a 250-character name works although the folder's path and it
  // together pass MAX_PATH, and the temporary name must not grow from it.
  const std::vector<Case> cases = {
      {L"key新.txt", std::string("\r\nId1 \xC3\xDC\xC2\xEB abc\r\n") + '\0' + "end"},
      {L"empty.txt", ""},
      {std::wstring(246, L'n') + L".txt", "long name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    std::uint64_t lastDone = 0;
    std::uint64_t lastTotal = 1;
    const auto failure =
        writeFile(path(c.name), c.bytes, [&](std::uint64_t done, std::uint64_t total) {
          lastDone = done;
          lastTotal = total;
        });
    ASSERT_FALSE(failure) << failure->reason;
    EXPECT_EQ(contentOf(path(c.name)), c.bytes);
    EXPECT_EQ(namesInFolder(), std::vector<std::wstring>{c.name});
    if (!c.bytes.empty()) {
      EXPECT_EQ(lastDone, c.bytes.size());
      EXPECT_EQ(lastTotal, c.bytes.size());
    }
    SetFileAttributesW(longForm(path(c.name)).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(DeleteFileW(longForm(path(c.name)).c_str()));
  }
}

TEST_F(OutputFileTest, ReplacesALongerFileWholeFromSeveralWrites) {
  putFile(path(L"old.txt"), std::string(100000, 'X'));
  OutputFile file(path(L"old.txt"));
  ASSERT_FALSE(file.open());
  ASSERT_FALSE(file.write("sh"));
  ASSERT_FALSE(file.write("ort"));
  // Until the commit the old content is what the name holds.
  EXPECT_EQ(contentOf(path(L"old.txt")), std::string(100000, 'X'));
  ASSERT_FALSE(file.commit());
  EXPECT_EQ(contentOf(path(L"old.txt")), "short");
  EXPECT_EQ(namesInFolder(), std::vector<std::wstring>{L"old.txt"});
}

// The new content lies in a short temporary name of its own until the commit; an output file
// given up uncommitted takes it away and leaves the old file as it was.
TEST_F(OutputFileTest, AnUncommittedFileLeavesTheFolderAsItWas) {
  putFile(path(L"kept.txt"), "old content");
  {
    OutputFile file(path(L"kept.txt"));
    ASSERT_FALSE(file.open());
    ASSERT_FALSE(file.write("new content"));
    const std::vector<std::wstring> names = namesInFolder();
    ASSERT_EQ(names.size(), 2U);
    const std::wstring& temporary = names[0] == L"kept.txt" ? names[1] : names[0];
    EXPECT_EQ(temporary.rfind(L"~qh", 0), 0U) << std::string(temporary.begin(), temporary.end());
    EXPECT_LE(temporary.size(), 32U);
  }
  EXPECT_EQ(contentOf(path(L"kept.txt")), "old content");
  EXPECT_EQ(namesInFolder(), std::vector<std::wstring>{L"kept.txt"});
}

// Every failure gives the system's reason and leaves the folder as it was: the old file whole,
// no temporary file.
TEST_F(OutputFileTest, AFailureGivesTheSystemsReasonAndLeavesTheFolderAsItWas) {
  putFile(path(L"kept.txt"), "old content");
  putFile(path(L"readonly.txt"), "old content");
  ASSERT_TRUE(SetFileAttributesW(path(L"readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW(path(L"folder.txt").c_str(), nullptr));
  const std::vector<std::wstring> before = namesInFolder();

  // The last one fails only at the rename, after the whole content went to the temporary file:
  // another program holds the target open without letting it be deleted or renamed.
  HANDLE holder =
      CreateFileW(path(L"kept.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  struct Case {
    std::wstring target;
    DWORD error;  // 0: any reason the system gives
  };
  const std::vector<Case> cases = {
      {path(L"readonly.txt"), ERROR_ACCESS_DENIED},
      {path(L"no such folder\\a.txt"), ERROR_PATH_NOT_FOUND},
      {path(L"folder.txt"), ERROR_ACCESS_DENIED},
      {L"", ERROR_INVALID_NAME},
      {path(L"kept.txt"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target.begin(), c.target.end()));
    const auto failure = writeFile(c.target, std::string(100000, 'n'));
    ASSERT_TRUE(failure);
    if (c.error != 0) {
      EXPECT_EQ(failure->reason, systemText(c.error));
    } else {
      EXPECT_FALSE(failure->reason.empty());
      EXPECT_NE(failure->reason.back(), '\n');
    }
    EXPECT_EQ(namesInFolder(), before);
  }
  CloseHandle(holder);
  SetFileAttributesW(path(L"readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(contentOf(path(L"readonly.txt")), "old content");
  EXPECT_EQ(contentOf(path(L"kept.txt")), "old content");
}

// The access list of a file is only this user's: protected from the folder's, one entry.
bool isOwnersOnly(const std::wstring& file) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring name = file;
  if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  void* ace = nullptr;
  bool ownersOnly = GetSecurityDescriptorControl(descriptor, &control, &revision) != FALSE &&
                    (control & SE_DACL_PROTECTED) != 0 && dacl != nullptr && dacl->AceCount == 1 &&
                    GetAce(dacl, 0, &ace) != FALSE;
  if (ownersOnly) {
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    HANDLE token = nullptr;
    std::vector<unsigned char> user(256);
    DWORD size = 0;
    ownersOnly = allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
                 OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) != FALSE &&
                 GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()),
                                     &size) != FALSE &&
                 EqualSid(const_cast<DWORD*>(&allowed->SidStart),
                          reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) != FALSE;
    if (token != nullptr) {
      CloseHandle(token);
    }
  }
  LocalFree(descriptor);
  return ownersOnly;
}

// Only the user who saved the batch may open it.
TEST_F(OutputFileTest, TheNewFileIsTheOwnersOnly) {
  const std::wstring file = path(L"mine.txt");
  ASSERT_FALSE(writeFile(file, "secret"));
  if (isOwnersOnly(file)) {
    return;
  }
  // Some file systems keep no access list (FAT, Wine's mapping onto Unix files): then no writer
  // can pass. Tell that apart from a writer that did not ask by setting the list directly.
  HANDLE token = nullptr;
  std::vector<unsigned char> user(256);
  DWORD size = 0;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  ASSERT_TRUE(
      GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size));
  CloseHandle(token);
  EXPLICIT_ACCESS_W access{};
  access.grfAccessPermissions = FILE_ALL_ACCESS;
  access.grfAccessMode = SET_ACCESS;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.ptstrName =
      static_cast<wchar_t*>(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
  PACL acl = nullptr;
  ASSERT_EQ(SetEntriesInAclW(1, &access, nullptr, &acl), static_cast<DWORD>(ERROR_SUCCESS));
  std::wstring name = file;
  SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, acl, nullptr);
  LocalFree(acl);
  if (!isOwnersOnly(file)) {
    GTEST_SKIP() << "this file system does not keep a file's access list";
  }
  FAIL() << "the new file has the folder's access list, not its owner's alone";
}

// A device is written in place: NUL takes the bytes, and nothing appears beside the current
// folder's "NUL" (a replacing writer would make a temporary file there and fail to rename it).
TEST_F(OutputFileTest, TheNullDeviceIsWrittenInPlace) {
  wchar_t previous[MAX_PATH] = {};
  ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0U);
  ASSERT_TRUE(SetCurrentDirectoryW(folder().c_str()));
  const auto failure = writeFile(L"NUL", "into nothing");
  SetCurrentDirectoryW(previous);
  ASSERT_FALSE(failure) << failure->reason;
  EXPECT_TRUE(namesInFolder().empty());
}

TEST_F(OutputFileTest, ANamedPipeIsWrittenThroughToItsReader) {
  const std::wstring name =
      L"\\\\.\\pipe\\qinghe-output-test-" + std::to_wstring(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   0, 65536, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
  const auto failure = writeFile(name, "through the pipe");
  ASSERT_FALSE(failure) << failure->reason;
  std::string received(64, '\0');
  DWORD read = 0;
  ASSERT_TRUE(
      ReadFile(server, received.data(), static_cast<DWORD>(received.size()), &read, nullptr));
  received.resize(read);
  CloseHandle(server);
  EXPECT_EQ(received, "through the pipe");
}

// Standard output redirected into the file that is named: the bytes follow what it holds
// already, through its handle, and the file is not replaced behind the redirection's back.
TEST_F(OutputFileTest, AFileThatIsStandardOutputIsWrittenThroughIt) {
  HANDLE redirected = CreateFileW(path(L"out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(redirected, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(redirected, "before\n", 7, &written, nullptr));
  HANDLE previous = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, redirected);
  const auto failure = writeFile(path(L"out.txt"), "after");
  SetStdHandle(STD_OUTPUT_HANDLE, previous);
  ASSERT_TRUE(WriteFile(redirected, "!", 1, &written, nullptr));  // still standard output's
  CloseHandle(redirected);
  ASSERT_FALSE(failure) << failure->reason;
  EXPECT_EQ(contentOf(path(L"out.txt")), "before\nafter!");
  EXPECT_EQ(namesInFolder(), std::vector<std::wstring>{L"out.txt"});
}

// A process killed between write and commit (TerminateProcess: no code of its own runs) leaves
// the old file and nothing beside it.
TEST_F(OutputFileTest, AProcessKilledBeforeTheCommitLeavesTheFolderAsItWas) {
  putFile(path(L"kept.txt"), "old content");
  const std::wstring eventName =
      L"qinghe-output-test-ready-" + std::to_wstring(GetCurrentProcessId());
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_NE(ready, nullptr);
  wchar_t self[MAX_PATH] = {};
  ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0U);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " + kHoldUncommitted + L" " +
                             eventName + L" \"" + path(L"kept.txt") + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << GetLastError();
  CloseHandle(process.hThread);
  // The helper either says it has written or ends (having failed); a minute guards a hang.
  const HANDLE waitFor[] = {ready, process.hProcess};
  const DWORD woken = WaitForMultipleObjects(2, waitFor, FALSE, 60000);
  const std::vector<std::wstring> whileWriting = namesInFolder();
  TerminateProcess(process.hProcess, 9);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  CloseHandle(ready);
  ASSERT_EQ(woken, WAIT_OBJECT_0) << "the helper did not get to write";
  // It had a temporary file: the test would prove nothing otherwise.
  EXPECT_EQ(whileWriting.size(), 2U);

  EXPECT_EQ(namesInFolder(), std::vector<std::wstring>{L"kept.txt"});
  EXPECT_EQ(contentOf(path(L"kept.txt")), "old content");
}

int holdUncommitted(const wchar_t* eventName, const wchar_t* target) {
  OutputFile file{std::filesystem::path(target)};
  if (file.open() || file.write(std::string(std::size_t{1} << 20U, 'k'))) {
    return 2;
  }
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName);
  if (ready == nullptr || SetEvent(ready) == FALSE) {
    return 3;
  }
  Sleep(INFINITE);
  return 4;
}

}  // namespace
}  // namespace qinghe::platform

int main(int argc, char** argv) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments != nullptr && count == 4 &&
      std::wstring(arguments[1]) == qinghe::platform::kHoldUncommitted) {
    return qinghe::platform::holdUncommitted(arguments[2], arguments[3]);
  }
  LocalFree(arguments);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
