#pragma once
// Storage for pages too large for one block: a few bands (temporary files on Windows),
// of which only one is addressable at a time, so a page needs one band of address space.
#include <cstdint>
#include <memory>

namespace tanzelot {

class BandStorage {
 public:
  virtual ~BandStorage() = default;
  // Makes `count` zero-filled bands: the first of `firstBytes`, the others of
  // `otherBytes`. False when any of them cannot be had.
  virtual bool Create(int count, uint64_t firstBytes, uint64_t otherBytes) = 0;
  // Makes band `index` addressable (the view of any other band ends); nullptr on failure.
  virtual uint8_t* Map(int index) = 0;
  // Ends the current view, keeping its contents; false when they could not be kept.
  virtual bool Unmap() = 0;
};

using BandStorageFactory = std::unique_ptr<BandStorage> (*)();

// Bands in one std::tmpfile, the current band held in memory: the portable stand-in.
std::unique_ptr<BandStorage> MakePortableBandStorage();

// The factory stores use when they need bands (the portable one until the Windows side
// installs its own). Returns the previous factory.
BandStorageFactory SetBandStorageFactory(BandStorageFactory factory);
BandStorageFactory CurrentBandStorageFactory();

}  // namespace tanzelot
