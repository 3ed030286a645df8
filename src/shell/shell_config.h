#pragma once
// The shell's fixed configuration: the window, where the front end comes from,
// and the scopes of the built-in operations. Nothing here changes at run time.
#include <array>
#include <string_view>

#include "base/identity.h"

namespace tallyra {

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  int width, height;          // initial inner size, logical pixels
  int min_width, min_height;  // minimum inner size
};

inline constexpr WindowConfig kMainWindow{"main", "Tallyra", 1600, 1100, 800, 600};

// The packed front end is served from this scheme and host; every asset and
// call stays on the one origin.
inline constexpr std::string_view kAssetScheme = "tallyra";
inline constexpr std::string_view kAssetStartUrl = "tallyra://app/index.html";
// Where the packed files live inside the program's resources.
inline constexpr std::string_view kAssetResourcePrefix = "/com/tallyra/app/ui";
// Development builds load the front end's dev server instead.
inline constexpr std::string_view kDevServerUrl = "http://localhost:1420/";

// A target may be opened with the system's handler only when it matches this.
inline constexpr std::string_view kOpenScopePattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// The only programs the page may start, never with arguments.
struct AllowedProgram {
  std::string_view name;
  std::string_view executable;
};

inline constexpr std::array kAllowedPrograms{
    AllowedProgram{"google-chrome", "/usr/bin/google-chrome"},
    AllowedProgram{"chromium", "/usr/bin/chromium"},
    AllowedProgram{"chromium-browser", "/usr/bin/chromium-browser"},
    AllowedProgram{"brave-browser", "/usr/bin/brave-browser"},
    AllowedProgram{"chrome-mac", "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome"},
    AllowedProgram{"edge-mac", "/Applications/Microsoft Edge.app/Contents/MacOS/Microsoft Edge"},
    AllowedProgram{"chrome-win", "C:/Program Files/Google/Chrome/Application/chrome.exe"},
    AllowedProgram{"chrome-win-x86", "C:/Program Files (x86)/Google/Chrome/Application/chrome.exe"},
    AllowedProgram{"edge-win", "C:/Program Files/Microsoft/Edge/Application/msedge.exe"},
    AllowedProgram{"edge-win-x86", "C:/Program Files (x86)/Microsoft/Edge/Application/msedge.exe"},
    AllowedProgram{"wkhtmltopdf-mac", "/opt/homebrew/bin/wkhtmltopdf"},
    AllowedProgram{"wkhtmltopdf-local", "/usr/local/bin/wkhtmltopdf"},
    AllowedProgram{"wkhtmltopdf-linux", "/usr/bin/wkhtmltopdf"},
    AllowedProgram{"wkhtmltopdf-win", "C:/Program Files/wkhtmltopdf/bin/wkhtmltopdf.exe"},
};

// Test seams, honoured only when set.
// Presets the answer of the folder and save dialogs; empty means cancelled.
inline constexpr const char* kDialogAnswerEnv = "TALLYRA_DIALOG_ANSWER";
// A command run instead of the system opener and of started programs:
// `STUB open TARGET` or `STUB spawn EXECUTABLE`.
inline constexpr const char* kLaunchStubEnv = "TALLYRA_LAUNCH_STUB";

}  // namespace tallyra
