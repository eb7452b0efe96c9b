/*
 * Turns the parsed command line into the set-up of one simulated device, the faults of its line
 * and the set-ups of the devices that follow it. The image file is read first, because its length
 * can choose the image class, and the same bytes then become the flash. A following device is
 * built by calling DeviceFromOptions again on an altered copy of the options. Bad settings and bad
 * description fields, reported by other exceptions, are turned into UsageError on the way out.
 */
#include "device_from_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>

#include "devices/device_entry_table.h"
#include "devices/image_class.h"
#include "fault_switches.h"
#include "package/package_settings.h"
#include "package/program_header.h"
#include "package/settings_files.h"

namespace isp::devsim::tool {

namespace {

constexpr int kMaxLanguageCode = 20;
constexpr int kTextKind = 3;
constexpr int kLanguageKind = 4;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The class named, or the one whose image is as long as the file, or A32.
ImageClass ClassOf(const DevsimOptions& o, const std::vector<std::uint8_t>& image) {
  // A named class accepts a shorter image and refuses only a longer one. Without an image file the
  // vector is empty, so the size test fails before *o.imagePath is read.
  if (o.imageClass) {
    const auto named = ClassByName(*o.imageClass);
    if (!named) throw UsageError("unknown image class \"" + *o.imageClass + "\"");
    if (image.size() > ClassInfo(*named).imageLength)
      throw UsageError(*o.imagePath + " is longer than an image of class " + *o.imageClass);
    return *named;
  }
  // This must come before the search by length: without a file the length 0 says nothing about the
  // class.
  if (!o.imagePath) return ImageClass::kA32;
  for (const ImageClassInfo& info : AllImageClasses()) {
    if (info.imageLength == image.size()) return info.id;
  }
  throw UsageError(*o.imagePath + " has the length of no image class; name one with --class");
}

std::uint8_t LanguageOf(const std::string& text) {
  int code = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
  // A number counts only if it uses up the whole text and lies in 0..20. "7" gives code 7, while
  // "21" and "7x" go on to the lookup by name.
  if (ec == std::errc() && end == text.data() + text.size() && code >= 0 &&
      code <= kMaxLanguageCode)
    return static_cast<std::uint8_t>(code);
  const std::uint8_t byName = LanguageCode(text);
  if (byName == kNoLanguage) throw UsageError("unknown language \"" + text + "\"");
  return byName;
}

std::array<std::uint8_t, kHeaderSize> Description(const DevsimOptions& o) {
  HeaderFields fields;
  fields.kind = o.language ? kLanguageKind : kTextKind;
  fields.deviceType = o.deviceType;
  if (o.version) fields.version = *o.version;
  if (o.date) fields.date = *o.date;
  if (o.language) fields.language = LanguageOf(*o.language);
  std::vector<std::uint8_t> header;
  // RunDevsim catches only UsageError around this step, so a rejected field has to be translated
  // to end as a usage error.
  try {
    header = BuildHeader(fields);
  } catch (const std::invalid_argument& e) {
    throw UsageError(std::string("bad description: ") + e.what());
  }
  std::array<std::uint8_t, kHeaderSize> out{};
  std::copy_n(header.begin(), kHeaderSize, out.begin());
  return out;
}

void SetLoaderVersion(const std::string& text, LoaderConfig& loader) {
  if (text == "old") {
    loader.oldVersionReply = true;
    return;
  }
  // d.dd, as the loader reports it.
  const bool digits = text.size() == 4 && text[1] == '.' && std::isdigit(text[0]) &&
                      std::isdigit(text[2]) && std::isdigit(text[3]);
  if (!digits) throw UsageError("--loader needs a version d.dd or \"old\", not \"" + text + "\"");
  // "1.06" becomes 1 * 100 + 0 * 10 + 6 = 106.
  loader.version =
      static_cast<std::uint16_t>((text[0] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0'));
}

}  // namespace

ServedDevice DeviceFromOptions(const DevsimOptions& o) {
  if (FindDeviceEntry(o.deviceType) == nullptr)
    throw UsageError("device type " + std::to_string(o.deviceType) + " is not in the catalogue");
  ServedDevice served;
  DeviceSetup& device = served.device;
  device.deviceType = o.deviceType;

  std::vector<std::uint8_t> image;
  if (o.imagePath) image = ReadFile(*o.imagePath);
  device.loader.imageClass = ClassOf(o, image);
  // The move comes after ClassOf, which still needs the length of the image.
  device.loader.flash = std::move(image);
  if (o.version || o.date || o.language) device.loader.description = Description(o);
  if (o.loaderVersion) SetLoaderVersion(*o.loaderVersion, device.loader);

  if (o.settingsPath) {
    PackageSettings settings;
    try {
      settings = LoadPackageSettings("", *o.settingsPath, std::array{PackageSettingsSection()});
    } catch (const SettingsError& e) {
      throw UsageError(e.what());
    }
    device.loader.tailSeedA = settings.tailSeedA;
    device.loader.tailSeedB = settings.tailSeedB;
  }

  if (o.cardAddress) device.app.cardAddress = *o.cardAddress;
  if (o.listenDivisor) device.app.listenDivisor = *o.listenDivisor;
  if (o.serviceAfterMs) device.app.serviceFunctionAtMs = *o.serviceAfterMs;
  device.app.directConnection = o.directConnection;
  device.app.loaderNeverPrompts = o.loaderNeverPrompts;
  if (o.seed) {
    device.app.seed = *o.seed;
    served.line.seed = *o.seed;
  }
  // Faults are applied in the order given, so a fault repeated with another value ends with its
  // last one.
  for (const FaultOption& fault : o.faults) ApplyFault(fault, device, served.line);
  // Followers keep the type, class, seed and faults of the first device. The description fields
  // are cleared because each follower has an image, and the list of next images is cleared to stop
  // the recursion after one level. Only the device is kept: the line and its faults are shared and
  // come from the outer call.
  for (const std::string& path : o.nextImagePaths) {
    DevsimOptions next = o;
    next.imagePath = path;
    next.version.reset();
    next.date.reset();
    next.language.reset();
    next.nextImagePaths.clear();
    served.next.push_back(DeviceFromOptions(next).device);
  }
  return served;
}

}  // namespace isp::devsim::tool
