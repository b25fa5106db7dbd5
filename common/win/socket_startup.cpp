/*
 * Pairs one successful WSAStartup with one WSACleanup; repeated calls do nothing, and a failed
 * start can be retried.
 */
#include "common/win/socket_startup.h"

#include <winsock2.h>

namespace tanz {

bool SocketStartup::Start() {
  if (started_) return true;
  WSADATA data;
  started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  return started_;
}

void SocketStartup::Stop() {
  if (!started_) return;
  WSACleanup();
  started_ = false;
}

}  // namespace tanz
