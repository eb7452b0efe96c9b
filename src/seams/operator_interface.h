#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace isp {

// Kinds of AskUser questions.
enum class AskKind { kInformation = 0, kConfirmation = 1, kWarning = 2 };

struct ChoiceItem {
  std::string text;
  int number = 0;
};

// A request to pick one entry of a list (the device choice, the program choice).
struct ChoiceRequest {
  std::string caption;
  std::string info;
  std::vector<ChoiceItem> items;  // shown sorted by text by the front end
  // The number of the entry selected when the list opens; none: no entry.
  std::optional<int> preselected;
};

// The check boxes of the port dialog that tune the next run.
struct PortOptions {
  bool slowMode = false;  // "&Slow mode": no speed increase
  bool restart = false;   // "&Restart": the operator switches the device off and on
  bool direct = false;    // "&Direct connection": gateway devices without the gateway frame
  friend bool operator==(const PortOptions&, const PortOptions&) = default;
};

// A request to choose the serial port of the next run.
struct PortRequest {
  std::vector<std::string> ports;  // the ports to offer, in the order to show them
  bool offerDirect = false;        // "&Direct connection" is shown
  PortOptions current;             // the boxes as they stand
};

struct PortChoice {
  std::string port;  // empty: "&none"
  PortOptions options;
};

// Card addresses of the card-address dialog: 0..15, or this for "auto".
inline constexpr std::uint8_t kCardAddressAuto = 255;

// What the core asks of the person at the machine. The window answers with
// dialogs, the console on the terminal or by policy, the tests by script.
class Operator {
 public:
  virtual ~Operator() = default;
  // Confirmation and warning ask Yes/No; information shows OK. True on Yes.
  virtual bool AskUser(const std::string& text, AskKind kind) = 0;
  // The number of the chosen item, or nothing when the operator cancels.
  virtual std::optional<int> ChooseItem(const ChoiceRequest& request) = 0;
  // The port dialog; nothing when the operator cancels. Where nobody can
  // choose a port (the package loader's operators), the answer is a cancel.
  virtual std::optional<PortChoice> ChoosePort(const PortRequest&) { return std::nullopt; }
  // The card-address dialog with `preselected` chosen (kCardAddressAuto for
  // "auto"); nothing when the operator cancels.
  virtual std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t) { return std::nullopt; }
};

}  // namespace isp
