#pragma once

#include "link/link.h"
#include "link/serial_line.h"
#include "testkit/fake_serial_port.h"
#include "testkit/recording_progress.h"
#include "testkit/scripted_operator.h"
#include "testkit/virtual_clock_host.h"
#include "testkit/wait_end_printer.h"

namespace isp::testkit {

// A link wired to the fakes: a virtual clock, a fake port "COM1" that is
// chosen and open at 115200 bit/s, a scripted operator and a progress
// recorder. Tests set the link's pass (see link_pass.h) and script the port.
struct LinkRig {
  VirtualClockHost clock;
  FakeSerialPort port{clock};
  ScriptedOperator op;
  RecordingProgress progress;
  SerialLine line{port, clock};
  Link link{line, clock, op, progress};

  explicit LinkRig(bool open = true) {
    line.SetChosenPort("COM1");
    if (open) line.RSinit(1, 'N');
  }
};

}  // namespace isp::testkit
