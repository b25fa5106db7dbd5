// Feeds arbitrary registry keys (as the RegistryKeys entries and the printers' UniqueID
// values carry them) to the removal's registry guard. Whatever the key, a whole tree goes
// only below the maker's key or in a GUID registration of HKEY_CLASSES_ROOT, a root's
// first two levels never go, and the decision does not depend on the key's spelling:
// letter case, doubled, leading or trailing backslashes, or the view (HKLM\SOFTWARE\Classes
// for HKEY_CLASSES_ROOT, Wow6432Node) it is written through. Under code page 932 the rules
// only have to run cleanly and keep their promises on the canonical key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "uninstall/rules/registry_rules.h"
#include "uninstall/text/ansi_text.h"

namespace {

bool Cp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A machine whose classes are used by the hash of their folded names (any letter case
// answers alike, as the registry does); a key has shell verbs by its last name and depth.
class HashedClassUse : public uninstall::ClassUse {
 public:
  explicit HashedClassUse(std::uint8_t seed) : seed_(seed) {}
  bool NamedByFileType(const std::string& name) override { return Bit(name, 1); }
  bool HasShellVerbs(const std::string& path) override {
    const std::size_t last = path.rfind('\\');
    const std::size_t depth = static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\'));
    return Bit(last == std::string::npos ? path : path.substr(last + 1), 2 + static_cast<unsigned>(depth % 3));
  }

 private:
  bool Bit(const std::string& text, unsigned salt) const {
    return ((std::hash<std::string>()(uninstall::FoldCase(text)) + salt) & seed_ & 7) == 7;
  }
  std::uint8_t seed_;
};

bool SameDecision(const uninstall::RegistryDecision& a, const uninstall::RegistryDecision& b) {
  return a.refusal == b.refusal && a.wholeTree == b.wholeTree && a.treeRefused == b.treeRefused;
}

bool HasLeadByte(std::string_view text) {
  for (char c : text) {
    if (Cp932LeadByte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A key path of any length the scripts' lines and the registry can hold, and longer.
  if (size < 2 || size > 65536) return 0;
  const bool cp932 = data[0] & 1;
  const uninstall::LeadBytePredicate previous = uninstall::SetLeadByteTest(cp932 ? &Cp932LeadByte : nullptr);
  const auto root = static_cast<uninstall::RegistryRoot>((data[0] >> 1) % 4);
  const auto deletion = static_cast<uninstall::RegistryDeletion>((data[0] >> 3) % 3);
  HashedClassUse classes(data[1]);
  const std::string key(reinterpret_cast<const char*>(data + 2), size - 2);

  const uninstall::RegistryDecision decision = uninstall::CheckRegistryDeletion(root, key, deletion, classes);
  CHECK(uninstall::RefusalName(decision.refusal) != nullptr);
  CHECK(!(decision.wholeTree && decision.treeRefused));
  if (decision.refusal != uninstall::Refusal::kNone) CHECK(!decision.wholeTree && !decision.treeRefused);
  if (deletion != uninstall::RegistryDeletion::kKeyTree) CHECK(!decision.wholeTree && !decision.treeRefused);

  const uninstall::CanonicalKey canonical = uninstall::CanonicalRegistryKey(root, key);
  for (const std::string& name : canonical.names) CHECK(!name.empty());
  const auto is = [&](std::size_t index, const char* name) {
    return canonical.names.size() > index && uninstall::TextsEqual(canonical.names[index], name);
  };
  const bool belowMaker = is(0, "SOFTWARE") && is(1, "NORVEL TASCOMI");
  if (decision.refusal == uninstall::Refusal::kNone && canonical.store != uninstall::KeyStore::kClasses) {
    CHECK(canonical.names.size() >= 3 || (belowMaker && canonical.names.size() == 2));
  }
  if (decision.wholeTree) {
    if (canonical.store == uninstall::KeyStore::kClasses) {
      CHECK(canonical.names.size() >= 2 && uninstall::IsBracedGuid(canonical.names[1]));
      CHECK(is(0, "CLSID") || is(0, "AppID") || is(0, "TypeLib") || is(0, "Interface"));
    } else {
      CHECK(belowMaker && canonical.names.size() > 2);
    }
  }
  if (canonical.store == uninstall::KeyStore::kClasses && decision.refusal == uninstall::Refusal::kNone &&
      !canonical.names.empty()) {
    CHECK(canonical.names[0][0] != '.' && canonical.names[0][0] != '*');
    CHECK(!classes.NamedByFileType(canonical.names[0]));
  }

  // Other spellings of the same key: the same decision and the same canonical text.
  const std::string normal = uninstall::NormalKeyPath(key);
  CHECK(uninstall::NormalKeyPath(normal) == normal);
  if (!cp932 || !HasLeadByte(key)) {
    std::string doubled = "\\";
    for (char c : normal) {
      doubled += c;
      if (c == '\\') doubled += '\\';
    }
    doubled += "\\";
    const std::string respellings[] = {doubled, uninstall::FoldCase(key)};
    for (const std::string& other : respellings) {
      CHECK(SameDecision(uninstall::CheckRegistryDeletion(root, other, deletion, classes), decision));
      CHECK(uninstall::CanonicalKeyText(root, other) == uninstall::CanonicalKeyText(root, key));
    }
    if (root == uninstall::RegistryRoot::kClassesRoot) {
      const std::string throughMachine = "SOFTWARE\\Classes\\" + key;
      const uninstall::RegistryDecision viaMachine = uninstall::CheckRegistryDeletion(
          uninstall::RegistryRoot::kLocalMachine, throughMachine, deletion, classes);
      CHECK(SameDecision(viaMachine, decision));
      CHECK(uninstall::CanonicalKeyText(uninstall::RegistryRoot::kLocalMachine, throughMachine) ==
            uninstall::CanonicalKeyText(root, key));
    }
    if (root == uninstall::RegistryRoot::kLocalMachine && is(0, "SOFTWARE") &&
        uninstall::TextsEqual(normal.substr(0, 9), "SOFTWARE\\")) {
      const std::string wow = "SOFTWARE\\Wow6432Node\\" + normal.substr(9);
      CHECK(SameDecision(uninstall::CheckRegistryDeletion(root, wow, deletion, classes), decision));
    }
  }
  uninstall::SetLeadByteTest(previous);
  return 0;
}
