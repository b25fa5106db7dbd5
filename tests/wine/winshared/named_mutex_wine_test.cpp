#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <string>

#include "child_modes.h"
#include "scanner/tanzelot/engine/winshared/named_mutex.h"
#include "common/win/scoped_kernel_handle.h"
#include "test_support.h"

namespace tanz {
namespace {

// Written into out handles that must stay untouched.
const HANDLE kPoisonHandle = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(0x0BADC0DE));

// Releases whatever a test left held.
class HeldMutex {
 public:
  HeldMutex() = default;
  HeldMutex(const HeldMutex&) = delete;
  HeldMutex& operator=(const HeldMutex&) = delete;
  ~HeldMutex() {
    if (handle != kPoisonHandle) ReleaseNamedMutex(&handle);
  }
  HANDLE handle = kPoisonHandle;
};

TEST(NamedMutex, CreateMakesItPresentAndReleaseRemovesIt) {
  struct Case {
    const char* what;
    std::string name;
  } const kCases[] = {
      {"session name", test::UniqueName("mutex")},
      {"global name", "Global\\" + test::UniqueName("mutex")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(IsNamedMutexPresent(c.name.c_str()));
    HeldMutex held;
    ASSERT_TRUE(CreateNamedMutex(c.name.c_str(), &held.handle));
    ASSERT_NE(held.handle, kPoisonHandle);
    ASSERT_NE(held.handle, nullptr);
    EXPECT_TRUE(IsNamedMutexPresent(c.name.c_str()));
    ReleaseNamedMutex(&held.handle);
    EXPECT_EQ(held.handle, nullptr);
    EXPECT_FALSE(IsNamedMutexPresent(c.name.c_str()));
  }
}

TEST(NamedMutex, SecondCreateFailsAndLeavesTheOutHandleUntouched) {
  const std::string name = test::UniqueName("mutex");
  HeldMutex first;
  ASSERT_TRUE(CreateNamedMutex(name.c_str(), &first.handle));
  HANDLE second = kPoisonHandle;
  EXPECT_FALSE(CreateNamedMutex(name.c_str(), &second));
  EXPECT_EQ(second, kPoisonHandle);
  // The refused create closed its own handle only: the first one still holds the name.
  EXPECT_TRUE(IsNamedMutexPresent(name.c_str()));
  ReleaseNamedMutex(&first.handle);
  EXPECT_FALSE(IsNamedMutexPresent(name.c_str()));
}

TEST(NamedMutex, RefusesMissingArguments) {
  HANDLE out = kPoisonHandle;
  EXPECT_FALSE(CreateNamedMutex(nullptr, &out));  // an unnamed mutex would lock nothing
  EXPECT_FALSE(CreateNamedMutex("", &out));
  EXPECT_EQ(out, kPoisonHandle);
  EXPECT_FALSE(CreateNamedMutex(test::UniqueName("mutex").c_str(), nullptr));
  EXPECT_FALSE(IsNamedMutexPresent(nullptr));
  EXPECT_FALSE(IsNamedMutexPresent(""));
}

TEST(NamedMutex, ReleaseOfNothingDoesNothing) {
  ReleaseNamedMutex(nullptr);
  HANDLE none = nullptr;
  ReleaseNamedMutex(&none);
  EXPECT_EQ(none, nullptr);
}

TEST(NamedMutex, HandleIsNotInheritable) {
  HeldMutex held;
  ASSERT_TRUE(CreateNamedMutex(test::UniqueName("mutex").c_str(), &held.handle));
  DWORD flags = 0xFFFFFFFF;
  ASSERT_TRUE(GetHandleInformation(held.handle, &flags));
  EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
}

// Whether the security descriptor carries a DACL that is present but null (open to all).
bool HasNullDacl(HANDLE object) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    ADD_FAILURE() << "security not readable";
    return true;
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL read = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &read, &defaulted);
  LocalFree(descriptor);
  return present && read == nullptr;
}

TEST(NamedMutex, KeepsDefaultSecurityRatherThanANullDacl) {
  // The check itself first: a mutex made with a null DACL is seen as such.
  SECURITY_DESCRIPTOR open_to_all{};
  InitializeSecurityDescriptor(&open_to_all, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&open_to_all, TRUE, nullptr, FALSE);
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), &open_to_all, FALSE};
  ScopedKernelHandle control(
      CreateMutexA(&attributes, FALSE, test::UniqueName("null dacl").c_str()));
  ASSERT_TRUE(control);
  ASSERT_TRUE(HasNullDacl(control.get()));

  HeldMutex held;
  ASSERT_TRUE(CreateNamedMutex(test::UniqueName("mutex").c_str(), &held.handle));
  EXPECT_FALSE(HasNullDacl(held.handle));
}

// A mutex whose access list admits nobody stands for another user's or an elevated
// process's lock: it exists, but opening it for full access is denied.
TEST(NamedMutex, AMutexClosedToUsCountsAsHeld) {
  const std::string name = test::UniqueName("closed");
  SECURITY_DESCRIPTOR nobody{};
  InitializeSecurityDescriptor(&nobody, SECURITY_DESCRIPTOR_REVISION);
  ACL empty_acl{};
  InitializeAcl(&empty_acl, sizeof(empty_acl), ACL_REVISION);
  SetSecurityDescriptorDacl(&nobody, TRUE, &empty_acl, FALSE);
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), &nobody, FALSE};
  ScopedKernelHandle foreign(CreateMutexA(&attributes, FALSE, name.c_str()));
  ASSERT_TRUE(foreign);
  // The fixture holds: a plain create is refused.
  SetLastError(ERROR_SUCCESS);
  ScopedKernelHandle probe(CreateMutexA(nullptr, FALSE, name.c_str()));
  ASSERT_FALSE(probe);
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  HANDLE out = kPoisonHandle;
  EXPECT_FALSE(CreateNamedMutex(name.c_str(), &out));
  EXPECT_EQ(out, kPoisonHandle);
  EXPECT_TRUE(IsNamedMutexPresent(name.c_str()));
}

// Named manual-reset events shared with a child copy of this program.
struct ChildEvents {
  ChildEvents()
      : ready_name(test::UniqueName("ready")),
        release_name(test::UniqueName("release")),
        ready(CreateEventA(nullptr, TRUE, FALSE, ready_name.c_str())),
        release(CreateEventA(nullptr, TRUE, FALSE, release_name.c_str())) {}
  std::string ready_name;
  std::string release_name;
  ScopedKernelHandle ready;
  ScopedKernelHandle release;
};

TEST(NamedMutex, AMutexHeldByAnotherProcessIsSeenAsHeld) {
  for (const std::string& name :
       {test::UniqueName("cross"), "Global\\" + test::UniqueName("cross")}) {
    SCOPED_TRACE(name);
    ChildEvents events;
    ASSERT_TRUE(events.ready && events.release);
    auto child = test::ChildProcess::Start(
        test::OwnProgramPath(),
        {test::kHoldMutex, name, events.ready_name, events.release_name});
    ASSERT_TRUE(child.has_value()) << GetLastError();
    const HANDLE waits[] = {events.ready.get(), child->handle()};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, test::kChildTimeoutMs), WAIT_OBJECT_0)
        << "the child did not take the mutex";

    HANDLE out = kPoisonHandle;
    EXPECT_FALSE(CreateNamedMutex(name.c_str(), &out));
    EXPECT_EQ(out, kPoisonHandle);
    EXPECT_TRUE(IsNamedMutexPresent(name.c_str()));

    SetEvent(events.release.get());
    EXPECT_EQ(child->WaitForExit(), std::optional<DWORD>(0));
    // The holder is gone, and with it the mutex: the lock is free again.
    EXPECT_FALSE(IsNamedMutexPresent(name.c_str()));
    HeldMutex held;
    EXPECT_TRUE(CreateNamedMutex(name.c_str(), &held.handle));
  }
}

// A host's child process that inherited the handle would keep the device locked after the
// host released it. The first row shows the fixture sees that fault.
TEST(NamedMutex, AChildOfTheHolderDoesNotKeepTheMutexAlive) {
  struct Case {
    const char* what;
    bool plain_inheritable_handle;
    bool present_while_child_runs;
  } const kCases[] = {
      {"inheritable handle (the fault)", true, true},
      {"CreateNamedMutex", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string name = test::UniqueName("inherit");
    HANDLE mutex = nullptr;
    if (c.plain_inheritable_handle) {
      SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
      mutex = CreateMutexA(&inheritable, FALSE, name.c_str());
    } else {
      ASSERT_TRUE(CreateNamedMutex(name.c_str(), &mutex));
    }
    ASSERT_NE(mutex, nullptr);
    ChildEvents events;
    ASSERT_TRUE(events.release);
    auto child = test::ChildProcess::Start(test::OwnProgramPath(),
                                           {test::kWaitForRelease, events.release_name},
                                           /*inherit_handles=*/true);
    ASSERT_TRUE(child.has_value()) << GetLastError();

    ReleaseNamedMutex(&mutex);
    EXPECT_EQ(IsNamedMutexPresent(name.c_str()), c.present_while_child_runs);
    EXPECT_TRUE(child->IsRunning());

    SetEvent(events.release.get());
    EXPECT_EQ(child->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_FALSE(IsNamedMutexPresent(name.c_str()));
  }
}

}  // namespace
}  // namespace tanz
