#pragma once
// Inputs a fuzz target found are kept in its seed corpus (fuzz/corpus/<target>/), and a
// regression test feeds that very file. The test's CMake target defines
// TANZ_FUZZ_CORPUS as the corpus folder.
#include <string>

namespace tanzelot::test {

inline std::string FuzzCorpusFile(const char* target, const char* name) {
#ifdef _WIN32
  // Wine shows the Unix file system as drive Z:.
  const std::string root = "Z:" TANZ_FUZZ_CORPUS;
#else
  const std::string root = TANZ_FUZZ_CORPUS;
#endif
  return root + "/" + target + "/" + name;
}

}  // namespace tanzelot::test
