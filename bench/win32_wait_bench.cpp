// The Windows adapters' wait while nothing comes, for a CPU measurement from
// outside (bench/win32_wait_cpu.sh under Wine):
//   bench_win32_wait --idle SECONDS        the process only sleeps: the floor
//   bench_win32_wait --slices SECONDS      sleeps in the pacing loop's slices:
//                                          the floor of its wake-ups
//   bench_win32_wait --port COMn SECONDS   a silent port, waited on in the
//                                          pacing loop's shape
// Prints the process's own CPU time and how often the wait woke.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/win32_host.h"
#include "win32/win32_serial_port.h"

namespace {

// The pacing step's slice: a wait blocks at most this long for a byte.
constexpr std::uint32_t kSliceMs = 50;

double ProcessCpuSeconds() {
  FILETIME created;
  FILETIME exited;
  FILETIME kernel;
  FILETIME user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto seconds = [](const FILETIME& t) {
    return ((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

int Usage() {
  std::fputs("usage: bench_win32_wait --idle SECONDS | --slices SECONDS | --port COMn SECONDS\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 3 ? argv[1] : "";
  if (mode == "--idle" && argc == 3) {
    ::Sleep(static_cast<DWORD>(std::atoi(argv[2]) * 1000));
    std::printf("idle: slept %s s\n", argv[2]);
    return 0;
  }
  if (mode == "--slices" && argc == 3) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(argv[2]) * 1000);
    long turns = 0;
    while (static_cast<std::int32_t>(end - GetTickCount()) > 0) {
      ::Sleep(kSliceMs);
      ++turns;
    }
    std::printf("slices: %ld sleeps of %u ms\n", turns, static_cast<unsigned>(kSliceMs));
    return 0;
  }
  if (mode != "--port" || argc != 4) return Usage();

  isp::Win32SerialPort port;
  isp::Win32Host host(port);
  if (!port.Open(argv[2], 115200, isp::Parity::kNone)) {
    std::fprintf(stderr, "cannot open %s\n", argv[2]);
    return 1;
  }
  const std::uint32_t lengthMs = static_cast<std::uint32_t>(std::atoi(argv[3]) * 1000);
  const double cpuBefore = ProcessCpuSeconds();
  const std::uint32_t start = host.TickCount();
  long turns = 0;
  long bytes = 0;
  std::uint8_t b = 0;
  while (host.TickCount() - start < lengthMs) {
    host.WaitForInput(&port, kSliceMs);
    while (port.ReadByte(b)) ++bytes;
    ++turns;
  }
  const double seconds = (host.TickCount() - start) / 1000.0;
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  std::printf("port %s: %.1f s, own CPU %.3f %% of one core, %.1f wake-ups/s, %ld bytes\n", argv[2],
              seconds, 100 * cpu / seconds, turns / seconds, bytes);
  return 0;
}
