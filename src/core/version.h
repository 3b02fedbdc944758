// The engine's name and version as front ends show them.
#pragma once

namespace tolvane {

// "Tolvane 1.0": the version is the project's, set by the build.
inline constexpr const char ENGINE_NAME[] = "Tolvane " TOLVANE_VERSION;

// The licence, as --version states it under the name.
inline constexpr const char LICENCE_LINE[] =
    "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>: "
    "free software, with NO WARRANTY.";

}  // namespace tolvane
