/*
 * Answers the folder questions EnsureFolder asks and moves whole favourite records between memory
 * and disk. Files are opened unshared, and each handle lives in a scope that closes it before the
 * same file is reopened, moved or deleted. Failures come back as false, nullopt, an empty string
 * or a PathState, without the system's error code.
 */
#include "scanner/tanzelot/ui/favorites/favorite_files_win.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "common/win/unique_handle.h"

namespace tanzelot {
namespace {

constexpr char kProbeText[] = "DummyData";
constexpr DWORD kProbeSize = 32;

bool WriteWhole(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

bool ReadWhole(HANDLE file, void* data, DWORD size) {
  // ReadFile also succeeds with fewer bytes at the end of a file, so the count is checked too.
  DWORD read = 0;
  return ReadFile(file, data, size, &read, nullptr) && read == size;
}

}  // namespace

bool WinFolderSystem::VolumeAnswers(const std::string& root) {
  return GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
}

PathState WinFolderSystem::StateOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Errors other than a denied access, such as an invalid name, also count as missing;
    // EnsureFolder then tries to create the folder.
    return GetLastError() == ERROR_ACCESS_DENIED ? PathState::kAccessDenied : PathState::kMissing;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathState::kFolder : PathState::kFile;
}

bool WinFolderSystem::CreateFolder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

bool WinFolderSystem::FolderWritable(const std::string& folder) { return TestFolderWritable(folder); }

bool TestFolderWritable(const std::string& folder) {
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  char probe[MAX_PATH];
  // With 0 as the number the system picks a free name and creates the empty file, so every way out
  // after this has to delete it.
  if (GetTempFileNameA(folder.c_str(), "~SG", 0, probe) == 0) return false;
  char written[kProbeSize] = {};
  std::memcpy(written, kProbeText, sizeof kProbeText);
  bool ok = false;
  {
    // Opened unshared, this handle must be closed before the second open below can succeed, hence
    // the inner block.
    tanz::UniqueFileHandle out(CreateFileA(probe, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ok = out && WriteWhole(out.get(), written, kProbeSize);
  }
  if (ok) {
    tanz::UniqueFileHandle in(CreateFileA(probe, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    char back[kProbeSize] = {};
    ok = in && ReadWhole(in.get(), back, kProbeSize) && std::strncmp(back, kProbeText, kProbeSize) == 0;
  }
  DeleteFileA(probe);
  return ok;
}

std::optional<FavoriteBytes> WinFavoriteFiles::ReadRecord(const std::string& path) {
  tanz::UniqueFileHandle file(
      CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < static_cast<LONGLONG>(kFavoriteRecordSize)) {
    return std::nullopt;
  }
  FavoriteBytes bytes{};
  if (!ReadWhole(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()))) return std::nullopt;
  return bytes;
}

bool WinFavoriteFiles::WriteRecord(const std::string& path, const FavoriteBytes& bytes) {
  const size_t slash = path.rfind('\\');
  // The temporary file goes into the target's folder because MoveFileExA without
  // MOVEFILE_COPY_ALLOWED cannot move a file across volumes. "C:\fav\a.dat" gives "C:\fav\"; a
  // bare name gives ".".
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  char temp[MAX_PATH];
  if (GetTempFileNameA(folder.c_str(), "~SG", 0, temp) == 0) return false;
  bool ok;
  {
    tanz::UniqueFileHandle file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The data is flushed before the move, so the target's name does not pass to a record that is
    // still only in the cache.
    ok = file && WriteWhole(file.get(), bytes.data(), static_cast<DWORD>(bytes.size())) &&
         FlushFileBuffers(file.get());
  }
  ok = ok && MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temp);
  return ok;
}

std::string AppDataFolder() {
  char path[MAX_PATH];
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

}  // namespace tanzelot
