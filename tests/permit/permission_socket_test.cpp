// The permission request in real time, over Qt's socket on 127.0.0.1 against
// the isp-permit program, with the loader link on a pseudo-terminal whose far
// end acknowledges every re-synchronisation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "link/link.h"
#include "link/serial_line.h"
#include "package/package_settings.h"
#include "platform/qt_host.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_tcp_client.h"
#include "run/permission.h"
#include "testkit/pty_pair.h"
#include "testkit/recording_events.h"
#include "testkit/recording_progress.h"
#include "testkit/scripted_operator.h"

namespace isp {
namespace {

// isp-permit runs without settings: the built-in seed.
const std::uint32_t kSeed = PackageSettings{}.hashSeed;
// An attempt that takes no reply waits until its countdown (3200 ms) is down
// to the 200 ms floor. The countdown goes in slices of at least 50 ms, and
// the first slice of a wait may count up to that much from before it began.
constexpr std::int64_t kAttemptFloorMs = 3000 - 50;
const ShortStr kChallenge = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60,
                             0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};

// The loader's end of the line: answers "+" to every command frame, which
// ends in 0x00 'i'; the re-synchronisations are all the link sends here.
class ResyncAcknowledger {
 public:
  explicit ResyncAcknowledger(testing::PtyPair& pty) : pty_(pty), thread_([this] { Run(); }) {}
  ~ResyncAcknowledger() {
    stop_ = true;
    thread_.join();
  }
  int Resyncs() const { return resyncs_; }

 private:
  void Run() {
    std::uint8_t previous = 0xFF;
    while (!stop_) {
      const std::vector<std::uint8_t> bytes = pty_.Receive(256, 10);
      // A line nobody has open reads as hung up at once: no spinning meanwhile.
      if (bytes.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      for (const std::uint8_t b : bytes) {
        if (previous == 0x00 && b == 'i') {
          ++resyncs_;
          pty_.Send({'+'});
        }
        previous = b;
      }
    }
  }

  testing::PtyPair& pty_;
  std::atomic<bool> stop_{false};
  std::atomic<int> resyncs_{0};
  std::thread thread_;
};

// isp-permit on a port of the system's choice; its log lines are kept.
class PermitServer {
 public:
  explicit PermitServer(QStringList arguments) {
    process_.start(ISP_PERMIT_BINARY, arguments << "--listen"
                                                << "127.0.0.1"
                                                << "--port"
                                                << "0");
    const std::string first = ReadLine();
    const std::string prefix = "isp-permit: listening on port ";
    if (first.rfind(prefix, 0) == 0)
      port_ = static_cast<std::uint16_t>(std::stoi(first.substr(prefix.size())));
  }
  ~PermitServer() {
    process_.kill();
    process_.waitForFinished();
  }
  std::uint16_t Port() const { return port_; }
  // Every log line so far after the first.
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    while (process_.waitForReadyRead(200) || process_.canReadLine()) {
      while (process_.canReadLine()) lines.push_back(process_.readLine().trimmed().toStdString());
    }
    return lines;
  }

 private:
  std::string ReadLine() {
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    return process_.readLine().trimmed().toStdString();
  }

  QProcess process_;
  std::uint16_t port_ = 0;
};

std::uint16_t ClosedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const std::uint16_t port = probe.serverPort();
  probe.close();
  return port;
}

std::size_t CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::size_t count = 0;
  for (const auto& line : lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

// The product's pieces: Qt's host, serial port and socket.
class PermissionSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.IsReady());
    line_.SetChosenPort(ShortStr(pty_.SlavePath()));
    ASSERT_TRUE(line_.RSinit(1, 'N'));
    exeDir_ =
        std::filesystem::temp_directory_path() / ("isp-permit-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(exeDir_);
  }
  void TearDown() override {
    line_.RSdone();
    std::filesystem::remove_all(exeDir_);
  }

  PermissionOutcome Ask(std::uint16_t defaultPort) {
    const PermissionSettings settings{"127.0.0.1", defaultPort};
    const ProgramDescription device{1, DescKind::kHeaderText, "1.05 2024-03-01 KEYPAD POLISH"};
    const ProgramDescription file{1, DescKind::kHeaderText, "1.06 2025-02-11 KEYPAD ENGLISH"};
    return RequestPermission(link_, events_, client_, settings, exeDir_.string(), kChallenge,
                             device, file, kSeed);
  }

  testing::PtyPair pty_;
  ResyncAcknowledger loader_{pty_};
  QtHost host_;
  QtSerialPort port_;
  SerialLine line_{port_, host_};
  testkit::ScriptedOperator op_;
  testkit::RecordingProgress progress_;
  Link link_{line_, host_, op_, progress_};
  QtTcpClient client_;
  testkit::RecordingEvents events_;
  std::filesystem::path exeDir_;
};

TEST_F(PermissionSocketTest, AGrantThroughTheEndpointFileIsTakenAtTheFirstAttempt) {
  PermitServer server({"--allow", "POLISH:ENGLISH"});
  ASSERT_NE(server.Port(), 0);
  std::ofstream(exeDir_ / "ISS.txt") << "127.0.0.1:" << server.Port() << "\r\n";

  EXPECT_EQ(Ask(ClosedPort()), PermissionOutcome::kPermitted);
  EXPECT_EQ(events_.Texts(),
            (std::vector<std::string>{"Connecting to 127.0.0.1:" + std::to_string(server.Port())}));
  EXPECT_EQ(loader_.Resyncs(), 1);
  EXPECT_EQ(CountStartingWith(server.Log(), "granted: "), 1u);
}

// The server's definite no ends the request at once: nothing is gained by
// asking again.
TEST_F(PermissionSocketTest, ARefusalIsTakenAtTheFirstAttempt) {
  PermitServer server({"--allow", "ENGLISH:POLISH"});
  ASSERT_NE(server.Port(), 0);

  EXPECT_EQ(Ask(server.Port()), PermissionOutcome::kRefused);
  EXPECT_EQ(loader_.Resyncs(), 1);
  EXPECT_EQ(CountStartingWith(server.Log(), "refused: "), 1u);
}

// Each way of not granting but a refusal, at the default endpoint.
struct Failure {
  const char* name;
  QStringList serverArguments;  // empty: nobody listens
  bool waitsOut;                // no reply is taken: each attempt lasts its wait
};
void PrintTo(const Failure& failure, std::ostream* os) {
  *os << failure.name;
}

class PermissionFailureTest : public PermissionSocketTest,
                              public ::testing::WithParamInterface<Failure> {};

TEST_P(PermissionFailureTest, UsesFiveAttemptsAndIsNotPermitted) {
  const Failure& f = GetParam();
  std::unique_ptr<PermitServer> server;
  std::uint16_t port = ClosedPort();
  if (!f.serverArguments.isEmpty()) {
    server = std::make_unique<PermitServer>(f.serverArguments);
    ASSERT_NE(server->Port(), 0);
    port = server->Port();
  }
  QElapsedTimer timer;
  timer.start();

  EXPECT_EQ(Ask(port), PermissionOutcome::kRefused);
  if (f.waitsOut) {
    EXPECT_GE(timer.elapsed(), 5 * kAttemptFloorMs);
  }
  EXPECT_EQ(loader_.Resyncs(), 5);
  EXPECT_TRUE(events_.lines.empty());
  if (server) {
    // The server read the request of every attempt.
    const auto log = server->Log();
    EXPECT_EQ(CountStartingWith(log, "granted: ") + CountStartingWith(log, "refused: "), 5u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PermissionFailureTest,
    ::testing::Values(Failure{"WrongHash", {"--allow-all", "--reply", "wrong-hash"}, false},
                      Failure{"ShortReply", {"--allow-all", "--reply", "short"}, true},
                      Failure{"SilentServer", {"--allow-all", "--reply", "silent"}, true},
                      Failure{"ConnectionRefused", {}, true}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace isp
