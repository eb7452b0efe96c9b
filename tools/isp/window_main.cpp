// The updater in its window.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>

#include "end_signals.h"
#include "front_ends.h"
#include "gui/window_front_end.h"
#include "gui/window_parts.h"
#include "gui/window_settings.h"

namespace isp {

namespace {

// A dialog or question open when the program is asked to end is answered as
// Cancel or No, and so is every later one, so that the run (or the start-up)
// goes on to its end instead of waiting for an operator who is not coming.
void DismissDialogs(DialogOperator& op) {
  op.AnswerNothingFromNowOn();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
      dialog->reject();
    }
  }
}

}  // namespace

int RunWindowUpdater(const UpdaterInputs& inputs) {
  UpdaterLine line(inputs);
  WindowParts parts(line.ports, {NoticeSetting(inputs.settings), inputs.commandLine.yes});
  Updater updater(inputs, line, parts.op);
  WindowFrontEnd frontEnd(parts, updater.shell, updater.handler, updater.events);
  line.host.beforeMessages = [&frontEnd] { frontEnd.Sync(); };
  // The window has no terminal to hear a signal on: the signal wakes its
  // event loop, idle or in the middle of a run, whose waits turn that loop.
  const EndSignalWatch endSignals = WatchEndSignals(line, [&updater, &parts] {
    const EndRequestEffect effect = RequestEnd(updater.shell, updater.handler);
    if (effect != EndRequestEffect::kEndsAfterRun) DismissDialogs(parts.op);
    if (effect == EndRequestEffect::kNoRun) QCoreApplication::quit();
  });
  const int exitCode = Code(frontEnd.Run(updater.automation));
  line.host.beforeMessages = nullptr;  // the line outlives the window
  return exitCode;
}

}  // namespace isp
