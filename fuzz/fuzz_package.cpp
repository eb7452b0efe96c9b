// The package appended to the updater: the walk from the end of the file,
// the record decipher and check, and the load of a program from what it
// holds. Two shapes of input: the fuzzer's bytes as the file's tail (a
// damaged or forged package), and the bytes as an image sealed into a sound
// record (what a record that deciphers well may still hold).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "devices/image_class.h"
#include "fuzz_input.h"
#include "package/cancelling_operator.h"
#include "package/loaded_program.h"
#include "package/package_loader.h"
#include "package_writer.h"

namespace {

std::vector<std::uint8_t> SealedImagePackage(isp::fuzz::FuzzInput& in,
                                             const isp::PackageSettings& settings) {
  const auto& classes = isp::AllImageClasses();
  const isp::ImageClassInfo& info = classes[in.Byte() % classes.size()];
  std::vector<std::uint8_t> image(info.imageLength, 0xFF);
  const auto header = in.Bytes(64);
  std::copy(header.begin(), header.end(), image.begin() + info.headerOffset);
  const auto body = in.Bytes(image.size());
  std::copy(body.begin(), body.end(), image.begin());
  return isp::pack::BuildPackage({image}, settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/fuzz_package_" + std::to_string(::getpid()) + ".bin";
  isp::fuzz::FuzzInput in(data, size);
  const std::uint8_t mode = in.Byte();
  const isp::PackageSettings settings;
  std::vector<std::uint8_t> file = {'M', 'Z', 0, 0};
  const auto tail = (mode & 1) != 0 ? SealedImagePackage(in, settings) : in.Rest();
  file.insert(file.end(), tail.begin(), tail.end());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
  }
  const isp::MemoryResourceStore resources;
  isp::CancellingOperator nobody;
  const isp::PackageLoader loader(settings, path, resources, nobody);
  isp::LoadedProgram program;
  for (std::uint16_t index = 1; index <= 3; ++index) {
    program.progIndex = index;
    if (loader.OpenFile(program, "", 0, static_cast<std::uint8_t>(mode >> 1)) !=
        isp::LoadOutcome::kLoaded) {
      break;
    }
  }
  std::remove(path.c_str());  // no file left behind once the fuzzer ends
  return 0;
}
