// The simulated loader's side of the wire: the command-frame receiver and
// the gateway in front of a device, fed any bytes. They are the simulator's
// parsers, so a fault in them would make a test agree with the tool for the
// wrong reason, or crash the simulator a test relies on.
#include <vector>

#include "devsim/loader/command_frame_receiver.h"
#include "devsim/loader/gateway_unwrapper.h"
#include "devsim/loader/loader_cipher.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  isp::fuzz::FuzzInput in(data, size);
  const std::uint8_t mode = in.Byte();
  const std::uint8_t channel = in.Byte();
  const std::uint32_t cipherState = static_cast<std::uint32_t>(in.Word()) << 16 | in.Word();
  const auto wiring = (mode & 1) != 0 ? isp::devsim::GatewayUnwrapper::Wiring::kDirect
                                      : isp::devsim::GatewayUnwrapper::Wiring::kBehindGateway;
  isp::devsim::GatewayUnwrapper gateway(channel, wiring);
  isp::devsim::CommandFrameReceiver receiver;
  isp::devsim::LoaderCipher cipher;
  cipher.Set(cipherState, (mode & 2) != 0);
  std::vector<std::uint8_t> toDevice;
  std::vector<std::vector<std::uint8_t>> control;
  while (!in.Empty()) {
    const std::uint8_t byte = in.Byte();
    if ((mode & 4) != 0) {
      gateway.Feed(byte, toDevice, control);
    } else {
      toDevice.push_back(byte);
    }
    for (std::uint8_t b : toDevice) (void)receiver.Feed(b, cipher);
    toDevice.clear();
    control.clear();
  }
  return 0;
}
