#pragma once
// Every event handler of the main window runs through RunHandler: an error
// that escapes it is shown in a message box and the program keeps running.
#include <functional>

class QWidget;

namespace app {

// Thrown by LoadRunner::checkpoint after a yield when the program is ending
// in the middle of a load; RunHandler lets it pass silently.
struct EndRequested {};

void RunHandler(const std::function<void()>& handler);

} // namespace app
