#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package/loaded_program.h"
#include "package/package_index.h"
#include "package/package_settings.h"
#include "package/resource_store.h"
#include "seams/operator_interface.h"

namespace isp {

// The text of the version label after a damaged or unreadable record.
inline constexpr const char* kFileReadError = "File read error";

// What a load found.
enum class LoadOutcome : std::uint8_t {
  kLoaded,    // the record was read (a device choice may still have been cancelled)
  kNoRecord,  // the package ends before that record
  kDamaged,   // the record cannot be read or is damaged: "File read error"
};

// Loads one program record into a LoadedProgram: from the package appended to
// the executable, or from a resource record of the program. A record that
// cannot be read or is damaged shows as progIndex 0 and the label "File read
// error"; other errors (no memory, the operator's side) are not the record's
// and propagate.
//
// The settings' secrets decipher the package. Resource records are built
// into the executable together with its code, so they are always deciphered
// with the built-in secrets: settings made for another package's secrets
// leave them readable.
class PackageLoader {
 public:
  // `arguments` are the command-line arguments after the program name; the
  // single word OVERWRITE or RST asks for the test-mode override of the
  // device type. The references must outlive the loader.
  PackageLoader(const PackageSettings& settings, std::string executablePath,
                const ResourceStore& resources, Operator& op,
                std::vector<std::string> arguments = {});

  // Called when a package record is about to be read, to clear the status panel.
  void SetClearStatusPanel(std::function<void()> clear) { clearStatusPanel_ = std::move(clear); }

  // `name` empty: loads package record program.progIndex (`length` unused).
  // Otherwise loads the resource record `name` of record length `length`.
  // `deviceIfUnnamed`, when not 0, is the device type a program that names
  // none is for, taken instead of asking the operator.
  LoadOutcome OpenFile(LoadedProgram& program, const std::string& name, std::int32_t length,
                       std::uint8_t deviceIfUnnamed = 0) const;

  const std::string& ExecutablePath() const { return executablePath_; }
  const ResourceStore& Resources() const { return resources_; }

 private:
  enum class Read : std::uint8_t { kIntact, kNoRecord, kFailed };  // in LoadOutcome's order

  // The package's records, found by one walk at the first load and kept for
  // the life of the loader: the executable does not change under it.
  const PackageIndex& Index() const;
  Read ReadPackageRecord(LoadedProgram& program) const;
  Read ReadResourceRecord(LoadedProgram& program, const std::string& name,
                          std::int32_t length) const;
  void FinishLoad(LoadedProgram& program, bool fromPackage, std::uint8_t deviceIfUnnamed) const;
  bool OverrideRequested() const;

  const PackageSettings& settings_;
  std::string executablePath_;
  const ResourceStore& resources_;
  Operator& operator_;
  std::vector<std::string> arguments_;
  std::function<void()> clearStatusPanel_;
  mutable std::optional<PackageIndex> index_;
};

}  // namespace isp
