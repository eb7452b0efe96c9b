#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "devices/device_entry_table.h"
#include "devsim/app/app_events.h"
#include "devsim/app/app_options.h"
#include "devsim/app/application_model.h"
#include "devsim/app/line_setting.h"
#include "devsim/loader/link_adapter.h"
#include "devsim/loader/loader_config.h"
#include "devsim/loader/loader_model.h"

namespace isp::devsim {

// What one simulated device is: its type, its loader and its application.
struct DeviceSetup {
  std::uint8_t deviceType = 1;
  LoaderConfig loader;  // its device type is taken from deviceType
  AppOptions app;
};

// One character the device puts on the wire, with the settings it goes out at.
struct WireByte {
  std::uint8_t value;
  LineSetting line;
};

// A whole device as the wire sees it: the application firmware with its
// entry method, and behind it the resident ISP loader with the device
// type's framing. The application has the line until it hands over; the
// loader then talks at its own speed (changed by the speed command) until
// its restart command gives the line back.
//
// Clock-free like the models inside it: the line passes every character with
// the settings it was sent with and the current time, and ticks it as time
// passes; what the device sends comes out of TakeOutput.
class SimulatedDevice {
 public:
  // Throws std::invalid_argument for a code outside the catalogue or a
  // loader configuration the loader refuses.
  explicit SimulatedDevice(DeviceSetup setup);

  // The device is switched off and on: its loader starts as on power-up, or
  // for the few types that wait for a phrase even then, it listens for it.
  void PowerOn(std::uint32_t nowMs);
  // The operator runs the service function that starts the loader or the
  // text challenge (types that have one).
  void RunServiceFunction(std::uint32_t nowMs);

  // One character from the tool, sent with `sent`.
  void Receive(std::uint8_t wireByte, LineSetting sent, std::uint32_t nowMs);
  // Time has passed; call at least once per millisecond of line time.
  void Tick(std::uint32_t nowMs);

  // What the device put on the wire since the last call, in order.
  std::vector<WireByte> TakeOutput();
  // When a USB module leaves the port while it switches over, and for how long.
  std::vector<PortGone> TakePortGone();

  // The loader has the line (after its start, before its restart command).
  bool LoaderRunning() const { return loaderLine_.has_value(); }
  std::optional<LineSetting> LoaderLine() const { return loaderLine_; }
  // Whether the device listens at this bit rate now, and with which parity
  // (none when it does not listen there at all).
  bool ListensAt(std::uint32_t baud) const;
  Parity ParityAt(std::uint32_t baud) const;

  const DeviceEntry& Row() const { return app_.Row(); }
  LoaderModel& Loader() { return loader_; }
  const LoaderModel& Loader() const { return loader_; }
  const ApplicationModel& Application() const { return app_; }
  // How often the loader has taken the line, and how often the application
  // confirmed a restore of its default settings.
  int LoaderStarts() const { return loaderStarts_; }
  int DefaultsRestored() const { return defaultsRestored_; }

 private:
  std::vector<LineSetting> Listening() const;
  void TakeApplicationNews(std::uint32_t nowMs);
  void StartDueLoader(std::uint32_t nowMs);
  void StartLoader(const LoaderStart& start, std::uint32_t nowMs);
  void FromLoader(const std::vector<std::uint8_t>& bytes);
  void AfterLoaderSpoke(std::uint32_t nowMs);
  void StopLoader();

  ApplicationModel app_;
  LoaderModel loader_;
  std::optional<LoaderStart> pendingStart_;
  std::optional<LineSetting> loaderLine_;
  std::optional<LinkAdapter> loaderLink_;
  std::uint32_t lastLoaderTickMs_ = 0;
  std::vector<WireByte> output_;
  std::vector<PortGone> portGone_;
  int loaderStarts_ = 0;
  int defaultsRestored_ = 0;
};

}  // namespace isp::devsim
