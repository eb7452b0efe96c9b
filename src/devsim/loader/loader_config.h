#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "devices/image_class.h"
#include "package/package_settings.h"
#include "package/program_header.h"

namespace isp::devsim {

// Misbehaviour switched on for a test or a demonstration. Lost or damaged
// bytes on the wire belong to the line model, not here.
struct LoaderFaults {
  // The loader falls silent for good after accepting this many command frames.
  std::optional<int> silentAfterCommands;
  // After answering this many block writes the loader hears nothing for
  // `deafForMs`, then hears again: a device that drops off the line for a
  // while in the middle of a write and comes back.
  std::optional<int> deafAfterBlockWrites;
  std::uint32_t deafForMs = 20000;
  // The first this many acknowledgements are "?" instead of "+" (re-synchronisation excepted).
  int refusedAcks = 0;
  // Every command with this first byte is answered "?" instead of "+".
  std::optional<std::uint8_t> refusedCommand;
  // Comparison passes that follow block writes and report wrong signatures:
  // the first this many verifications fail.
  int wrongSignaturePasses = 0;
  // The ISP-module update of a GSM module runs but leaves the old loader in place.
  bool moduleUpdateFails = false;
};

// Delays of the loader's own work, in milliseconds of the line's clock.
struct LoaderTiming {
  std::uint32_t promptIntervalMs = 100;  // "?" repeated until the tool speaks
  std::uint32_t eraseMs = 0;             // before the "+" of an erase
  std::uint32_t blockWriteMs = 0;        // before the "+" of a block write
  std::uint32_t blankCheckMs = 0;        // before the verdict of a blank check
};

// How the loader announces itself when it takes the line.
enum class LoaderAnnouncement : std::uint8_t {
  kPrompts,   // "?" every prompt interval until the tool speaks to it
  kNothing,   // nothing: the tool does not wait for a prompt
  kReadyText  // its ready text at once, unasked
};

struct LoaderStartOptions {
  LoaderAnnouncement announcement = LoaderAnnouncement::kPrompts;
  // A cipher state agreed before the loader took over (key exchange): the
  // loader starts with the cipher on at this state.
  std::optional<std::uint32_t> cipherState{};
};

// What one simulated device's resident loader is and holds.
struct LoaderConfig {
  ImageClass imageClass = ImageClass::kA32;
  std::uint8_t deviceType =
      0;  // enables the commands its entry row names (verify request, flash mode)

  // Loader version as three digits, 106 for 1.06.
  std::uint16_t version = 106;
  // Answers the version request with the fixed reply that carries no
  // version; the loader then behaves as one older than every versioned one.
  bool oldVersionReply = false;
  // The GSM modules whose entry row names a module update get their loader
  // replaced by the ISP-module update, a program that installs a newer loader when it runs.
  // A module whose loader is older than `moduleUpdateVersion` runs the
  // program written to it when the restart command ends the session, and
  // its loader comes back as that version. (The simulator runs no programs,
  // so it takes whatever was written as the update: the updater never writes
  // anything else to such a module.)
  std::uint16_t moduleUpdateVersion = 109;

  // Initial flash contents: a program image of the class, or shorter (the
  // rest erased); empty means an erased device.
  std::vector<std::uint8_t> flash;
  // Reported by "W" instead of the description found in flash, until the
  // program area is erased: it describes the program the device holds.
  std::optional<std::array<std::uint8_t, kHeaderSize>> description;

  // Option bytes of classes C8, C32 and C130 and their read protection.
  // Unset: the option bytes of the initial image (zeros when none is given).
  std::optional<std::array<std::uint8_t, kOptionByteCount>> optionBytes;
  bool readProtected = false;
  // Option registers of classes B52, B248 (three bytes) and C28, C56 (the
  // three bytes of the "5" reply). Unset: the values the class's programs need.
  std::optional<std::array<std::uint8_t, 3>> optionRegisters;

  // Seeds of the check that ends the option-byte reply. (The tail check is
  // the check of the last block: its seeds are the block-check seeds.)
  std::uint8_t tailSeedA = PackageSettings{}.tailSeedA;
  std::uint8_t tailSeedB = PackageSettings{}.tailSeedB;

  LoaderTiming timing;
  LoaderFaults faults;
};

}  // namespace isp::devsim
