#pragma once

#include <cstdint>
#include <optional>

namespace isp::devsim {

// How one simulated device differs from the plain one of its type.
struct AppOptions {
  // Seed of the device's key-exchange states and challenge bytes.
  std::uint32_t seed = 0x6A09E667u;
  // Address of a monitoring card (0..15).
  std::uint8_t cardAddress = 0;
  // Which phrase a keypad of type 19 answers: 0 its own, 1 the second-try
  // phrase, 2 the phrase of type 9 (older boards).
  int hardwareVariant = 0;
  // For entries that try several speeds (speed search, GSM modules, tables
  // of two attempts): the one this device's application listens at.
  std::optional<std::uint8_t> listenDivisor;
  // When the operator runs the service function that starts the loader or
  // the text challenge (the types started from service mode).
  std::optional<std::uint32_t> serviceFunctionAtMs;
  // From the entry to the loader having the line.
  std::uint32_t loaderBootMs = 20;
  // How long a USB module stays off the port while it switches over: a
  // USB device takes one to three seconds to be listed again. The tool must
  // see the port missing in four polls in a row, 125 ms apart, which a busy
  // machine can stretch past a short absence.
  std::uint32_t usbAbsentMs = 2500;
  // A gateway device wired straight to the tool, without its gateway.
  bool directConnection = false;
  // A board whose loader never prompts with "?": it waits silently for the
  // ready request.
  bool loaderNeverPrompts = false;
  // Fault: the application never hands the line to its loader, whatever it hears.
  bool neverLeavesApplication = false;
};

}  // namespace isp::devsim
