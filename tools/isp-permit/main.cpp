#include <QCoreApplication>
#include <array>
#include <iostream>
#include <string>

#include "package/settings_files.h"
#include "permit_options.h"
#include "permit_server.h"

namespace {
constexpr int kCannotServe = 1;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const isp::permit::ParsedCommandLine parsed =
      isp::permit::ParsePermitCommandLine(QCoreApplication::arguments());
  if (!parsed.serve) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
    return parsed.exitCode;
  }
  const isp::permit::PermitOptions& options = parsed.options;

  std::uint32_t hashSeed = isp::PackageSettings{}.hashSeed;
  if (!options.settingsFile.empty()) {
    try {
      hashSeed = isp::LoadPackageSettings("", options.settingsFile,
                                          std::array{isp::PackageSettingsSection()})
                     .hashSeed;
    } catch (const isp::SettingsError& e) {
      std::cerr << "isp-permit: " << e.what() << "\n";
      return kCannotServe;
    }
  }

  isp::permit::ConnectionBounds bounds = options.bounds;
  bounds.maxConnections = isp::permit::ConnectionsWithinDescriptorLimit(bounds.maxConnections);
  isp::permit::PermitServer server(options.policy, options.replyMode, hashSeed, bounds, std::cout);
  std::string error;
  if (!server.Listen(options.listenAddress, options.port, error)) {
    std::cerr << "isp-permit: cannot listen: " << error << "\n";
    return kCannotServe;
  }
  std::cout << "isp-permit: listening on port " << server.Port() << std::endl;
  std::cout << "isp-permit: at most " << bounds.maxConnections << " connections, each for at most "
            << bounds.connectionLimitMs / 1000 << " s" << std::endl;
  return QCoreApplication::exec();
}
