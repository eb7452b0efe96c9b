// The updater in its window.
#include "front_ends.h"
#include "gui/window_front_end.h"
#include "gui/window_parts.h"
#include "gui/window_settings.h"

namespace isp {

int RunWindowUpdater(const UpdaterInputs& inputs) {
  UpdaterLine line(inputs);
  WindowParts parts(line.ports, {NoticeSetting(inputs.settings), inputs.commandLine.yes});
  Updater updater(inputs, line, parts.op);
  WindowFrontEnd frontEnd(parts, updater.shell, updater.handler, updater.events);
  line.host.beforeMessages = [&frontEnd] { frontEnd.Sync(); };
  const int exitCode = frontEnd.Run(updater.automation);
  line.host.beforeMessages = nullptr;  // the line outlives the window
  return exitCode;
}

}  // namespace isp
