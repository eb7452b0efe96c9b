#pragma once

#include <QStringList>
#include <cstdint>
#include <string>

#include "common/protocol_constants.h"
#include "permit_exchange.h"
#include "permit_policy.h"
#include "permit_server.h"

namespace isp::permit {

inline constexpr std::uint16_t kDefaultPort = protocol::kPermissionPort;

// What the command line asks of the server.
struct PermitOptions {
  std::string listenAddress;          // empty: every address of the machine
  std::uint16_t port = kDefaultPort;  // 0: any free port
  PermitPolicy policy;
  ReplyMode replyMode = ReplyMode::kGrant;
  std::string settingsFile;  // empty: the built-in package settings
  ConnectionBounds bounds;
};

// The outcome of reading the command line: options to serve with, or a text
// to print and the exit code to end with (help, or a usage error).
struct ParsedCommandLine {
  PermitOptions options;
  bool serve = false;
  std::string message;
  int exitCode = 0;
};

// `arguments` includes the program name first, as QCoreApplication gives it.
ParsedCommandLine ParsePermitCommandLine(const QStringList& arguments);

}  // namespace isp::permit
