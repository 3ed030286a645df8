#pragma once

namespace tallyra {

inline constexpr const char* kProductName = "Tallyra";
// The project version of the build (CMakeLists.txt), the one place it is set.
inline constexpr const char* kVersion = TALLYRA_VERSION;
inline constexpr const char* kIdentifier = "com.tallyra.app";

}  // namespace tallyra
