#include "devsim_options.h"

#include <charconv>
#include <string_view>

namespace isp::devsim::tool {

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
                        stay-in-app      the application never starts the loader
  --seed N            seed of the faults and of the device's own randomness
  --dump FILE         writes the flash to FILE at exit
  --settings FILE     package settings (section [package]): the tail seeds
  --card N            card address of a monitoring card (0..15)
  --listen DIVISOR    speed (115200 / DIVISOR) of an application that may
                      listen at several
  --service-after MS  the operator runs the device's service function after MS
  --direct            a gateway device wired straight to the port
  --help              shows this text

The pseudo-terminal carries no parity: the device takes the tool's bytes with
the parity it listens with.
)";

namespace {

std::uint64_t Number(std::string_view option, std::string_view text, std::uint64_t max) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > max) {
    throw UsageError(std::string(option) + " needs a number from 0 to " + std::to_string(max) +
                     ", not \"" + std::string(text) + "\"");
  }
  return value;
}

// Walks the arguments; each option that takes a value takes the next one.
class ArgReader {
 public:
  explicit ArgReader(const std::vector<std::string>& args) : args_(args) {}
  bool Done() const { return at_ == args_.size(); }
  const std::string& Next() { return args_[at_++]; }
  const std::string& ValueOf(const std::string& option) {
    if (Done()) throw UsageError(option + " needs a value");
    return Next();
  }

 private:
  const std::vector<std::string>& args_;
  std::size_t at_ = 0;
};

FaultOption ParseFault(const std::string& text) {
  const auto equals = text.find('=');
  if (equals == std::string::npos) return {text, std::nullopt};
  return {text.substr(0, equals), text.substr(equals + 1)};
}

template <class T>
void SetOnce(std::optional<T>& slot, T value, const std::string& option) {
  if (slot) throw UsageError(option + " given twice");
  slot = std::move(value);
}

}  // namespace

DevsimOptions ParseDevsimOptions(const std::vector<std::string>& args) {
  DevsimOptions o;
  std::optional<std::uint8_t> type;
  std::optional<std::string> link;
  ArgReader in(args);
  while (!in.Done()) {
    const std::string& option = in.Next();
    if (option == "--help") {
      o.help = true;
    } else if (option == "--type") {
      SetOnce(type, static_cast<std::uint8_t>(Number(option, in.ValueOf(option), 255)), option);
    } else if (option == "--link") {
      SetOnce(link, in.ValueOf(option), option);
    } else if (option == "--image") {
      SetOnce(o.imagePath, in.ValueOf(option), option);
    } else if (option == "--version") {
      SetOnce(o.version, in.ValueOf(option), option);
    } else if (option == "--date") {
      SetOnce(o.date, in.ValueOf(option), option);
    } else if (option == "--lang") {
      SetOnce(o.language, in.ValueOf(option), option);
    } else if (option == "--class") {
      SetOnce(o.imageClass, in.ValueOf(option), option);
    } else if (option == "--loader") {
      SetOnce(o.loaderVersion, in.ValueOf(option), option);
    } else if (option == "--power-cycle") {
      o.powerCycle = true;
    } else if (option == "--fault") {
      o.faults.push_back(ParseFault(in.ValueOf(option)));
    } else if (option == "--seed") {
      SetOnce(o.seed, static_cast<std::uint32_t>(Number(option, in.ValueOf(option), 0xFFFFFFFFu)),
              option);
    } else if (option == "--dump") {
      SetOnce(o.dumpPath, in.ValueOf(option), option);
    } else if (option == "--settings") {
      SetOnce(o.settingsPath, in.ValueOf(option), option);
    } else if (option == "--card") {
      SetOnce(o.cardAddress, static_cast<std::uint8_t>(Number(option, in.ValueOf(option), 15)),
              option);
    } else if (option == "--listen") {
      SetOnce(o.listenDivisor, static_cast<std::uint8_t>(Number(option, in.ValueOf(option), 255)),
              option);
    } else if (option == "--service-after") {
      SetOnce(o.serviceAfterMs,
              static_cast<std::uint32_t>(Number(option, in.ValueOf(option), 86'400'000)), option);
    } else if (option == "--direct") {
      o.directConnection = true;
    } else {
      throw UsageError("unknown option \"" + option + "\"");
    }
  }
  if (o.help) return o;
  if (!type) throw UsageError("--type is required");
  if (!link || link->empty()) throw UsageError("--link is required");
  if (o.imagePath && (o.version || o.date || o.language))
    throw UsageError("--image and --version/--date/--lang do not go together");
  if (o.listenDivisor && *o.listenDivisor == 0)
    throw UsageError("--listen needs a divisor above 0");
  o.deviceType = *type;
  o.linkPath = *link;
  return o;
}

}  // namespace isp::devsim::tool
