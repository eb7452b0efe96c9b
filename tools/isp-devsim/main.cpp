/*
 * Passes the words after the program's name to RunDevsim and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "devsim_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return isp::devsim::tool::RunDevsim(args, std::cout, std::cerr);
}
