// isp-devices [FILE]: writes the device sheet, the device table and the image
// classes in words, to FILE or to the standard output.
#include <fstream>
#include <iostream>

#include "devices/device_sheet.h"

int main(int argc, char** argv) {
  const std::string sheet = isp::sheet::DeviceSheet();
  if (argc < 2) {
    std::cout << sheet;
    return std::cout.good() ? 0 : 1;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << sheet;
  file.close();
  if (!file) {
    std::cerr << "isp-devices: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
