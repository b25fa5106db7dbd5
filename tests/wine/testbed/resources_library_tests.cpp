// The stand-in resource library T7310RES.dll as a module: it loads in both
// ways a program may load it, carries no code, and holds the string, icons,
// tool bar bitmaps, orientation pictures and version block the driver asks for.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "testing/stand_in_files.h"

namespace {

// A view into the loaded module: valid while the module is loaded, and not freed by its holder.
struct ResourceBytes {
  const uint8_t* data = nullptr;
  DWORD size = 0;
};

// Gives null data and size 0 when the resource does not exist, which callers have to check.
ResourceBytes FindBytes(HMODULE module, int id, LPCSTR type) {
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  HGLOBAL loaded = info != nullptr ? LoadResource(module, info) : nullptr;
  if (loaded == nullptr) return {};
  return {static_cast<const uint8_t*>(LockResource(loaded)), SizeofResource(module, info)};
}

// Icons and other GDI objects need different release calls, hence two deleters.
struct IconDestroy {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct GdiDelete {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroy>;
using GdiHandle = std::unique_ptr<void, GdiDelete>;

// Loads the library anew for each test as an ordinary module, not as a data file. The header test
// relies on this, because only then is the module handle the address of the mapped image.
class ResourceLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = testbed::LoadStandInResourceLibrary(0);
    ASSERT_NE(library_, nullptr) << "T7310RES.dll beside the test program, error "
                                 << GetLastError();
  }

  testbed::ModuleHandle library_;
};

TEST_F(ResourceLibrary, LoadsAlsoAsADataFile) {
  // Loaded while library_ still holds the ordinary mapping, so both kinds of handle exist side by
  // side.
  testbed::ModuleHandle data = testbed::LoadStandInResourceLibrary(LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr) << "error " << GetLastError();
  EXPECT_NE(FindResourceA(data.get(), MAKEINTRESOURCEA(2000), RT_DIALOG), nullptr);
}

TEST_F(ResourceLibrary, HasNoEntryPointAndImportsNothing) {
  auto base = reinterpret_cast<const uint8_t*>(library_.get());
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
  // The DOS header gives the offset of the PE headers; both signatures are checked before the
  // fields behind them are used.
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt->OptionalHeader.AddressOfEntryPoint, 0u);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // A directory of size 0 means no imports. A directory may also exist and hold only the zeroed
  // descriptor that ends the table, so a first Name of 0 counts as none too.
  if (imports.Size != 0) {
    auto first = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    EXPECT_EQ(first->Name, 0u) << "imports " << reinterpret_cast<const char*>(base + first->Name);
  }
}

TEST_F(ResourceLibrary, WindowsSocketsFailureTextLoads) {
  // Filled bytes on both sides of the text area reveal a write outside it: with 8 guard bytes and
  // 512 for the text, the guards are buffer[0] to [7] and buffer[520] to [527].
  constexpr size_t kGuard = 8;
  char buffer[kGuard + 512 + kGuard];
  std::memset(buffer, 0x5A, sizeof(buffer));
  char* text = buffer + kGuard;
  int length = LoadStringA(library_.get(), 101, text, 512);
  ASSERT_GT(length, 0) << "string resource 101";
  // LoadStringA returns the length without the terminator, so a difference here would mean a zero
  // character inside the text.
  EXPECT_EQ(std::strlen(text), static_cast<size_t>(length));
  for (size_t i = 0; i < kGuard; ++i) {
    EXPECT_EQ(buffer[i], 0x5A);
    EXPECT_EQ(buffer[kGuard + 512 + i], 0x5A);
  }
}

// One image of an icon group (GRPICONDIRENTRY, packed to 14 bytes).
bool GroupHasImage(const ResourceBytes& group, int size) {
  // The group header takes 6 bytes, with the image count in bytes 4 and 5, low byte first.
  if (group.data == nullptr || group.size < 6) return false;
  const uint16_t count = static_cast<uint16_t>(group.data[4] | (group.data[5] << 8));
  // Stops at the first entry that would reach past the data, whatever the count says. Two images
  // need 6 + 14 * 2 = 34 bytes.
  for (uint16_t i = 0; i < count && 6u + 14u * (i + 1u) <= group.size; ++i) {
    const uint8_t* entry = group.data + 6 + 14 * i;
    // The size is stored in one byte, so 256 does not fit and is written as 0.
    const int width = entry[0] == 0 ? 256 : entry[0];
    const int height = entry[1] == 0 ? 256 : entry[1];
    if (width == size && height == size) return true;
  }
  return false;
}

TEST_F(ResourceLibrary, IconsHoldTheSizesTheirUsersDraw) {
  struct Case {
    int id;
    int size;
    const char* use;
  } const kCases[] = {
      {2008, 19, "tab image, brightness and contrast"},
      {2006, 19, "tab image, filters"},
      {2005, 19, "tab image, tone curve"},
      {2007, 19, "tab image, levels"},
      {2009, 19, "tab image, colour balance"},
      {2010, 19, "tab image, hue and saturation"},
      {2014, 16, "small icon of the main dialog"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.use);
    // Looks for an image of exactly this size. LoadImageA alone would not show that, as it scales
    // another image when the size is missing.
    EXPECT_TRUE(GroupHasImage(FindBytes(library_.get(), c.id, RT_GROUP_ICON), c.size));
    IconHandle icon(static_cast<HICON>(
        LoadImageA(library_.get(), MAKEINTRESOURCEA(c.id), IMAGE_ICON, c.size, c.size, 0)));
    EXPECT_NE(icon, nullptr);
  }
}

TEST_F(ResourceLibrary, ToolBarStripsHoldEightImagesOf22Pixels) {
  for (int id : {8033, 8034, 8035}) {
    SCOPED_TRACE("bitmap " + std::to_string(id));
    GdiHandle bitmap(
        LoadImageA(library_.get(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib;
    std::memset(&dib, 0, sizeof(dib));
    // Only a DIB section fills the whole structure; for an ordinary bitmap GetObjectA returns a
    // smaller size. LR_CREATEDIBSECTION above is what keeps the stored colour depth and gives
    // access to the pixels.
    ASSERT_EQ(GetObjectA(bitmap.get(), sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    EXPECT_EQ(dib.dsBm.bmWidth, 8 * 22);
    EXPECT_EQ(dib.dsBm.bmHeight, 22);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);
    // The key colour of the image lists' masks fills the corners.
    const uint8_t* topLeft = static_cast<const uint8_t*>(dib.dsBm.bmBits) +
                             static_cast<size_t>(dib.dsBm.bmWidthBytes) * 21;  // bottom-up
    EXPECT_EQ(topLeft[0], 0xFF);                                               // blue
    EXPECT_EQ(topLeft[1], 0x00);                                               // green
    EXPECT_EQ(topLeft[2], 0xFF);                                               // red
  }
}

// The parts of a TIFF file that the driver's picture loader relies on.
struct TiffFacts {
  // Set as the last step of reading, so any early return leaves it false.
  bool readable = false;
  // nextDirectory starts at 1 because 0 is the value that means no further image.
  uint32_t entries = 0, nextDirectory = 1;
  uint32_t width = 0, height = 0, compression = 0, samples = 0, bitsPerPixel = 0;
  uint32_t stripOffset = 0;
};

TiffFacts ReadTiffFacts(const ResourceBytes& file) {
  TiffFacts facts;
  const uint8_t* p = file.data;
  const size_t size = file.size;
  if (p == nullptr || size < 8 || (p[0] != 'I' && p[0] != 'M') || p[1] != p[0]) return facts;
  const bool big = p[0] == 'M';
  // Reads in the file's byte order and yields 0 past the end, so a wrong offset in the file cannot
  // lead outside the data. u32 is built from two of these reads and is bounded in the same way.
  auto u16 = [&](size_t at) -> uint32_t {
    return at + 2 > size ? 0 : big ? (p[at] << 8) | p[at + 1] : p[at] | (p[at + 1] << 8);
  };
  auto u32 = [&](size_t at) -> uint32_t {
    return big ? (u16(at) << 16) | u16(at + 2) : u16(at) | (u16(at + 2) << 16);
  };
  if (u16(2) != 42) return facts;
  const size_t dir = u32(4);
  facts.entries = u16(dir);
  // A directory is a 2-byte count, 12 bytes for each entry and a 4-byte link to the next one. Ten
  // entries at offset 8 need 8 + 2 + 120 + 4 = 134 bytes.
  if (dir + 2 + 12 * facts.entries + 4 > size) return facts;
  for (uint32_t i = 0; i < facts.entries; ++i) {
    const size_t e = dir + 2 + 12 * i;
    const uint32_t tag = u16(e), type = u16(e + 2), count = u32(e + 4);
    // A 16-bit value (type 3) occupies the first two bytes of the 4-byte field. In a big-endian
    // file the value 3 is stored as 00 03 00 00, which read as 32 bits would give 0x30000.
    const uint32_t inField = type == 3 ? u16(e + 8) : u32(e + 8);
    switch (tag) {
      case 256:
        facts.width = inField;
        break;
      case 257:
        facts.height = inField;
        break;
      case 259:
        facts.compression = inField;
        break;
      case 273:
        // With several strips the field holds the offset of a table, whose first value is taken.
        facts.stripOffset = count == 1 ? inField : u32(u32(e + 8));
        break;
      case 277:
        facts.samples = inField;
        break;
      case 258:
        // Two 16-bit values fit into the field itself and are taken to be equal. For more, the
        // field is an offset to them: three samples of 8 bits are added up to 24.
        if (count * 2 <= 4) {
          facts.bitsPerPixel = inField * count;
        } else {
          for (uint32_t k = 0; k < count; ++k) facts.bitsPerPixel += u16(u32(e + 8) + 2 * k);
        }
        break;
      default:
        break;
    }
  }
  facts.nextDirectory = u32(dir + 2 + 12 * facts.entries);
  facts.readable = true;
  return facts;
}

TEST_F(ResourceLibrary, OrientationPicturesAreSingleUncompressedTiffsThatFitTheIcon) {
  constexpr uint32_t kIconWidth = 52, kIconHeight = 26;
  for (int id = 8021; id <= 8032; ++id) {
    SCOPED_TRACE("picture " + std::to_string(id));
    // A bitmap of the same number would be taken instead of the raw data.
    EXPECT_EQ(FindResourceA(library_.get(), MAKEINTRESOURCEA(id), RT_BITMAP), nullptr);
    const ResourceBytes file = FindBytes(library_.get(), id, RT_RCDATA);
    ASSERT_NE(file.data, nullptr);
    const TiffFacts tiff = ReadTiffFacts(file);
    ASSERT_TRUE(tiff.readable);
    EXPECT_LE(tiff.entries, 32u) << "directory entries the loader reads";
    EXPECT_EQ(tiff.nextDirectory, 0u) << "one image only";
    EXPECT_EQ(tiff.compression, 1u);
    EXPECT_TRUE(tiff.samples == 3 || tiff.samples == 4) << tiff.samples;
    EXPECT_EQ(tiff.bitsPerPixel, 8 * tiff.samples);
    EXPECT_GT(tiff.width, 0u);
    EXPECT_LE(tiff.width, kIconWidth);
    EXPECT_GT(tiff.height, 0u);
    EXPECT_LE(tiff.height, kIconHeight);
    // Bits are rounded up to whole bytes: 52 pixels of 24 bits are 1248 bits, or 156 bytes. The
    // 64-bit type keeps the products from overflowing.
    const uint64_t rowBytes = (uint64_t{tiff.bitsPerPixel} * tiff.width + 7) / 8;
    EXPECT_LE(tiff.stripOffset + rowBytes * tiff.height, file.size) << "pixels inside the data";
  }
}

TEST_F(ResourceLibrary, VersionBlockGivesTheFileVersionThroughItsFirstTranslation) {
  const std::string path = testbed::PathBesideProgram("T7310RES.dll");
  DWORD ignored = 0;
  // The version functions read the file by its path, independently of the module that the fixture
  // loaded.
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // One translation is a language and a code page of two bytes each. Only the first is used, and
  // both go into the query as four hex digits: 0x0409 and 0x04E4 give 040904e4.
  ASSERT_GE(length, 4u);
  char query[64];
  snprintf(query, sizeof(query), "\\StringFileInfo\\%04x%04x\\FileVersion", translation[0],
           translation[1]);
  char* version = nullptr;
  // The returned pointer lies inside block, which therefore has to outlive its use.
  ASSERT_TRUE(VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&version), &length));
  ASSERT_NE(version, nullptr);
  EXPECT_GT(std::strlen(version), 0u);
  EXPECT_LE(std::strlen(version), 15u) << "fits the 16-byte field of the about box";
}

}  // namespace
