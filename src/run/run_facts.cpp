/*
 * Turns a loaded program or a device's description into the plain facts of a run, with the device
 * name looked up and padding trimmed.
 */
#include "run/run_facts.h"

#include "devices/device_catalogue.h"

namespace isp {

namespace {

constexpr char kNoLoaderVersion[] = "000";

std::string NameOf(std::uint8_t code) {
  ShortStr name;
  DeviceName(code, name);
  return name.str();
}

// A description's text without the blanks that pad it to its field.
std::string Trimmed(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

ProgramFacts FactsOf(const LoadedProgram& program) {
  return {program.progIndex, Trimmed(program.progDesc.text), program.devType,
          NameOf(program.devType)};
}

DeviceFacts FactsOf(const ProgramDescription& device, std::uint8_t reachedAsType,
                    const std::string& loaderVersion) {
  DeviceFacts facts;
  // Type 0 in the description counts as none; the name below follows the type chosen here.
  facts.deviceType = device.deviceType != 0 ? device.deviceType : reachedAsType;
  facts.deviceName = NameOf(facts.deviceType);
  // "106" becomes "1.06"; "000" or a text of another length leaves the version unset.
  if (loaderVersion.size() == 3 && loaderVersion != kNoLoaderVersion) {
    facts.loaderVersion = loaderVersion.substr(0, 1) + "." + loaderVersion.substr(1);
  }
  facts.program = Trimmed(device.text);
  return facts;
}

}  // namespace isp
