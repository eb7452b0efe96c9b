// A hostile or broken device: a whole programming run reads whatever the
// input makes the device send (the loader's prompt and handshake, its
// version, the program description and its check, the tail check, the
// option bytes, the replies to the erase, blank check, programming and
// verification) on the virtual clock. The first bytes pick the device type,
// the mode and the operator's answers; the rest arrives in chunks, those of one
// wait each time the run waits for input.
#include "device_chunks.h"
#include "device_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > isp::fuzz::kInputMost) return -1;
  (void)isp::fuzz::ReplayDeviceReplies(data, size);
  return 0;
}
