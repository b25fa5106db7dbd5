#include "common/framework/window_map.h"

#include <mutex>
#include <unordered_map>

namespace tanz {
namespace window_map {
namespace {

// Windows of several threads (a host's and a data source's) may be looked up at once.
struct Map {
  std::mutex lock;
  std::unordered_map<HWND, CWnd*> objects;
};

Map& TheMap() {
  static Map map;
  return map;
}

}  // namespace

bool Insert(HWND window, CWnd* object) {
  Map& map = TheMap();
  std::lock_guard<std::mutex> hold(map.lock);
  return map.objects.emplace(window, object).second;
}

void Erase(HWND window) {
  Map& map = TheMap();
  std::lock_guard<std::mutex> hold(map.lock);
  map.objects.erase(window);
}

CWnd* Find(HWND window) {
  if (window == nullptr) return nullptr;
  Map& map = TheMap();
  std::lock_guard<std::mutex> hold(map.lock);
  auto found = map.objects.find(window);
  return found == map.objects.end() ? nullptr : found->second;
}

}  // namespace window_map
}  // namespace tanz
