/*
 * Reads the command line of isp-devsim into DevsimOptions, with CLI11 splitting the words and two
 * tables saying what each option means. Options with one value and switches are declared from the
 * tables, and after parsing the same tables, walked in the same order, store the results. The
 * parser is set to keep unknown words and repeated values, so that both can be refused here with
 * messages that name the option. Rules that involve several options are checked last, once
 * everything is stored. Every refusal is thrown as UsageError.
 */
#include "devsim_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <string_view>

namespace isp::devsim::tool {

// RunDevsim prints this text unchanged for --help. It is not generated from the tables, so a new
// option, a changed range or another default of a fault has to be entered here as well.
const char* const kDevsimHelp = R"(Usage: isp-devsim --type N --link PATH [OPTIONS]

Serves one simulated device on a pseudo-terminal, reached through PATH (a
link to it), until SIGINT or SIGTERM. Prints PATH when the port is ready.

  --type N            device type code of the catalogue
  --link PATH         the port's stable path (a symbolic link; removed at exit)
  --image FILE        the device's program: flash contents and description;
                      its length gives the image class
  --version d.dd      or a description only, made from these three; the
  --date yyyy-mm-dd   flash is then erased
  --lang L            language name (ENGLISH, POLISH, ...) or code 0..20
  --class C           image class (A32 ... D512); default: by the image, else A32
  --loader V          loader version (1.06), or "old" for the fixed reply
  --power-cycle       start as just switched on in restart mode: the loader
                      prompts "?" at its restart speed
  --fault NAME[=V]    repeatable; defaults in brackets:
                        silence=N        the loader falls silent after N commands
                        lose=P           each byte, either way, lost with chance P
                        corrupt=P        ... or one of its bits flipped
                        noise[=MS]       random bursts towards the tool, every MS
                                         on average [1000]
                        refuse[=N]       "?" instead of the first N "+" [1]
                        slow-flash[=MS]  erase, blank check and block writes take
                                         MS each [200]
                        protected        option bytes read-protected
                        wrong-options    option bytes and registers no program wants
                        verify-fail[=N]  the first N verifications fail [1]
                        usb-vanish[=N]   the port disappears for good after N
                                         commands [3]
                        deaf=N           after N block writes the loader hears
                                         nothing for a while, then hears again
                        deaf-for=MS      how long the deaf loader hears nothing
                                         [20000]
                        stay-in-app      the application never starts the loader
  --seed N            seed of the faults and of the device's own randomness
  --dump FILE         writes the flash to FILE at exit; with --next-image
                      each device's to FILE.1, FILE.2, ... in their order,
                      for the devices that have been on the line
  --next-image FILE   repeatable: a production station's next device, with
                      this image, put on the line after the one before it
                      has been taken off; the last device stays on
  --swap-stay-ms MS   a device restarted by the tool stays on the line this
                      long before it is taken off [0]
  --swap-idle-ms MS   a device whose loader has run and that then hears
                      nothing from the tool this long is taken off [10000]
  --swap-gap-ms MS    the line stays empty this long before the next
                      device is put on [1500]
  --settings FILE     package settings (section [package]): the tail seeds
  --card N            card address of a monitoring card (0..15)
  --listen DIVISOR    speed (115200 / DIVISOR) of an application that may
                      listen at several
  --service-after MS  the operator runs the device's service function after MS
  --direct            a gateway device wired straight to the port
  --no-prompt         a board whose loader never prompts "?": it waits
                      silently for the ready request
  --help              shows this text

The pseudo-terminal carries no parity: the device takes the tool's bytes with
the parity it listens with.
)";

namespace {

// Accepts plain decimal digits only. The target is unsigned, so std::from_chars refuses a sign:
// "-1" is an error and does not wrap round to a large number.
std::uint64_t Number(std::string_view option, std::string_view text, std::uint64_t max) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The three tests catch text that is no number or overflows 64 bits, text with something after
  // the digits such as "12x", and a value above the option's limit.
  if (ec != std::errc() || end != text.data() + text.size() || value > max) {
    throw UsageError(std::string(option) + " needs a number from 0 to " + std::to_string(max) +
                     ", not \"" + std::string(text) + "\"");
  }
  return value;
}

// Splits at the first "=", so a value may itself contain one. "noise" has no value and may take a
// default, while "noise=" has an empty value, which ApplyFault refuses.
FaultOption ParseFault(const std::string& text) {
  const auto equals = text.find('=');
  if (equals == std::string::npos) return {text, std::nullopt};
  return {text.substr(0, equals), text.substr(equals + 1)};
}

// An option that takes one value, given at most once, and where it goes.
struct ValueOption {
  std::string_view name;
  std::string_view valueName;
  // Captures nothing and receives the options to fill, so that the table can hold plain function
  // pointers. It may throw UsageError for a bad value.
  void (*store)(DevsimOptions& o, const std::string& value);
  // Passed on to the parser, which reports a missing option itself.
  bool required = false;
};

// clang-format off
const ValueOption kValueOptions[] = {
  {"--type", "N", [](DevsimOptions& o, const std::string& v) {
     // The limit given to Number is what makes the narrowing cast lossless: 255 is the largest
     // value of the 8-bit field.
     o.deviceType = static_cast<std::uint8_t>(Number("--type", v, 255)); }, true},
  {"--link", "PATH", [](DevsimOptions& o, const std::string& v) { o.linkPath = v; }, true},
  {"--image", "FILE", [](DevsimOptions& o, const std::string& v) { o.imagePath = v; }},
  {"--version", "d.dd", [](DevsimOptions& o, const std::string& v) { o.version = v; }},
  {"--date", "yyyy-mm-dd", [](DevsimOptions& o, const std::string& v) { o.date = v; }},
  {"--lang", "L", [](DevsimOptions& o, const std::string& v) { o.language = v; }},
  {"--class", "C", [](DevsimOptions& o, const std::string& v) { o.imageClass = v; }},
  {"--loader", "V", [](DevsimOptions& o, const std::string& v) { o.loaderVersion = v; }},
  {"--seed", "N", [](DevsimOptions& o, const std::string& v) {
     o.seed = static_cast<std::uint32_t>(Number("--seed", v, 0xFFFFFFFFu)); }},
  {"--dump", "FILE", [](DevsimOptions& o, const std::string& v) { o.dumpPath = v; }},
  {"--settings", "FILE", [](DevsimOptions& o, const std::string& v) { o.settingsPath = v; }},
  {"--card", "N", [](DevsimOptions& o, const std::string& v) {
     o.cardAddress = static_cast<std::uint8_t>(Number("--card", v, 15)); }},
  {"--listen", "DIVISOR", [](DevsimOptions& o, const std::string& v) {
     // Zero passes this range check and is refused at the end of ParseDevsimOptions, with a
     // message of its own.
     o.listenDivisor = static_cast<std::uint8_t>(Number("--listen", v, 255)); }},
  {"--service-after", "MS", [](DevsimOptions& o, const std::string& v) {
     // The times are limited to 86,400,000 ms, which is 24 hours and fits the 32-bit field.
     o.serviceAfterMs = static_cast<std::uint32_t>(Number("--service-after", v, 86'400'000)); }},
  {"--swap-stay-ms", "MS", [](DevsimOptions& o, const std::string& v) {
     o.swapStayMs = static_cast<std::uint32_t>(Number("--swap-stay-ms", v, 86'400'000)); }},
  {"--swap-idle-ms", "MS", [](DevsimOptions& o, const std::string& v) {
     o.swapIdleMs = static_cast<std::uint32_t>(Number("--swap-idle-ms", v, 86'400'000)); }},
  {"--swap-gap-ms", "MS", [](DevsimOptions& o, const std::string& v) {
     o.swapGapMs = static_cast<std::uint32_t>(Number("--swap-gap-ms", v, 86'400'000)); }},
};
// clang-format on

// Switches, which may be given more than once.
struct FlagOption {
  std::string_view name;
  // A pointer to member, so one loop can set whichever bool the row names.
  bool DevsimOptions::*field;
};
constexpr FlagOption kFlagOptions[] = {
    {"--power-cycle", &DevsimOptions::powerCycle},
    {"--direct", &DevsimOptions::directConnection},
    {"--no-prompt", &DevsimOptions::loaderNeverPrompts},
};

}  // namespace

DevsimOptions ParseDevsimOptions(const std::vector<std::string>& args) {
  CLI::App app;
  app.set_help_flag("--help");
  // Anything unknown stays over and is named below.
  app.allow_extras();
  // Entry i belongs to row i of kValueOptions. The storing loop below relies on that, so both
  // loops must walk the table in the same order. TakeAll keeps repeated values, which lets count()
  // reveal an option given twice.
  std::vector<CLI::Option*> values;
  for (const ValueOption& option : kValueOptions) {
    values.push_back(app.add_option(std::string(option.name))
                         ->type_name(std::string(option.valueName))
                         ->required(option.required)
                         ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
  }
  std::vector<CLI::Option*> flags;
  for (const FlagOption& flag : kFlagOptions) flags.push_back(app.add_flag(std::string(flag.name)));
  // Bound to a vector, the option may be repeated, and its values stay in the order given. The
  // parser writes into these vectors, so they have to live until it has run.
  std::vector<std::string> faults;
  app.add_option("--fault", faults)->type_name("NAME[=V]");
  std::vector<std::string> nextImages;
  app.add_option("--next-image", nextImages)->type_name("FILE");

  DevsimOptions o;
  // CLI11 takes the words from the back of the vector and uses them up, hence a reversed copy
  // instead of args itself.
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // the parser's order
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Help ends the parse before required options are checked, so "--help" alone is enough.
    // CallForHelp derives from ParseError, so its handler has to stand first.
    o.help = true;
    return o;
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }
  // Only the first unknown word is named. This runs before any value is stored, so an unknown
  // option is reported ahead of a bad number.
  if (const auto extra = app.remaining(); !extra.empty()) {
    throw UsageError("unknown option \"" + extra.front() + "\"");
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string name(kValueOptions[i].name);
    if (values[i]->count() > 1) throw UsageError(name + " given twice");
    // An option not given is not stored, so its std::optional field stays empty and later code can
    // tell "not given" from a value of 0.
    if (values[i]->count() == 1) kValueOptions[i].store(o, values[i]->results().front());
  }
  // The member access binds tighter than the pointer-to-member operator, so this reads as
  // o.*(kFlagOptions[i].field).
  for (std::size_t i = 0; i < flags.size(); ++i) o.*kFlagOptions[i].field = flags[i]->count() > 0;
  for (const std::string& fault : faults) o.faults.push_back(ParseFault(fault));
  o.nextImagePaths = nextImages;

  // The parser has already insisted that the option is present, so this catches a path given as an
  // empty string.
  if (o.linkPath.empty()) throw UsageError("--link is required");
  // An image brings its own description along, so a second one from these options would contradict
  // it.
  if (o.imagePath && (o.version || o.date || o.language))
    throw UsageError("--image and --version/--date/--lang do not go together");
  // The divisor divides 115200 to give the speed, so 0 has no meaning.
  if (o.listenDivisor && *o.listenDivisor == 0)
    throw UsageError("--listen needs a divisor above 0");
  // What counts is whether the options were given, not their values: "--swap-gap-ms 0" without a
  // next image is refused too.
  if (o.nextImagePaths.empty() && (o.swapStayMs || o.swapIdleMs || o.swapGapMs))
    throw UsageError("--swap-stay-ms, --swap-idle-ms and --swap-gap-ms need --next-image");
  return o;
}

}  // namespace isp::devsim::tool
