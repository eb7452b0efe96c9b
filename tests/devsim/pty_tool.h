#pragma once

// The tool's side of a pseudo-terminal session with isp-devsim: the product's
// serial port and host under the link. Shared by the tests and the pacing
// benchmark.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "devices/image_class.h"
#include "link/link.h"
#include "link/serial_line.h"
#include "platform/qt_host.h"
#include "platform/qt_serial_port.h"
#include "run/entry/entry_dispatch.h"
#include "testkit/integration_rig.h"
#include "testkit/link_pass.h"
#include "testkit/recording_events.h"
#include "testkit/recording_progress.h"
#include "testkit/scripted_operator.h"

namespace isp::devsim::pty {

// Replies collected in real time: the bytes, when the request left and when
// the first and the last byte arrived.
struct PacedReplies {
  using Clock = std::chrono::steady_clock;
  std::string heard;
  Clock::time_point sent{}, first{}, last{};

  double SinceSentMs() const {
    return std::chrono::duration<double, std::milli>(last - sent).count();
  }
  double SpreadMs() const {
    return std::chrono::duration<double, std::milli>(last - first).count();
  }
};

// The tool's side: the product's serial port and host under the link.
struct Tool {
  QtHost host;
  QtSerialPort port;
  testkit::ScriptedOperator op;
  testkit::RecordingProgress progress;
  SerialLine line{port, host};
  Link link{line, host, op, progress};

  Tool(const std::string& path, std::uint8_t type, ImageClass c) : port({path}) {
    line.SetChosenPort(ShortStr(path));
    testkit::ChangePass(link, [&](LinkSettings& pass) { pass.target = {type, c}; });
  }

  // Type 1 switched on in restart mode, entered by the product's entry step:
  // the prompt at 9600 bit/s, the ready text, the re-synchronisation. A
  // prompt that has not come within two seconds fails the test.
  void EnterKeypad() {
    ASSERT_TRUE(line.RSinit(1, 'N'));
    testkit::RecordingEvents events;
    const EntryContext context{.restartMode = true, .unattended = true, .openWaitLimitMs = 2000};
    ASSERT_TRUE(EnterIspMode(link, events, context).Contact());
  }

  // Sends `count` blank checks at once and collects their replies of
  // `replyLength` bytes each, for at most five seconds.
  PacedReplies CollectBlankChecks(std::size_t count, std::size_t replyLength) {
    PacedReplies r;
    r.sent = PacedReplies::Clock::now();
    for (std::size_t i = 0; i < count; ++i) link.ISPcommand(ShortStr{0x95});
    const auto deadline = PacedReplies::Clock::now() + std::chrono::seconds(5);
    while (r.heard.size() < count * replyLength && PacedReplies::Clock::now() < deadline) {
      port.WaitReadable(2);
      std::uint8_t b = 0;
      while (port.ReadByte(b)) {
        r.last = PacedReplies::Clock::now();
        if (r.heard.empty()) r.first = r.last;
        r.heard.push_back(static_cast<char>(b));
      }
    }
    return r;
  }
};

}  // namespace isp::devsim::pty
