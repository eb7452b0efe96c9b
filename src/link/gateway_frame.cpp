#include "link/gateway_frame.h"

#include "common/wrap_math.h"

namespace isp {

std::uint16_t GatewayRotateSum(const std::uint8_t* bytes, std::size_t count) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum = Rol16(static_cast<std::uint16_t>(sum + bytes[i]));
  return sum;
}

std::vector<std::uint8_t> BuildGatewayFrame(std::uint8_t channel, const ShortStr& body) {
  // Channel and body are kept together here rather than in a short string, so
  // a body of 255 bytes is not cut and the length field stays true.
  const std::size_t contentLength = body.size() + 1;
  const auto length = static_cast<std::uint16_t>(contentLength + 2);
  std::vector<std::uint8_t> frame;
  frame.reserve(contentLength + 6);
  frame.push_back('J');
  frame.push_back('Q');
  frame.push_back(static_cast<std::uint8_t>(length >> 8));
  frame.push_back(static_cast<std::uint8_t>(length));
  frame.push_back(channel);
  for (std::size_t i = 0; i < body.size(); ++i) frame.push_back(body[i]);
  const auto check = static_cast<std::uint16_t>(~GatewayRotateSum(frame.data() + 4, contentLength));
  frame.push_back(static_cast<std::uint8_t>(check >> 8));
  frame.push_back(static_cast<std::uint8_t>(check));
  return frame;
}

}  // namespace isp
