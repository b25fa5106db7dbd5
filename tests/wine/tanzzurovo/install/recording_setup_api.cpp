/*
 * Lets tests watch, refuse or alter the installer's Setup API calls. The recording class passes a
 * call on to real_ and then, where something is acquired or released, adjusts a counter according
 * to the result. The derived classes decide first whether to step in and otherwise hand over to
 * the recording version, so a refused call reaches neither the system nor the counters. The
 * counters are mutable because the interface is const, and they have no lock, so one object should
 * not be shared between threads that call it at the same time.
 */
#include "tests/wine/tanzzurovo/install/recording_setup_api.h"

#include <cstring>

namespace tanzzurovo::test {
namespace {

// Not an answer the installer expects from any call (such as "no more items" or "buffer
// too small").
constexpr DWORD kFailure = ERROR_GEN_FAILURE;

// The result type is deduced from the argument, so one helper serves BOOL, device set, module and
// procedure results. The caller picks the value that means failure for its own call.
template <class Result>
Result Fail(Result result) {
  // Set as the last step before returning, so that nothing in between can replace the error the
  // caller reads with GetLastError.
  SetLastError(kFailure);
  return result;
}

}  // namespace

// Returns string literals, so the caller frees nothing. There is no default label, which lets a
// compiler warn when a new Call has no case here; the "?" is reached only by a value without one.
const char* CallName(Call call) {
  switch (call) {
    case Call::kGetClassDevs: return "GetClassDevs";
    case Call::kEnumDeviceInfo: return "EnumDeviceInfo";
    case Call::kGetDeviceDescription: return "GetDeviceDescription";
    case Call::kGetDriver: return "GetDriver";
    case Call::kSetHardwareId: return "SetHardwareId";
    case Call::kGetInfClass: return "GetInfClass";
    case Call::kCreateDeviceInfoList: return "CreateDeviceInfoList";
    case Call::kCreateDeviceInfo: return "CreateDeviceInfo";
    case Call::kRegisterDevice: return "RegisterDevice";
    case Call::kLoadLibrary: return "LoadLibrary";
    case Call::kGetProcAddress: return "GetProcAddress";
    case Call::kUpdateDriver: return "UpdateDriver";
  }
  return "?";
}

// RecordingSetupApi

HDEVINFO RecordingSetupApi::GetClassDevs(const GUID* classGuid, const char* enumerator, HWND parent,
                                         DWORD flags) const {
  const HDEVINFO set = real_.GetClassDevs(classGuid, enumerator, parent, flags);
  // A failed call gives INVALID_HANDLE_VALUE and not null, so a null test here would count
  // failures as open sets.
  if (set != INVALID_HANDLE_VALUE) ++openSets_;
  return set;
}

BOOL RecordingSetupApi::EnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device) const {
  return real_.EnumDeviceInfo(set, index, device);
}

// Nothing runs after the real call, so the error it leaves, such as ERROR_INSUFFICIENT_BUFFER on a
// size query, is still there for the caller.
BOOL RecordingSetupApi::GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property,
                                                  DWORD* dataType, BYTE* buffer, DWORD bufferSize,
                                                  DWORD* requiredSize) const {
  return real_.GetDeviceRegistryProperty(set, device, property, dataType, buffer, bufferSize, requiredSize);
}

BOOL RecordingSetupApi::SetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property,
                                                  const BYTE* buffer, DWORD bufferSize) const {
  return real_.SetDeviceRegistryProperty(set, device, property, buffer, bufferSize);
}

BOOL RecordingSetupApi::GetInfClass(const char* infPath, GUID* classGuid, char* className, DWORD classNameSize,
                                    DWORD* requiredSize) const {
  return real_.GetInfClass(infPath, classGuid, className, classNameSize, requiredSize);
}

HDEVINFO RecordingSetupApi::CreateDeviceInfoList(const GUID* classGuid, HWND parent) const {
  const HDEVINFO set = real_.CreateDeviceInfoList(classGuid, parent);
  // Shares the counter with GetClassDevs because DestroyDeviceInfoList releases both kinds. One
  // set from each and one destroyed leaves OpenSets() at 1.
  if (set != INVALID_HANDLE_VALUE) ++openSets_;
  return set;
}

BOOL RecordingSetupApi::CreateDeviceInfo(HDEVINFO set, const char* deviceName, const GUID* classGuid,
                                         const char* description, HWND parent, DWORD flags,
                                         SP_DEVINFO_DATA* device) const {
  return real_.CreateDeviceInfo(set, deviceName, classGuid, description, parent, flags, device);
}

BOOL RecordingSetupApi::CallClassInstaller(DI_FUNCTION function, HDEVINFO set, SP_DEVINFO_DATA* device) const {
  return real_.CallClassInstaller(function, set, device);
}

BOOL RecordingSetupApi::DestroyDeviceInfoList(HDEVINFO set) const {
  const BOOL destroyed = real_.DestroyDeviceInfoList(set);
  // A refused destroy leaves the count as it was. FailingSetupApi does not override this method or
  // FreeLibrary, so the clean-up after an injected failure is still carried out and counted.
  if (destroyed) --openSets_;
  return destroyed;
}

HMODULE RecordingSetupApi::LoadLibraryA(const char* path) const {
  // Recorded before the attempt, so a path that fails to load is listed too. The path must not be
  // null, since a std::string is built from it.
  libraryPaths_.push_back(path);
  const HMODULE module = real_.LoadLibraryA(path);
  // Counts successful loads, not distinct modules: loading the same library twice gives 2 and
  // takes two successful FreeLibrary calls to return to 0.
  if (module != nullptr) ++loadedLibraries_;
  return module;
}

FARPROC RecordingSetupApi::GetProcAddress(HMODULE module, const char* name) const {
  return real_.GetProcAddress(module, name);
}

BOOL RecordingSetupApi::FreeLibrary(HMODULE module) const {
  const BOOL freed = real_.FreeLibrary(module);
  if (freed) --loadedLibraries_;
  return freed;
}

BOOL RecordingSetupApi::UpdateDriverForPlugAndPlayDevicesA(UpdateDriverForPlugAndPlayDevicesProc update, HWND parent,
                                                           const char* hardwareId, const char* infPath, DWORD flags,
                                                           BOOL* rebootRequired) const {
  // Counts attempts, whatever the real call answers. An update refused by FailingSetupApi does not
  // get this far and is not counted.
  ++driverUpdates_;
  return real_.UpdateDriverForPlugAndPlayDevicesA(update, parent, hardwareId, infPath, flags, rebootRequired);
}

// FailingSetupApi

bool FailingSetupApi::Fails(Call call) const { return call == failing_; }

HDEVINFO FailingSetupApi::GetClassDevs(const GUID* classGuid, const char* enumerator, HWND parent,
                                       DWORD flags) const {
  // The refusal comes before the base call, so no set is made and openSets_ stays balanced without
  // a matching destroy.
  if (Fails(Call::kGetClassDevs)) return Fail(INVALID_HANDLE_VALUE);
  return RecordingSetupApi::GetClassDevs(classGuid, enumerator, parent, flags);
}

BOOL FailingSetupApi::EnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device) const {
  // Fails at any index, 0 included. The error differs from ERROR_NO_MORE_ITEMS, so the caller can
  // tell a broken enumeration from the end of the list.
  if (Fails(Call::kEnumDeviceInfo)) return Fail(FALSE);
  return RecordingSetupApi::EnumDeviceInfo(set, index, device);
}

BOOL FailingSetupApi::GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property,
                                                DWORD* dataType, BYTE* buffer, DWORD bufferSize,
                                                DWORD* requiredSize) const {
  // One API function stands behind two Call values, and the property decides between them. With
  // kGetDriver chosen, a read of SPDRP_DEVICEDESC still goes through while SPDRP_DRIVER fails,
  // with dataType, buffer and requiredSize left unwritten.
  if ((property == SPDRP_DEVICEDESC && Fails(Call::kGetDeviceDescription)) ||
      (property == SPDRP_DRIVER && Fails(Call::kGetDriver))) {
    return Fail(FALSE);
  }
  return RecordingSetupApi::GetDeviceRegistryProperty(set, device, property, dataType, buffer, bufferSize,
                                                      requiredSize);
}

BOOL FailingSetupApi::SetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property,
                                                const BYTE* buffer, DWORD bufferSize) const {
  // Writes of other properties go through even when kSetHardwareId is the chosen failure.
  if (property == SPDRP_HARDWAREID && Fails(Call::kSetHardwareId)) return Fail(FALSE);
  return RecordingSetupApi::SetDeviceRegistryProperty(set, device, property, buffer, bufferSize);
}

BOOL FailingSetupApi::GetInfClass(const char* infPath, GUID* classGuid, char* className, DWORD classNameSize,
                                  DWORD* requiredSize) const {
  if (Fails(Call::kGetInfClass)) return Fail(FALSE);
  return RecordingSetupApi::GetInfClass(infPath, classGuid, className, classNameSize, requiredSize);
}

HDEVINFO FailingSetupApi::CreateDeviceInfoList(const GUID* classGuid, HWND parent) const {
  if (Fails(Call::kCreateDeviceInfoList)) return Fail(INVALID_HANDLE_VALUE);
  return RecordingSetupApi::CreateDeviceInfoList(classGuid, parent);
}

BOOL FailingSetupApi::CreateDeviceInfo(HDEVINFO set, const char* deviceName, const GUID* classGuid,
                                       const char* description, HWND parent, DWORD flags,
                                       SP_DEVINFO_DATA* device) const {
  if (Fails(Call::kCreateDeviceInfo)) return Fail(FALSE);
  return RecordingSetupApi::CreateDeviceInfo(set, deviceName, classGuid, description, parent, flags, device);
}

BOOL FailingSetupApi::CallClassInstaller(DI_FUNCTION function, HDEVINFO set, SP_DEVINFO_DATA* device) const {
  // Only the registration step can be refused; other class installer functions go on to the real
  // call under any choice of failure.
  if (function == DIF_REGISTERDEVICE && Fails(Call::kRegisterDevice)) return Fail(FALSE);
  return RecordingSetupApi::CallClassInstaller(function, set, device);
}

HMODULE FailingSetupApi::LoadLibraryA(const char* path) const {
  // Refused before the recording version runs, so the path does not appear in LibraryPaths()
  // either.
  if (Fails(Call::kLoadLibrary)) return Fail(static_cast<HMODULE>(nullptr));
  return RecordingSetupApi::LoadLibraryA(path);
}

FARPROC FailingSetupApi::GetProcAddress(HMODULE module, const char* name) const {
  if (Fails(Call::kGetProcAddress)) return Fail(static_cast<FARPROC>(nullptr));
  return RecordingSetupApi::GetProcAddress(module, name);
}

BOOL FailingSetupApi::UpdateDriverForPlugAndPlayDevicesA(UpdateDriverForPlugAndPlayDevicesProc update, HWND parent,
                                                         const char* hardwareId, const char* infPath, DWORD flags,
                                                         BOOL* rebootRequired) const {
  // On a refusal rebootRequired is not written, so the caller sees whatever it put there
  // beforehand.
  if (Fails(Call::kUpdateDriver)) return Fail(FALSE);
  return RecordingSetupApi::UpdateDriverForPlugAndPlayDevicesA(update, parent, hardwareId, infPath, flags,
                                                               rebootRequired);
}

// InfVanishingSetupApi

BOOL InfVanishingSetupApi::CallClassInstaller(DI_FUNCTION function, HDEVINFO set, SP_DEVINFO_DATA* device) const {
  const BOOL done = RecordingSetupApi::CallClassInstaller(function, set, device);
  // The deletion must follow the registration and depend on its success: the file is still there
  // while the device is being registered and gone for the steps after it. The result of
  // DeleteFileA is ignored.
  if (function == DIF_REGISTERDEVICE && done) DeleteFileA(infPath_.c_str());
  return done;
}

// StoredDescriptionSetupApi

BOOL StoredDescriptionSetupApi::GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property,
                                                          DWORD* dataType, BYTE* buffer, DWORD bufferSize,
                                                          DWORD* requiredSize) const {
  if (property != SPDRP_DEVICEDESC) {
    return RecordingSetupApi::GetDeviceRegistryProperty(set, device, property, dataType, buffer, bufferSize,
                                                        requiredSize);
  }
  // The size counts stored bytes, plus one for the NUL if there is one: "abc" gives 4 when
  // terminated and 3 when not.
  const DWORD size = static_cast<DWORD>(stored_.size() + (terminated_ ? 1 : 0));
  if (dataType != nullptr) *dataType = REG_SZ;
  // Type and size are written before any of the failure returns, so a failed size query still
  // reports them.
  if (requiredSize != nullptr) *requiredSize = size;
  // Applies only to the query without a buffer. A later read with a large enough buffer skips this
  // branch and succeeds.
  if (buffer == nullptr && sizeQueryError_ != ERROR_SUCCESS) {
    SetLastError(sizeQueryError_);
    return FALSE;
  }
  // With no special error chosen, a null buffer gets the usual "buffer too small" answer, even
  // when the stored size is 0.
  if (buffer == nullptr || bufferSize < size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // c_str() has a NUL after the last character, so copying size() + 1 bytes stays in range. For an
  // unterminated value the buffer byte after the data is left alone.
  std::memcpy(buffer, stored_.c_str(), size);
  return TRUE;
}

}  // namespace tanzzurovo::test
