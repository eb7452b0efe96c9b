#include "win32/win32_host.h"

#include <gtest/gtest.h>

#include <thread>

#include "win32/unique_handle.h"

namespace isp {
namespace {

struct HostRig {
  Win32SerialPort port;
  Win32Host host{port};
  UniqueHandle event{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  int calls = 0;
};

TEST(Win32HostTest, AWatchedEventIsHandledOncePerSignal) {
  HostRig rig;
  rig.host.Watch(rig.event.Get(), [&rig] { ++rig.calls; });
  rig.host.WaitForInput(nullptr, 0);
  EXPECT_EQ(rig.calls, 0);
  SetEvent(rig.event.Get());
  rig.host.WaitForInput(nullptr, 0);
  rig.host.WaitForInput(nullptr, 0);
  EXPECT_EQ(rig.calls, 1);

  rig.host.Unwatch(rig.event.Get());
  SetEvent(rig.event.Get());
  rig.host.WaitForInput(nullptr, 0);
  EXPECT_EQ(rig.calls, 1);
}

// Ctrl+C comes on a thread of the system's while the program sleeps in a
// wait: the wait ends for it and handles it.
TEST(Win32HostTest, ASignalFromAnotherThreadEndsAWait) {
  HostRig rig;
  rig.host.Watch(rig.event.Get(), [&rig] { ++rig.calls; });
  std::thread signaller([&rig] {
    ::Sleep(20);
    SetEvent(rig.event.Get());
  });
  rig.host.WaitForInput(nullptr, 10000);
  signaller.join();
  EXPECT_EQ(rig.calls, 1);
}

TEST(Win32HostTest, WaitsWithoutAPortLastTheirTime) {
  HostRig rig;
  const std::uint32_t before = rig.host.TickCount();
  rig.host.WaitForInput(nullptr, 40);
  rig.host.WaitForInput(&rig.port, 40);  // a port that is not open
  EXPECT_GE(rig.host.TickCount() - before, 70u);
}

TEST(Win32HostTest, RandomNumbersStayBelowTheLimit) {
  HostRig rig;
  EXPECT_EQ(rig.host.Random(0), 0u);
  for (int i = 0; i < 200; ++i) EXPECT_LT(rig.host.Random(12), 12u);
}

}  // namespace
}  // namespace isp
