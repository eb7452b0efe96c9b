// The permission server's reply as the updater checks it: any bytes a
// network peer sends, against any challenge.
#include "fuzz_input.h"
#include "run/permission_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  isp::fuzz::FuzzInput in(data, size);
  const std::uint32_t hashSeed = static_cast<std::uint32_t>(in.Word()) << 16 | in.Word();
  const isp::ShortStr challenge = in.Short();
  const isp::ShortStr reply = in.Short();
  (void)isp::ReadPermissionReply(reply, challenge, hashSeed);
  return 0;
}
