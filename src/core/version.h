// The engine's name and version as front ends show them.
#pragma once

namespace tolvane {

// "Tolvane 1.0": the version is the project's, set by the build.
inline constexpr const char ENGINE_NAME[] = "Tolvane " TOLVANE_VERSION;

}  // namespace tolvane
