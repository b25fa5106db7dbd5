#pragma once
// The favourites' files and folders on Windows: the folder checks EnsureFolder asks for,
// the write probe, and reading and writing one record whole or not at all.
#include <optional>
#include <string>

#include "scanner/tanzelot/ui/favorites/favorite_folder.h"
#include "scanner/tanzelot/ui/favorites/favorites_flow.h"

namespace tanzelot {

class WinFolderSystem : public FolderSystem {
 public:
  bool VolumeAnswers(const std::string& root) override;
  PathState StateOf(const std::string& path) override;
  bool CreateFolder(const std::string& path) override;
  bool FolderWritable(const std::string& folder) override;
};

// A "~SG" file made in the folder by the system's unique-name function takes 32 bytes
// ("DummyData", its terminator, zeros) and must give them back; it is deleted in every
// case.
bool TestFolderWritable(const std::string& folder);

class WinFavoriteFiles : public FavoriteFiles {
 public:
  // The first 448 bytes of a file at least that long (longer files are accepted).
  std::optional<FavoriteBytes> ReadRecord(const std::string& path) override;
  // Writes a temporary file beside the target and moves it over the target only when
  // all 448 bytes are on disk; on any failure the temporary file is deleted and an
  // existing target stays as it was.
  bool WriteRecord(const std::string& path, const FavoriteBytes& bytes) override;
};

// The user's application-data folder (created when missing), or empty.
std::string AppDataFolder();

}  // namespace tanzelot
