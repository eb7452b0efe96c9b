// The updater on Windows: the window, or with --console the console front
// end, over the Windows adapters.
#include <string>
#include <vector>

#include "console_streams.h"
#include "executable_path.h"
#include "front_ends.h"
#include "shell/command_line.h"
#include "win32/wide_text.h"
#include "wingui/start_failure_box.h"

// The command line in UTF-16, so that a file name in any script arrives
// whole (-municode).
int wmain(int argc, wchar_t** argv) {
  isp::ConnectStandardStreams();
  const isp::CommandLine commandLine = isp::ParseCommandLine(isp::Utf8Arguments(argc, argv));
  if (!isp::WantsWindow(commandLine)) {
    return isp::StartUpdater(isp::ExecutablePath(), commandLine, isp::RunConsoleUpdater);
  }
  isp::wingui::Win32StartFailureBox failureBox;
  return isp::StartUpdater(isp::ExecutablePath(), commandLine, isp::RunWindowUpdater, &failureBox);
}
