#include "toolkit/handler.h"

#include "toolkit/application.h"

#include <exception>
#include <iostream>

namespace app {

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const EndRequested&) {
        // The program is ending; the load that was interrupted is abandoned.
    } catch (const std::exception& e) {
        std::cerr << "Star Map: " << e.what() << std::endl;
        SetMousePointer(Default);
        MsgBox(QString::fromStdString(e.what()), AppTitle);
    }
}

} // namespace app
