#pragma once

namespace tallyra {

inline constexpr const char* kProductName = "Tallyra";
inline constexpr const char* kVersion = "1.0.0";
inline constexpr const char* kIdentifier = "com.tallyra.app";

}  // namespace tallyra
