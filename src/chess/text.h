// Message building for the chess room's readers.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::chess::text {

// The parts appended one after the other (strings, string views, characters, C strings).
template <class... Parts>
std::string join(const Parts&... parts) {
  std::string out;
  ((out += parts), ...);
  return out;
}

// A piece of input as shown in a message: cut to 20 characters, unprintable bytes as '?'.
inline std::string shown(std::string_view input) {
  std::string out;
  for (char c : input.substr(0, 20)) out += (c >= 32 && c <= 126) ? c : '?';
  if (input.size() > 20) out += "...";
  return out;
}

}  // namespace tolvane::chess::text
