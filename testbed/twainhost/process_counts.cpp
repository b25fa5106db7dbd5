/*
 * Counts the threads and handles of the calling process and samples a fresh handle's value.
 * Threads come from a system-wide snapshot filtered by process id. Handles come from the direct
 * query, or, when that fails or gives 0, from a walk over the system's whole handle list.
 */
#include "testbed/twainhost/process_counts.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstddef>
#include <vector>

namespace tanzhost {
namespace {

// The extended handle list of NtQuerySystemInformation, as documented for that class.
constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr LONG kStatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);
// Upper limit of the buffer's growth: from 64 KiB it doubles at most ten times to 64 MiB, and a
// list that still does not fit ends in -1.
constexpr size_t kLargestHandleList = size_t{64} << 20;

struct HandleEntry {
  void* object;
  ULONG_PTR processId;
  ULONG_PTR handleValue;
  ULONG grantedAccess;
  USHORT creatorBackTraceIndex;
  USHORT objectTypeIndex;
  ULONG handleAttributes;
  ULONG reserved;
};
struct HandleList {
  ULONG_PTR count;
  ULONG_PTR reserved;
  HandleEntry entries[1];
};
// The entries are read straight from the system's buffer, so a changed field size would shift
// every later entry: 3*8 + 4 + 2 + 2 + 4 + 4 = 40.
static_assert(sizeof(void*) != 8 || sizeof(HandleEntry) == 40, "64-bit entry layout");
static_assert(sizeof(void*) != 4 || sizeof(HandleEntry) == 28, "32-bit entry layout");
static_assert(offsetof(HandleList, entries) == 2 * sizeof(ULONG_PTR), "list header");

using QuerySystemInformation = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);

long HandlesInSystemList() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  const auto query = ntdll ? reinterpret_cast<QuerySystemInformation>(
                                 reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")))
                           : nullptr;
  if (query == nullptr) return -1;
  std::vector<unsigned char> buffer(size_t{1} << 16);
  for (;;) {
    ULONG needed = 0;
    const LONG status = query(kSystemExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == kStatusInfoLengthMismatch && buffer.size() < kLargestHandleList) {
      // The list can grow between two calls, so the size is doubled and the query repeated.
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (status != 0) return -1;
    break;
  }
  const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
  const size_t room = (buffer.size() - offsetof(HandleList, entries)) / sizeof(HandleEntry);
  // Never reads past the buffer, whatever count the header gives: 64 KiB has room for (65536 - 16)
  // / 40 = 1638 entries in 64-bit.
  const size_t count = list->count < room ? static_cast<size_t>(list->count) : room;
  long mine = 0;
  for (size_t i = 0; i < count; ++i) {
    if (list->entries[i].processId == GetCurrentProcessId()) ++mine;
  }
  return mine;
}

}  // namespace

int ThreadsOfThisProcess() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  // Thread32First fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

long HandlesOfThisProcess() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return static_cast<long>(count);
  return HandlesInSystemList();
}

uintptr_t ProbeHandleValue() {
  HANDLE probe = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const uintptr_t value = reinterpret_cast<uintptr_t>(probe);
  // Closed at once, so that probing adds no handle itself; a failed creation yields 0.
  if (probe) CloseHandle(probe);
  return value;
}

}  // namespace tanzhost
