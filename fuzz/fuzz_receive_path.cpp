// The link's receive path: bytes from the line, raw or in hex frames, into
// the receive ring, taken out between feeds as the run would.
#include "fuzz_input.h"
#include "link/receive_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  isp::fuzz::FuzzInput in(data, size);
  const std::uint8_t mode = in.Byte();
  const bool hexFrames = (mode & 1) != 0;
  const std::size_t takeEvery = 1 + (mode >> 1);
  isp::ReceivePath path;
  std::size_t fed = 0;
  std::uint8_t b = 0;
  while (!in.Empty()) {
    path.Feed(in.Byte(), hexFrames);
    if (++fed % takeEvery == 0) (void)path.Take(b);
  }
  while (path.Take(b)) {
  }
  return 0;
}
