/*
 * Looks a variable up first in a table of overrides, then in the process environment. One mutex
 * guards the table, and each function here takes it before calling overrides().
 */
#include "brtl_env.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace brtl::env {

namespace {

std::mutex g_mutex;

std::map<std::string, std::optional<std::string>, std::less<>>& overrides() {
  static std::map<std::string, std::optional<std::string>, std::less<>> m;
  return m;
}

}  // namespace

std::optional<std::string> get(std::string_view name) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = overrides().find(name);
    // An override holding nullopt is returned too, which hides a variable that is really set.
    if (it != overrides().end()) return it->second;
  }
  // The copy supplies the closing null that a string_view need not have.
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

void set_override(std::string_view name, std::optional<std::string> value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  overrides().insert_or_assign(std::string(name), std::move(value));
}

void clear_override(std::string_view name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = overrides().find(name);
  if (it != overrides().end()) overrides().erase(it);
}

void clear_overrides() {
  std::lock_guard<std::mutex> lock(g_mutex);
  overrides().clear();
}

}  // namespace brtl::env
