#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "devices/device_entry_table.h"
#include "devsim/app/app_events.h"
#include "devsim/app/app_options.h"
#include "devsim/app/entry_listeners.h"
#include "devsim/app/line_setting.h"
#include "devsim/app/seeded_dice.h"
#include "devsim/loader/link_adapter.h"

namespace isp::devsim {

// One device running its application firmware, as its entry method sees
// it: it listens at its own speed and parity, recognises the entry the tool
// sends and hands the line to its ISP loader. Clock-free: the line passes
// every byte the tool sent with the settings the tool's port used, and the
// current time; a byte sent at another speed or parity reaches the device
// as garbage or not at all (ReceiveAs), so a speed search really searches.
//
// What the device sends comes out of TakeOutput, each byte with the settings
// it goes out at; what the line must act on (the loader taking over, a USB
// module leaving the port, a confirmed restore) comes out of TakeEvents.
// Once the loader has started the model hears nothing more until
// ReturnToApplication (the loader's restart command).
class ApplicationModel {
 public:
  // Throws std::invalid_argument for a code outside the catalogue.
  explicit ApplicationModel(std::uint8_t deviceType, AppOptions options = {});

  // One wire byte from the tool, sent with `toolLine`.
  void Feed(std::uint8_t wireByte, LineSetting toolLine, std::uint32_t nowMs);
  // Time has passed: repeated prompts and challenge lines, the service function.
  void Tick(std::uint32_t nowMs);

  // The device is switched off and on: its loader starts as on power-up
  // (prompting at its restart speed, or agreeing a key), or, for the few
  // types whose loader waits for a phrase, listens for it.
  void PowerOn(std::uint32_t nowMs);
  // The operator runs the service function that starts the loader or the
  // text challenge. Ignored by types not started from service mode.
  void RunServiceFunction(std::uint32_t nowMs);
  // The loader restarted into the application.
  void ReturnToApplication(std::uint32_t nowMs);

  std::vector<LineByte> TakeOutput();
  std::vector<AppEvent> TakeEvents();

  // The last loader start since the application last had the line.
  const std::optional<LoaderStart>& LoaderStarted() const { return loaderStart_; }
  // True while the application has the line: until an entry or a power cycle
  // gives it to the loader (or to the loader's key exchange).
  bool InApplication() const { return phase_ == Phase::kApplication; }
  // The settings the device listens at now, one per listener.
  std::vector<LineSetting> ListeningAt() const;
  // A gateway device's gateway has received its preparation frame.
  bool GatewayPrepared() const { return gatewayPrepared_; }
  const DeviceEntry& Row() const { return row_; }
  // How the device meets the wire, its loader too.
  DeviceWiring Wiring() const { return wiring_; }

 private:
  enum class Phase : std::uint8_t { kApplication, kPoweredOn, kKeyExchange, kLoader };

  struct Ear {
    LineSetting line;
    LinkAdapter link;
    std::unique_ptr<Listener> listener;
  };

  void Listen(std::vector<ListenerOnLine> listeners);
  void ListenToApplication();
  void StartKeyExchange(std::uint8_t divisor, std::uint32_t nowMs);
  // Applies what a listener decided; false when the listeners were replaced.
  bool React(std::size_t ear, Reaction reaction, std::uint32_t nowMs);
  void HandOver(LoaderHandover handover, std::uint32_t nowMs);
  void NoteControlFrame(const std::vector<std::uint8_t>& body);
  bool GatewayClosed() const;

  const DeviceEntry& row_;
  AppOptions options_;
  DeviceWiring wiring_;
  SeededDice dice_;
  Phase phase_ = Phase::kApplication;
  std::vector<Ear> ears_;
  // The gateway of the gateway types is a box of its own at 115200 bit/s:
  // it hears its preparation frames whatever the device behind it listens for.
  std::optional<LinkAdapter> gateway_;
  std::vector<LineByte> output_;
  std::vector<AppEvent> events_;
  std::optional<LoaderStart> loaderStart_;
  bool gatewayPrepared_ = false;
  bool serviceFunctionRun_ = false;
};

}  // namespace isp::devsim
