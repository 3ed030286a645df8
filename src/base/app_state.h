#pragma once

namespace tallyra {

// Application-wide state registered once at start and handed to the commands
// that declare it. It carries no data: everything persistent lives in the
// store. Safe to share between threads because it is empty.
struct AppState {};

}  // namespace tallyra
