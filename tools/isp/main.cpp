#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

#include "package/list_command.h"
#include "package/resource_store.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string executablePath = QCoreApplication::applicationFilePath().toStdString();
  const std::vector<std::string> arguments(argv + 1, argv + argc);

  if (isp::IsListCommand(arguments)) {
    return isp::RunListCommand(executablePath, arguments, isp::CompiledInResources(), std::cout,
                               std::cerr);
  }
  std::cerr << "usage: isp --list [--settings FILE]\n";
  return isp::kListUsageError;
}
