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

// A window that counts the messages it is sent, made on the test's thread.
class CountingWindow {
 public:
  CountingWindow() {
    WNDCLASSW kind{};
    kind.lpfnWndProc = &CountingWindow::Procedure;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"isp-counting-window";
    RegisterClassW(&kind);
    hwnd_ = CreateWindowExW(0, kind.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            kind.hInstance, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~CountingWindow() { DestroyWindow(hwnd_); }
  HWND Handle() const { return hwnd_; }
  int received = 0;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_APP) {
      reinterpret_cast<CountingWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))->received++;
      return 0;
    }
    return DefWindowProcW(hwnd, message, w, l);
  }
  HWND hwnd_;
};

// With a window, a message (a click, a key) ends a wait and is handled in
// it, as is a watched event; without one, messages wait for their loop.
TEST(Win32HostTest, WithAWindowAMessageEndsAWaitAndIsHandled) {
  for (const bool windowMessages : {false, true}) {
    SCOPED_TRACE(windowMessages ? "window" : "console");
    HostRig rig;
    CountingWindow window;
    if (windowMessages) rig.host.HandleWindowMessages();
    rig.host.Watch(rig.event.Get(), [&rig] { ++rig.calls; });

    PostMessageW(window.Handle(), WM_APP, 0, 0);
    rig.host.ProcessMessages();
    EXPECT_EQ(window.received, windowMessages ? 1 : 0);

    std::thread poster([&window] {
      ::Sleep(20);
      PostMessageW(window.Handle(), WM_APP, 0, 0);
    });
    const std::uint32_t before = rig.host.TickCount();
    rig.host.WaitForInput(nullptr, windowMessages ? 10000 : 300);
    poster.join();
    if (windowMessages) {
      EXPECT_EQ(window.received, 2);
    } else {
      EXPECT_EQ(window.received, 0);
      EXPECT_GE(rig.host.TickCount() - before, 290u);  // the message did not end the wait
    }

    SetEvent(rig.event.Get());
    rig.host.WaitForInput(nullptr, 10000);
    EXPECT_EQ(rig.calls, 1);
  }
}

// A wait's slices look at the window's queue just before they wait, and the
// wait wakes for a message itself, so a queue found empty a moment ago is
// not looked at again. No message is left behind for that: the next wait
// handles it, and a later look does.
TEST(Win32HostTest, AQueueFoundEmptyAMomentAgoLosesNoMessage) {
  HostRig rig;
  CountingWindow window;
  rig.host.HandleWindowMessages();
  rig.host.WaitForInput(nullptr, 0);  // finds the queue empty
  PostMessageW(window.Handle(), WM_APP, 0, 0);
  rig.host.ProcessMessages();  // may leave it to the wait
  rig.host.WaitForInput(nullptr, 200);
  EXPECT_EQ(window.received, 1);

  PostMessageW(window.Handle(), WM_APP, 0, 0);
  ::Sleep(50);
  rig.host.ProcessMessages();
  EXPECT_EQ(window.received, 2);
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
