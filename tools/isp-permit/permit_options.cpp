#include "permit_options.h"

#include <QCommandLineParser>
#include <algorithm>
#include <array>
#include <string_view>

namespace isp::permit {

namespace {

constexpr int kUsageError = 2;
constexpr uint kLargestConnectionBound = 100000;
constexpr uint kLongestConnectionSeconds = 3600;

struct ReplyModeName {
  std::string_view name;
  ReplyMode mode;
};
constexpr std::array<ReplyModeName, 4> kReplyModes = {{
    {"grant", ReplyMode::kGrant},
    {"wrong-hash", ReplyMode::kWrongHash},
    {"short", ReplyMode::kShort},
    {"silent", ReplyMode::kSilent},
}};

ParsedCommandLine UsageError(const std::string& text) {
  ParsedCommandLine parsed;
  parsed.message = "isp-permit: " + text + "\nTry 'isp-permit --help'.\n";
  parsed.exitCode = kUsageError;
  return parsed;
}

}  // namespace

ParsedCommandLine ParsePermitCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "The permission server of the language-change request: grants or refuses each request\n"
      "by the languages of the device's program and of the new program. With no --allow or\n"
      "--allow-all it refuses every request. A refused request gets the refusal reply, so that\n"
      "the updater need not ask again; the connection is then closed.");
  const QCommandLineOption help({"h", "help"}, "Show this help.");
  const QCommandLineOption port("port", "Listen on PORT (default 63000; 0: any free port).", "PORT",
                                QString::number(kDefaultPort));
  const QCommandLineOption listen("listen", "Listen on ADDRESS only (default: every address).",
                                  "ADDRESS");
  const QCommandLineOption allow(
      "allow",
      "Grant a change FROM:TO; each side a language name, its code (0-20) or *. Repeatable.",
      "FROM:TO");
  const QCommandLineOption allowAll("allow-all", "Grant every request.");
  const QCommandLineOption denyAll("deny-all", "Refuse every request.");
  const QCommandLineOption reply(
      "reply",
      "How a granted request is answered: grant (default), or for tests wrong-hash, short "
      "(31 bytes) or silent (no reply).",
      "MODE", "grant");
  const QCommandLineOption settings("settings", "Read the message-hash seed from FILE.", "FILE");
  const ConnectionBounds defaults;
  const QCommandLineOption maxConnections(
      "max-connections",
      "Hold at most N connections at once (default " + QString::number(defaults.maxConnections) +
          ", fewer when the system allows fewer descriptors); the oldest is dropped for a new "
          "one.",
      "N", QString::number(defaults.maxConnections));
  const QCommandLineOption connectionSeconds(
      "connection-seconds",
      "Drop a connection that has not brought a whole request within S seconds (default " +
          QString::number(defaults.connectionLimitMs / 1000) + ").",
      "S", QString::number(defaults.connectionLimitMs / 1000));
  parser.addOptions({help, port, listen, allow, allowAll, denyAll, reply, settings, maxConnections,
                     connectionSeconds});

  if (!parser.parse(arguments)) return UsageError(parser.errorText().toStdString());
  if (!parser.positionalArguments().isEmpty())
    return UsageError("unexpected argument " + parser.positionalArguments().first().toStdString());
  if (parser.isSet(help)) {
    ParsedCommandLine parsed;
    parsed.message = parser.helpText().toStdString();
    return parsed;
  }

  // Qt keeps the last of repeated values; a second one is a mistake, never
  // silently dropped.
  for (const QCommandLineOption* single :
       {&port, &listen, &reply, &settings, &maxConnections, &connectionSeconds}) {
    if (parser.values(*single).size() > 1) {
      return UsageError("--" + single->names().first().toStdString() + " is given twice");
    }
  }

  ParsedCommandLine parsed;
  PermitOptions& o = parsed.options;
  bool ok = false;
  const uint portNumber = parser.value(port).toUInt(&ok, 10);
  if (!ok || portNumber > 65535) return UsageError("--port: not a port number");
  o.port = static_cast<std::uint16_t>(portNumber);
  o.listenAddress = parser.value(listen).toStdString();

  if (parser.isSet(denyAll) && (parser.isSet(allow) || parser.isSet(allowAll)))
    return UsageError("--deny-all excludes --allow and --allow-all");
  if (parser.isSet(allowAll)) o.policy.AllowAll();
  for (const QString& text : parser.values(allow)) {
    const auto rule = ParseLanguageRule(text.toStdString());
    if (!rule) return UsageError("--allow " + text.toStdString() + ": not FROM:TO of languages");
    o.policy.Allow(*rule);
  }

  const std::string mode = parser.value(reply).toStdString();
  const auto named = std::find_if(kReplyModes.begin(), kReplyModes.end(),
                                  [&](const ReplyModeName& m) { return m.name == mode; });
  if (named == kReplyModes.end()) return UsageError("--reply " + mode + ": unknown mode");
  o.replyMode = named->mode;
  o.settingsFile = parser.value(settings).toStdString();

  const uint connections = parser.value(maxConnections).toUInt(&ok, 10);
  if (!ok || connections < 1 || connections > kLargestConnectionBound)
    return UsageError("--max-connections: not a number from 1 to " +
                      std::to_string(kLargestConnectionBound));
  o.bounds.maxConnections = static_cast<int>(connections);
  const uint limitSeconds = parser.value(connectionSeconds).toUInt(&ok, 10);
  if (!ok || limitSeconds < 1 || limitSeconds > kLongestConnectionSeconds)
    return UsageError("--connection-seconds: not a number from 1 to " +
                      std::to_string(kLongestConnectionSeconds));
  o.bounds.connectionLimitMs = static_cast<int>(limitSeconds * 1000);

  parsed.serve = true;
  return parsed;
}

}  // namespace isp::permit
