/*
 * Reads the version record through a replaceable query, falling back to the system call.
 */
#include "common/win/os_version_query.h"

#include <atomic>

namespace tanz {
namespace {

bool QueryVersionFromSystem(OSVERSIONINFOEXA* info) {
  // The call accepts the extended record through the base type and tells them apart by the size
  // field.
  return GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(info)) != FALSE;
}

std::atomic<OsVersionQuery> g_query{nullptr};

}  // namespace

void SetOsVersionQuery(OsVersionQuery query) { g_query.store(query); }

bool QueryOsVersion(OSVERSIONINFOEXA* info) {
  const OsVersionQuery installed = g_query.load();
  return installed ? installed(info) : QueryVersionFromSystem(info);
}

}  // namespace tanz
