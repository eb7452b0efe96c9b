// The updater in its native Windows window.
#include "front_ends.h"
#include "shell/window_settings.h"
#include "win32/message_pump.h"
#include "window_run.h"
#include "wingui/window_parts.h"

namespace isp {

int RunWindowUpdater(const UpdaterInputs& inputs) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  UpdaterLine line(inputs);
  line.systemHost.HandleWindowMessages();
  wingui::WindowParts parts(line.ports, {NoticeSetting(inputs.settings), inputs.commandLine.yes});
  return RunInWindow(inputs, line, parts, [&line] {
    // The host's wait handles the window's messages and the program's
    // watched events (a console's Ctrl+C) alike, and sleeps until one comes.
    while (PumpPendingMessages()) line.host.WaitForInput(nullptr, INFINITE);
  });
}

}  // namespace isp
