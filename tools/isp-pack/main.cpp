#include <iostream>
#include <string>
#include <vector>

#include "pack_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return isp::pack::RunPackTool(args, std::cout, std::cerr);
}
