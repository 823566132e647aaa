// Windows: the output file on the wide API.
//
// A regular file is replaced through a temporary file in the target's folder. The temporary file
// is marked for deletion the moment it exists, so whatever ends the process before the commit
// (TerminateProcess, a closed console, a crash) makes the system delete it when the handle goes.
// At the commit it is flushed, unmarked and renamed over the target through its own handle.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/output_file.h"
#include "platform/windows/system_reason.h"

namespace qinghe::platform {

namespace {

WriteFailure failure(DWORD error) {
  return WriteFailure{systemReason(error)};
}

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The absolute path, in the \\?\ form that lifts the MAX_PATH limit (a folder deep enough plus a
// long file name passes 260 characters). A device path (\\.\NUL, \\.\pipe\x; GetFullPathNameW
// makes "NUL" and "CON" into one) stays as it is.
DWORD absolutePath(const std::wstring& path, std::wstring& absolute) {
  if (path.empty()) {
    return ERROR_INVALID_NAME;
  }
  if (startsWith(path, L"\\\\?\\")) {
    absolute = path;
    return ERROR_SUCCESS;
  }
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) {
      return GetLastError();
    }
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  if (startsWith(full, L"\\\\.\\")) {
    absolute = full;
  } else if (startsWith(full, L"\\\\")) {
    absolute = L"\\\\?\\UNC\\" + full.substr(2);
  } else {
    absolute = L"\\\\?\\" + full;
  }
  return ERROR_SUCCESS;
}

// The path the file behind handle really has (through symbolic links and junctions), \\?\ form.
std::wstring finalPath(HANDLE handle, const std::wstring& fallback) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(
        handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) {
      return fallback;
    }
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

// \\?\C:\a\b -> \??\C:\a\b and \\?\UNC\s\x -> \??\UNC\s\x: the name a rename by handle takes.
std::wstring ntPath(const std::wstring& win32Path) {
  return L"\\??\\" + (startsWith(win32Path, L"\\\\?\\") ? win32Path.substr(4) : win32Path);
}

std::wstring folderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// Sixteen hex digits that no other writer in the folder is using now; CREATE_NEW settles a clash.
std::wstring uniqueHex() {
  static std::atomic<std::uint64_t> counter{0};
  LARGE_INTEGER tick{};
  QueryPerformanceCounter(&tick);
  std::uint64_t value = static_cast<std::uint64_t>(tick.QuadPart) ^
                        (std::uint64_t{GetCurrentProcessId()} << 32U) ^
                        (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
  // splitmix64's finish spreads the bits, so names of one process do not run in sequence.
  value = (value ^ (value >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27U)) * 0x94D049BB133111EBULL;
  value ^= value >> 31U;
  std::wstring hex(16, L'0');
  for (std::size_t i = 16; i-- > 0; value >>= 4U) {
    hex[i] = L"0123456789abcdef"[value & 0xFU];
  }
  return hex;
}

// Only the user who runs the program may open the new file: a protected list with one entry.
class OwnerOnlySecurity {
 public:
  OwnerOnlySecurity() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == FALSE) {
      return;
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size);
    const bool haveUser =
        size > 0 && GetTokenInformation(token, TokenUser, user_.data(), size, &size) != FALSE;
    CloseHandle(token);
    if (!haveUser) {
      return;
    }
    PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    if (InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) == FALSE ||
        AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) == FALSE ||
        InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) == FALSE ||
        SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) == FALSE ||
        SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED) == FALSE) {
      return;
    }
    attributes_.nLength = sizeof(attributes_);
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
    ready_ = true;
  }

  // The folder's inherited rights when the list cannot be made.
  SECURITY_ATTRIBUTES* attributes() { return ready_ ? &attributes_ : nullptr; }

 private:
  std::vector<unsigned char> user_;  // TOKEN_USER; the ACE copies the SID, the buffer stays
  std::vector<unsigned char> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool ready_ = false;
};

// Whether this process's standard output is the file behind handle (redirected into it).
bool isStandardOutput(HANDLE handle) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  BY_HANDLE_FILE_INFORMATION file{};
  BY_HANDLE_FILE_INFORMATION information{};
  return output != nullptr && output != INVALID_HANDLE_VALUE &&
         GetFileType(output) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(handle, &file) != FALSE &&
         GetFileInformationByHandle(output, &information) != FALSE &&
         information.dwVolumeSerialNumber == file.dwVolumeSerialNumber &&
         information.nFileIndexHigh == file.nFileIndexHigh &&
         information.nFileIndexLow == file.nFileIndexLow;
}

bool markForDeletion(HANDLE handle, bool deletion) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deletion ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof(disposition)) != FALSE;
}

// Gives the file behind handle the name target (\\?\ form), replacing what has it.
DWORD renameByHandle(HANDLE handle, const std::wstring& target) {
  const std::wstring name = ntPath(target);
  const std::size_t nameBytes = name.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes +
                                    sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(rename->FileName, name.data(), nameBytes);
  if (SetFileInformationByHandle(handle, FileRenameInfo, rename,
                                 static_cast<DWORD>(buffer.size())) == FALSE) {
    return GetLastError();
  }
  return ERROR_SUCCESS;
}

// What a file system says when it does not rename by handle at all.
bool renameByHandleUnsupported(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

// Held across the only moment a temporary file has a name that nothing removes: from unmarking
// it to renaming it. Ctrl+C, Ctrl+Break or a closed console run the handler below on a thread of
// their own while the main thread may be writing; the handler takes this lock and never gives it
// back before the process ends, so a commit either finished before (the file has the target's
// name) or never unmarks its file (the system deletes it as the process ends).
SRWLOCK gUnmarkedWindow = SRWLOCK_INIT;

BOOL WINAPI holdUnmarkedWindowAtExit(DWORD /*event*/) {
  AcquireSRWLockExclusive(&gUnmarkedWindow);
  return FALSE;  // the next handler, in the end the system's, ends the process
}

void installConsoleHandlerOnce() {
  static const bool installed = SetConsoleCtrlHandler(&holdUnmarkedWindowAtExit, TRUE) != FALSE;
  (void)installed;
}

constexpr DWORD kWritePiece = DWORD{1} << 30U;

}  // namespace

struct OutputFile::State {
  std::filesystem::path requested;
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool inPlace = false;    // a device or a pipe: written through its own handle
  std::wstring target;     // \\?\ form, links resolved
  std::wstring temporary;  // \\?\ form
  bool marked = false;     // the temporary file goes when its handle does
  bool committed = false;

  // Written through standard output's own handle, after what it has written already.
  std::optional<WriteFailure> openStandardOutput() {
    if (DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(),
                        &handle, 0, FALSE, DUPLICATE_SAME_ACCESS) == FALSE) {
      handle = INVALID_HANDLE_VALUE;
      return failure(GetLastError());
    }
    inPlace = true;
    return std::nullopt;
  }

  void discard() {
    if (handle == INVALID_HANDLE_VALUE) {
      return;
    }
    if (!inPlace && !committed && !marked && markForDeletion(handle, true)) {
      marked = true;
    }
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    if (!inPlace && !committed && !marked) {
      DeleteFileW(temporary.c_str());
    }
  }
};

OutputFile::OutputFile(std::filesystem::path target) : state_(std::make_unique<State>()) {
  state_->requested = std::move(target);
}

OutputFile::~OutputFile() {
  state_->discard();
}

std::optional<WriteFailure> OutputFile::open() {
  State& s = *state_;
  if (s.handle != INVALID_HANDLE_VALUE || s.committed) {
    return failure(ERROR_INVALID_FUNCTION);
  }
  std::wstring absolute;
  if (const DWORD error = absolutePath(s.requested.native(), absolute); error != ERROR_SUCCESS) {
    return failure(error);
  }
  // What is there now decides: opening it for writing asks the system whether we may (and, for
  // a device or a pipe, is the handle it is written through).
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE existing = CreateFileW(absolute.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  s.target = absolute;
  if (existing == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Standard output redirected into the file may share no writing with us (cmd's ">" does,
    // not every shell); asking for its attributes alone tells whether it is that file.
    if (error == ERROR_SHARING_VIOLATION) {
      HANDLE attributesOnly = CreateFileW(absolute.c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      const bool isOutput =
          attributesOnly != INVALID_HANDLE_VALUE && isStandardOutput(attributesOnly);
      if (attributesOnly != INVALID_HANDLE_VALUE) {
        CloseHandle(attributesOnly);
      }
      if (isOutput) {
        return s.openStandardOutput();
      }
    }
    // Nothing there yet; anything else (no such folder, a folder of that name, a loop of links,
    // no right to write, another program's lock) is the answer.
    if (error != ERROR_FILE_NOT_FOUND) {
      return failure(error);
    }
  } else if (GetFileType(existing) != FILE_TYPE_DISK) {
    s.handle = existing;
    s.inPlace = true;
    return std::nullopt;
  } else {
    if (isStandardOutput(existing)) {
      CloseHandle(existing);
      return s.openStandardOutput();
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(existing, &information) != FALSE;
    const bool readOnly = known && (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    // The file a link leads to is replaced, not the link.
    s.target = finalPath(existing, absolute);
    CloseHandle(existing);
    // Windows refuses a read-only file both the opening above and the rename; an administrator
    // (and Wine's root) is let through by the first and Wine by the second. Refused here.
    if (readOnly) {
      return failure(ERROR_ACCESS_DENIED);
    }
  }

  installConsoleHandlerOnce();
  OwnerOnlySecurity security;
  const std::wstring folder = folderOf(s.target);
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    s.temporary = folder + L"\\~qh" + uniqueHex() + L".tmp";
    // DELETE: to mark, unmark and rename it through this handle. No sharing: nobody else opens a
    // half-written batch.
    s.handle = CreateFileW(s.temporary.c_str(), DELETE | GENERIC_WRITE, 0, security.attributes(),
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (s.handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  if (s.handle == INVALID_HANDLE_VALUE) {
    return failure(GetLastError());
  }
  if (!markForDeletion(s.handle, true)) {
    const DWORD error = GetLastError();
    s.discard();
    return failure(error);
  }
  s.marked = true;
  return std::nullopt;
}

std::optional<WriteFailure> OutputFile::write(std::string_view bytes) {
  State& s = *state_;
  if (s.handle == INVALID_HANDLE_VALUE || s.committed) {
    return failure(ERROR_INVALID_HANDLE);
  }
  while (!bytes.empty()) {
    const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kWritePiece));
    DWORD written = 0;
    if (WriteFile(s.handle, bytes.data(), piece, &written, nullptr) == FALSE) {
      return failure(GetLastError());
    }
    if (written == 0) {
      return failure(ERROR_WRITE_FAULT);
    }
    bytes.remove_prefix(written);
  }
  return std::nullopt;
}

std::optional<WriteFailure> OutputFile::commit() {
  State& s = *state_;
  if (s.handle == INVALID_HANDLE_VALUE || s.committed) {
    return failure(ERROR_INVALID_HANDLE);
  }
  if (s.inPlace) {
    // A device or a pipe has nothing to put on disk (a pipe's flush would wait for its reader).
    s.committed = true;
    CloseHandle(s.handle);
    s.handle = INVALID_HANDLE_VALUE;
    return std::nullopt;
  }
  if (FlushFileBuffers(s.handle) == FALSE) {
    return failure(GetLastError());  // still marked: the destructor's close deletes it
  }
  // A file marked for deletion cannot be renamed, so the mark goes first; from here to the
  // rename a TerminateProcess would leave the whole new content under its temporary name. The
  // two calls follow each other with nothing between; Ctrl+C and a closed console wait for them
  // (see gUnmarkedWindow).
  DWORD error = ERROR_SUCCESS;
  bool renamedByHandle = false;
  AcquireSRWLockExclusive(&gUnmarkedWindow);
  if (!markForDeletion(s.handle, false)) {
    error = GetLastError();
  } else {
    s.marked = false;
    error = renameByHandle(s.handle, s.target);
    renamedByHandle = error == ERROR_SUCCESS;
    if (!renamedByHandle && !renameByHandleUnsupported(error)) {
      s.marked = markForDeletion(s.handle, true);
    }
  }
  ReleaseSRWLockExclusive(&gUnmarkedWindow);
  if (renamedByHandle) {
    s.committed = true;
    // The rename, too, on disk: NTFS writes its log for the file's metadata on this flush.
    const bool flushed = FlushFileBuffers(s.handle) != FALSE;
    const DWORD flushError = GetLastError();
    CloseHandle(s.handle);
    s.handle = INVALID_HANDLE_VALUE;
    return flushed ? std::nullopt : std::optional<WriteFailure>(failure(flushError));
  }
  if (s.marked || !renameByHandleUnsupported(error)) {
    return failure(error);  // the destructor deletes the temporary file
  }
  // A file system that does not rename by handle: by name, after the handle is closed (it does
  // not share deleting). The temporary file is then unmarked for a little longer.
  CloseHandle(s.handle);
  s.handle = INVALID_HANDLE_VALUE;
  if (MoveFileExW(s.temporary.c_str(), s.target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE) {
    error = GetLastError();
    DeleteFileW(s.temporary.c_str());
    return failure(error);
  }
  s.committed = true;
  return std::nullopt;
}

}  // namespace qinghe::platform
