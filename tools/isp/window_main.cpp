// The updater in its window.
#include <QApplication>

#include "front_ends.h"
#include "gui/window_parts.h"
#include "shell/window_settings.h"
#include "window_run.h"

namespace isp {

// The line is made first because the window's parts take its port list, and it is destroyed after
// them.
int RunWindowUpdater(const UpdaterInputs& inputs) {
  UpdaterLine line(inputs);
  WindowParts parts(line.ports, {NoticeSetting(inputs.settings), inputs.commandLine.yes});
  return RunInWindow(inputs, line, parts, [] { QApplication::exec(); });
}

}  // namespace isp
