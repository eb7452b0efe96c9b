/*
 * Moves bytes between callers and the serial line, choosing the framing by device type on every
 * call. Commands are built with the cipher first and then take the same send path as plain text.
 */
#include "link/link.h"

#include "link/command_frame.h"
#include "link/gateway_frame.h"
#include "link/hex_frame.h"
#include "link/wire_form.h"

namespace isp {

bool Link::ISPread(std::uint8_t& b) {
  std::uint8_t raw = 0;
  // Take runs even when the port gave nothing, because one decoded hex frame can leave many bytes
  // waiting.
  if (line_.RSread(raw)) receive_.Feed(raw, IsHexFrameDevice(settings_.target.deviceType));
  return receive_.Take(b);
}

void Link::ISPsend(const ShortStr& s, std::uint16_t pause) {
  const WireFormInfo wire = WireFormFor(settings_.target.deviceType);
  if (wire.form == WireForm::kHexFrame) {
    line_.RSadd(BuildHostHexFrame(s));
    line_.RSflush();
    return;
  }
  if (wire.form == WireForm::kGateway && !settings_.directConnection) {
    line_.RSadd(BuildGatewayFrame(wire.channel, s));
    line_.RSflush();
    return;
  }
  // Only unframed sends get here, so framed ones ignore the pause.
  if (pause == 0) {
    line_.RSwrite(s);
    return;
  }
  // The device sees a gap before the last byte. An empty text only pauses.
  if (!s.empty()) line_.RSwrite(s.Sub(0, s.size() - 1));
  RSclear(pause);
  if (!s.empty()) line_.RSwrite(s.Sub(s.size() - 1));
}

void Link::ISPcommand(const ShortStr& cmd) {
  ISPsend(BuildCommandFrame(cmd, cipher), 0);
}

}  // namespace isp
