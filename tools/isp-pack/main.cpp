#include <iostream>
#include <string>
#include <vector>

#include "pack_tool.h"

#ifdef _WIN32
#include "win32/wide_text.h"

// The command line in UTF-16, so that a file name in any script arrives
// whole (-municode).
int wmain(int argc, wchar_t** argv) {
  return isp::pack::RunPackTool(isp::Utf8Arguments(argc, argv), std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return isp::pack::RunPackTool(args, std::cout, std::cerr);
}
#endif
