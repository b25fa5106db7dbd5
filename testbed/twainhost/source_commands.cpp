// Source selection commands: list, open.
#include <cstdio>
#include <functional>

#include "testbed/twainhost/commands.h"
#include "testbed/twainhost/identity_text.h"
#include "testbed/twainhost/source_manager.h"

namespace tanzhost {
namespace {

using SourceVisitor = std::function<bool(int index, const twain::TW_IDENTITY& identity)>;

// Walks the manager's list with MSG_GETFIRST/MSG_GETNEXT until `visit` returns false or
// the list ends. Returns the call that ended the walk (TWRC_ENDOFLIST after a full walk).
CallResult WalkSources(SourceManager& manager, const SourceVisitor& visit) {
  twain::TW_IDENTITY identity{};
  CallResult result =
      manager.Call(nullptr, twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_GETFIRST, &identity);
  for (int index = 0; result.succeeded(); ++index) {
    // A visitor that stops the walk leaves a succeeded result behind, so callers can tell an early
    // stop from TWRC_ENDOFLIST or a failed call.
    if (!visit(index, identity)) return result;
    // Cleared before each MSG_GETNEXT, so that a field the manager leaves unwritten cannot carry
    // over from the previous source.
    identity = twain::TW_IDENTITY{};
    result = manager.Call(nullptr, twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_GETNEXT,
                          &identity);
  }
  return result;
}

}  // namespace

// Loads the manager and opens it; on failure reports and returns the exit code.
int StartManager(SourceManager& manager, bool reportSuccess) {
  std::string error;
  if (!manager.Load(&error)) {
    std::fprintf(stderr, "tanzhost: %s\n", error.c_str());
    return kExitEnvironment;
  }
  CallResult opened = manager.OpenManager();
  // A failure is printed even when the caller did not ask for the success line.
  if (reportSuccess || !opened.succeeded()) PrintLine(FormatCallLine(opened));
  return opened.succeeded() ? kExitOk : kExitTwainFailure;
}

// Copies the first source whose product name matches into `source` and leaves it untouched
// otherwise. False covers both a full walk without a match and a walk that broke off on an error,
// because the walk's result is dropped here.
bool FindSource(SourceManager& manager, const std::string& name, twain::TW_IDENTITY* source) {
  bool found = false;
  WalkSources(manager, [&](int, const twain::TW_IDENTITY& identity) {
    if (!ProductNameEquals(identity, name)) return true;
    *source = identity;
    found = true;
    return false;
  });
  return found;
}

// tanzhost list
int RunList(const Arguments&) {
  SourceManager manager;
  int exitCode = StartManager(manager, false);
  if (exitCode != kExitOk) return exitCode;
  CallResult walk = WalkSources(manager, [](int index, const twain::TW_IDENTITY& identity) {
    PrintLine(FormatSourceLine(index, identity));
    return true;
  });
  // The visitor above never stops the walk, so TWRC_ENDOFLIST is the one normal ending; whatever
  // else comes back is printed and fails the command.
  if (walk.rc != twain::TWRC_ENDOFLIST) {
    PrintLine(FormatCallLine(walk));
    exitCode = kExitTwainFailure;
  }
  // Closed by hand because the destructor would close the manager too, but drop the result and so
  // lose a failure from the exit code.
  CallResult closed = manager.CloseManager();
  if (!closed.succeeded()) {
    PrintLine(FormatCallLine(closed));
    exitCode = kExitTwainFailure;
  }
  return exitCode;
}

// tanzhost open "<ProductName>"
int RunOpen(const Arguments& args) {
  // The caller must pass at least one argument.
  const std::string& name = args[0];
  SourceManager manager;
  int exitCode = StartManager(manager, true);
  if (exitCode != kExitOk) return exitCode;

  // Looked up first: some managers (Wine's) open their first source for an unknown name.
  twain::TW_IDENTITY source{};
  bool found = false;
  // Same search as FindSource, but the walk's result is kept, since it decides below between "no
  // such source" and a list that could not be read.
  CallResult walk = WalkSources(manager, [&](int, const twain::TW_IDENTITY& identity) {
    if (!ProductNameEquals(identity, name)) return true;
    source = identity;
    found = true;
    return false;
  });
  if (!found) {
    if (walk.rc != twain::TWRC_ENDOFLIST) PrintLine(FormatCallLine(walk));
    PrintLine("no-source ProductName=" + QuoteTwainString(name.c_str(), name.size()));
    exitCode = walk.rc == twain::TWRC_ENDOFLIST ? kExitNoSuchSource : kExitTwainFailure;
  } else {
    CallResult opened = manager.OpenSource(&source);
    // The Id is the one in `source` after the call, where the manager writes it.
    PrintLine(FormatCallLine(opened) + " Id=" + std::to_string(source.Id));
    if (opened.succeeded()) {
      CallResult closed = manager.CloseSource(&source);
      PrintLine(FormatCallLine(closed));
      if (!closed.succeeded()) exitCode = kExitTwainFailure;
    } else {
      exitCode = kExitTwainFailure;
    }
  }
  CallResult closed = manager.CloseManager();
  PrintLine(FormatCallLine(closed));
  if (!closed.succeeded()) exitCode = kExitTwainFailure;
  return exitCode;
}

}  // namespace tanzhost
