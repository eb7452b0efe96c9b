#include <QCoreApplication>
#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "package/list_command.h"
#include "package/package_settings.h"
#include "package/resource_store.h"
#include "platform/serial_port_settings.h"

// The sections of the settings file that isp reads; a file with any other is refused.
const std::array kSettingsSections = {isp::PackageSettingsSection(), isp::SerialSettingsSection()};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string executablePath = QCoreApplication::applicationFilePath().toStdString();
  const std::vector<std::string> arguments(argv + 1, argv + argc);

  if (isp::IsListCommand(arguments)) {
    return isp::RunListCommand(executablePath, arguments, isp::CompiledInResources(),
                               kSettingsSections, std::cout, std::cerr);
  }
  std::cerr << "usage: isp --list [--settings FILE]\n";
  return isp::kListUsageError;
}
