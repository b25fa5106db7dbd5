#pragma once
// The host's side of the wire, written out by hand from the protocol so the tests do not
// trust the simulator's own decoding: command blocks and a small driver that exchanges
// them with a simulator in-process.
#include <cstdint>
#include <vector>

#include "testbed/devicesim/device_simulator.h"
#include "testbed/devicesim/window.h"

namespace devicesim_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Block(uint8_t opcode, uint8_t parameter) {
  Bytes b(64, 0);
  b[0] = 0x03;
  b[1] = opcode;
  b[2] = parameter;
  return b;
}

inline void PutU32(Bytes* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutU16(Bytes* b, size_t at, uint16_t v) {
  (*b)[at] = static_cast<uint8_t>(v & 0xFF);
  (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline Bytes StatusCommand() { return Block(0x09, 1); }
inline Bytes StopCommand() { return Block(0x0A, 0); }
inline Bytes GeometryCommand() { return Block(0x0B, 8); }
inline Bytes StatusBlockCommand(bool sibling = false) { return Block(0x0D, sibling ? 10 : 11); }
inline Bytes StateCommand() { return Block(0x0F, 1); }
inline Bytes InfoBlockCommand() { return Block(0x12, 11); }

inline Bytes StartCommand(uint32_t total) {
  Bytes b = Block(0x08, 4);
  PutU32(&b, 6, total);
  b[10] = 1;
  return b;
}

inline Bytes ReadBlockCommand(uint32_t length) {
  Bytes b = Block(0x0E, 4);
  PutU32(&b, 6, length);
  return b;
}

struct WindowArgs {
  uint8_t resolution = 2;
  uint8_t colour = 3;
  uint8_t threshold = 5;
  uint8_t paper = 0xFF;
  uint16_t left = 0, top = 0, width = 0, height = 0;
  uint8_t feed = 0;
};

inline Bytes WindowCommand(const WindowArgs& w, bool sibling = false) {
  Bytes b = Block(0x0C, sibling ? 0x0D : 0x11);
  b[6] = w.resolution;
  b[7] = w.colour;
  b[8] = w.threshold;
  b[9] = w.paper;
  PutU16(&b, 10, w.left);
  PutU16(&b, 12, w.top);
  PutU16(&b, 14, w.width);
  PutU16(&b, 16, w.height);
  if (!sibling) b[18] = w.feed;
  return b;
}

inline devicesim::Window ToWindow(const WindowArgs& a) {
  devicesim::Window w;
  w.resolutionCode = a.resolution;
  w.colourCode = a.colour;
  w.thresholdCode = a.threshold;
  w.paperCode = a.paper;
  w.left = a.left;
  w.top = a.top;
  w.width = a.width;
  w.height = a.height;
  w.feed = a.feed;
  return w;
}

// Sends one block and collects every chunk the device queued in answer.
inline std::vector<Bytes> Exchange(devicesim::DeviceSimulator& sim, const Bytes& command) {
  sim.FromHost(command.data(), command.size());
  std::vector<Bytes> chunks;
  while (sim.HasOutput()) chunks.push_back(sim.NextChunk());
  return chunks;
}

// The answer as one byte string (chunks joined).
inline Bytes Answer(devicesim::DeviceSimulator& sim, const Bytes& command) {
  Bytes all;
  for (const Bytes& c : Exchange(sim, command)) all.insert(all.end(), c.begin(), c.end());
  return all;
}

struct Page {
  uint16_t pixels = 0;
  uint16_t lines = 0;
  uint32_t lineBytes = 0;
  Bytes data;
  size_t chunks = 0;
};

inline uint32_t LineBytesFor(uint8_t colour, uint16_t pixels) {
  const uint32_t bits = colour <= 1 ? 1 : colour == 2 ? 8 : 24;
  return (bits * pixels + 7) / 8;
}

// A page the way the back end drives it: window, geometry, start, then blocks of whole
// lines of at most 65535 bytes.
inline Page ScanPage(devicesim::DeviceSimulator& sim, const WindowArgs& w, bool sibling = false) {
  Page page;
  Exchange(sim, WindowCommand(w, sibling));
  const Bytes g = Answer(sim, GeometryCommand());
  if (g.size() != 8) return page;
  page.pixels = static_cast<uint16_t>(g[0] | (g[1] << 8));
  page.lines = static_cast<uint16_t>(g[2] | (g[3] << 8));
  page.lineBytes = LineBytesFor(w.colour, page.pixels);
  const uint64_t total = static_cast<uint64_t>(page.lineBytes) * page.lines;
  Exchange(sim, StartCommand(static_cast<uint32_t>(total)));
  if (page.lineBytes == 0) return page;
  const uint32_t blockSize = 65535 / page.lineBytes * page.lineBytes;
  uint64_t left = total;
  while (left > 0 && blockSize > 0) {
    const uint32_t n = static_cast<uint32_t>(left < blockSize ? left : blockSize);
    const std::vector<Bytes> chunks = Exchange(sim, ReadBlockCommand(n));
    page.chunks += chunks.size();
    for (const Bytes& c : chunks) page.data.insert(page.data.end(), c.begin(), c.end());
    left -= n;
  }
  return page;
}

}  // namespace devicesim_test
