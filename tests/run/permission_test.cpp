// The language-change permission request on the virtual clock, with the
// server played by a function that works from the message layouts.
#include "run/permission.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/protocol_constants.h"
#include "devices/device_catalogue.h"
#include "link/loader_side.h"
#include "link/scrambler.h"
#include "package/test_mode.h"
#include "testkit/fake_tcp_client.h"
#include "testkit/link_rig.h"
#include "testkit/recording_events.h"

namespace isp {
namespace {

// Both sides hash with this seed: Ask passes it to the request under test, and ReplyTo uses it for
// the reply's hash. If the two differed, even a Fault::kNone reply would carry a hash the client
// could not match.
constexpr std::uint32_t kSeed = 0x5EED1234u;
constexpr std::uint64_t kAttemptFloorMs = 3000;  // 3200 ms, less the 200 ms floor

// Exactly 12 bytes, because ReplyTo cuts the challenge out as bytes 0 to 11 and the phrase is
// expected from byte 12. The leading zero byte means the value has to be carried by length, not as
// a C string.
const ShortStr kChallenge = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                             0x66, 0x77, 0x88, 0x99, 0xAA, 0xFF};

// What a server may do wrong in its reply.
enum class Fault {
  kNone,
  kWrongHash,
  kWrongChallenge,
  kWrongPhrase,
  kShort,   // 31 bytes
  kLong,    // 33 bytes
  kPlain,   // not scrambled
  kSilent,  // no reply at all
};

// The permission server's reply to `request`, worked out from the layouts:
// 4 free bytes, the request's challenge, the answer phrase, and the hash of
// those 28 bytes.
std::string ReplyTo(const std::string& request, Fault fault) {
  if (fault == Fault::kSilent) return {};
  ShortStr plain(request);
  Descramble(plain);
  ShortStr challenge = plain.Sub(0, 12);
  // Flips the lowest bit of the last byte, so 0xFF comes back as 0xFE. This happens before the
  // hash is taken, which leaves the hash correct and the challenge as the sole mismatch.
  if (fault == Fault::kWrongChallenge) challenge.Set(11, challenge[11] ^ 1);
  ShortStr reply("free");
  reply += challenge;
  // The wrong phrase is 12 characters long, so the reply keeps its 4 + 12 + 12 = 28 hashed bytes
  // and differs in content, not in length.
  reply += std::string_view(fault == Fault::kWrongPhrase ? "LANG-GRANTEE"
                                                         : protocol::kPermissionAnswerPhrase);
  ShortStr hash = MsgHash(reply, kSeed);
  // Changed after hashing, so the 28 bytes before it remain exactly what a good reply holds.
  if (fault == Fault::kWrongHash) hash.Set(0, hash[0] ^ 0x80);
  reply += hash;
  if (fault != Fault::kPlain) Scramble(reply);
  // The length faults come after scrambling: the full 32-byte reply is built first, then loses its
  // last hash byte or gains one byte behind a complete, valid reply.
  if (fault == Fault::kShort) reply.Truncate(31);
  if (fault == Fault::kLong) reply += std::uint8_t{'x'};
  return reply.str();
}

// The code must be one that FindDevice knows, since its result is dereferenced directly; the tests
// pass 1 and 2.
std::string Name(std::uint8_t code) {
  return std::string(FindDevice(code)->displayName);
}

// A link to a loader that acknowledges every re-synchronisation, a fake
// client, and a folder standing for the executable's.
struct PermissionRig {
  // Must stay declared before the client, whose initialiser takes this rig's clock; members are
  // built in declaration order.
  testkit::LinkRig rig;
  linktest::ScriptedLoader loader;
  testkit::RecordingEvents events;
  testkit::FakeTcpClient client{rig.clock};
  PermissionSettings settings{"10.9.8.7", 63000};
  std::filesystem::path exeDir;
  ProgramDescription device{1, DescKind::kHeaderText, "1.05 2024-03-01 KEYPAD POLISH"};
  ProgramDescription file{1, DescKind::kHeaderText, "1.06 2025-02-11 KEYPAD ENGLISH"};
  // The loader's count of re-synchronisations at each Open.
  std::vector<int> resyncsAtOpen;

  // The callback holds `this`, so a rig has to stay where it was built and must not be copied or
  // moved.
  PermissionRig() {
    loader.Attach(rig.port);
    client.onOpen = [this] { resyncsAtOpen.push_back(loader.resyncs); };
    // The counter separates rigs made within one process, and the clock stamp makes a clash with
    // another process's folder unlikely.
    static int made = 0;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    exeDir = std::filesystem::temp_directory_path() /
             ("isp-permission-" + std::to_string(stamp) + "-" + std::to_string(++made));
    std::filesystem::create_directories(exeDir);
  }
  ~PermissionRig() { std::filesystem::remove_all(exeDir); }

  void Serve(Fault fault) {
    client.server = [fault](int, const std::string& sent) { return ReplyTo(sent, fault); };
  }
  void WriteEndpointFile(const std::string& content) {
    // Binary mode keeps \r and \n exactly as the case spells them. The temporary stream closes at
    // the end of the statement, so the content is on disk before Ask runs.
    std::ofstream(exeDir / "ISS.txt", std::ios::binary) << content;
  }
  PermissionOutcome Ask() {
    return RequestPermission(rig.link, events, client, settings, exeDir.string(), kChallenge,
                             device, file, kSeed);
  }
};

TEST(PermissionRequest, CarriesChallengePhraseBothProgramsAndHashScrambled) {
  PermissionRig p;
  p.Serve(Fault::kNone);
  ASSERT_EQ(p.Ask(), PermissionOutcome::kPermitted);
  ASSERT_EQ(p.client.sent.size(), 1u);

  ShortStr plain(p.client.sent[0]);
  Descramble(plain);
  // Pads with blanks to the fixed width. The whole request is then 12 + 16 + 96 + 96 = 220 bytes,
  // followed by a 4-byte hash taken over the unscrambled body.
  const auto part = [](std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  };
  const std::string body = kChallenge.str() + protocol::kPermissionRequestPhrase +
                           part(Name(1) + " v1.05 2024-03-01 KEYPAD POLISH", 96) +
                           part(Name(1) + " v1.06 2025-02-11 KEYPAD ENGLISH", 96);
  ASSERT_EQ(plain.size(), 224u);
  EXPECT_EQ(plain.Sub(0, 220).str(), body);
  EXPECT_EQ(plain.Sub(220), MsgHash(ShortStr(body), kSeed));
  EXPECT_NE(p.client.sent[0].substr(0, 12), kChallenge.str());  // not in the clear
}

TEST(PermissionRequest, DescriptionsAreCutTo96CharactersAndNamedByTheirOwnType) {
  PermissionRig p;
  // The cut applies to the description alone, before the name and " v" are put in front: 120
  // characters become 96, and the part ends up 98 characters plus the name.
  p.device = {2, DescKind::kHeaderText, std::string(120, 'd')};
  p.file = {1, DescKind::kVersionOnly, "2.00"};
  p.Serve(Fault::kNone);
  ASSERT_EQ(p.Ask(), PermissionOutcome::kPermitted);

  ShortStr plain(p.client.sent[0]);
  Descramble(plain);
  // The device part runs past byte 124, so the file part follows it directly.
  const std::string devicePart = Name(2) + " v" + std::string(96, 'd');
  const std::string filePart = Name(1) + " v2.00";
  // Byte 28 is where the programs begin, after the 12-byte challenge and 16-byte phrase. The
  // comparison ends with the file's text, so it says nothing about padding behind it.
  EXPECT_EQ(plain.Sub(28, devicePart.size() + filePart.size()).str(), devicePart + filePart);
}

TEST(PermissionRequest, FaultyRepliesUseFiveAttemptsEachFollowedByAResync) {
  struct Case {
    const char* name;
    Fault fault;
    bool refuses;
    bool waitsOut;  // no reply is taken, so each attempt lasts its full wait
  };
  // A 31-byte reply is grouped with silence because an incomplete reply leaves the attempt
  // waiting. Cases with waitsOut false get no timing check at all.
  const Case cases[] = {
      {"wrong hash", Fault::kWrongHash, false, false},
      {"wrong challenge", Fault::kWrongChallenge, false, false},
      {"wrong answer phrase", Fault::kWrongPhrase, false, false},
      {"33 bytes", Fault::kLong, false, false},
      {"not scrambled", Fault::kPlain, false, false},
      {"31 bytes", Fault::kShort, false, true},
      {"silent server", Fault::kSilent, false, true},
      {"connection refused", Fault::kNone, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PermissionRig p;
    p.Serve(c.fault);
    p.client.refuses = c.refuses;

    EXPECT_EQ(p.Ask(), PermissionOutcome::kRefused);
    // Attempt n opens after n re-synchronisations, so each one comes before the next connection;
    // the total of five shows that the last failed attempt is followed by one too.
    EXPECT_EQ(p.resyncsAtOpen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(p.loader.resyncs, 5);
    EXPECT_EQ(p.client.closes, 5);
    // The same request every time, and only once per connection.
    EXPECT_EQ(p.client.sent.size(), c.refuses ? 0u : 5u);
    for (const auto& sent : p.client.sent) EXPECT_EQ(sent, p.client.sent.front());
    if (c.waitsOut) {
      // Measures from one open to the next, so five attempts give four gaps and the last attempt's
      // own length is not checked.
      for (std::size_t i = 1; i < p.client.opens.size(); ++i)
        EXPECT_GE(p.client.opens[i].time - p.client.opens[i - 1].time, kAttemptFloorMs);
    }
    EXPECT_FALSE(p.rig.link.control().Aborted());
  }
}

TEST(PermissionRequest, AGrantOnTheThirdAttemptPermitsAfterThreeResyncs) {
  PermissionRig p;
  // Connections count from zero: 0 and 1 get no reply, and 2 gets the valid one. The third
  // re-synchronisation shows that a granted attempt is followed by one as well.
  p.client.server = [](int connection, const std::string& sent) {
    return ReplyTo(sent, connection < 2 ? Fault::kSilent : Fault::kNone);
  };
  EXPECT_EQ(p.Ask(), PermissionOutcome::kPermitted);
  EXPECT_EQ(p.client.opens.size(), 3u);
  EXPECT_EQ(p.resyncsAtOpen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(p.loader.resyncs, 3);
}

TEST(PermissionRequest, StopDuringAnAttemptEndsTheRunWithTheSocketClosed) {
  PermissionRig p;
  p.Serve(Fault::kSilent);
  // The stop falls 1000 ms in, well inside the first attempt, which a silent server stretches to
  // at least 3000 ms. A stopped attempt still closes its socket but does not re-synchronise the
  // loader.
  p.rig.clock.At(p.rig.clock.Now() + 1000, [&] { p.rig.link.control().Stop(); });

  EXPECT_EQ(p.Ask(), PermissionOutcome::kStopped);
  EXPECT_EQ(p.client.opens.size(), 1u);
  EXPECT_EQ(p.client.closes, 1);
  EXPECT_FALSE(p.client.IsActive());
  EXPECT_EQ(p.loader.resyncs, 0);
}

TEST(PermissionRequest, TheEndpointFileNamesTheServerOnlyWhenWellFormed) {
  struct Case {
    const char* content;  // nullptr: no file
    const char* host;     // nullptr: the default endpoint, and no status line
    std::uint16_t port;
  };
  // Only the first line counts, ending at \r or \n. It needs a host, a colon and a port of digits
  // alone from 1 to 65535; leading zeros are accepted, so 00001 is port 1. Blanks, signs, trailing
  // letters and numbers too large for the type all reject the line.
  const Case cases[] = {
      {"permit.lab:8080\r\n", "permit.lab", 8080},
      {"permit.lab:8080\nother.lab:9090\n", "permit.lab", 8080},
      {"127.0.0.1:65535", "127.0.0.1", 65535},
      {"h:00001\r", "h", 1},
      {":8080\n", nullptr, 0},
      {"permit.lab:0\n", nullptr, 0},
      {"permit.lab:65536\n", nullptr, 0},
      {"permit.lab:99999999999999999999999\n", nullptr, 0},
      {"permit.lab:80x\n", nullptr, 0},
      {"permit.lab: 8080\n", nullptr, 0},
      {"permit.lab:+8080\n", nullptr, 0},
      {"permit.lab:8080 \n", nullptr, 0},
      {"permit.lab:\n", nullptr, 0},
      {"permit.lab\n", nullptr, 0},
      {"\npermit.lab:8080\n", nullptr, 0},
      {"", nullptr, 0},
      {nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(no file)");
    PermissionRig p;
    if (c.content) p.WriteEndpointFile(c.content);
    p.Serve(Fault::kNone);

    // Permission is granted in every case, since a rejected or absent file falls back to the
    // default endpoint instead of failing the request.
    EXPECT_EQ(p.Ask(), PermissionOutcome::kPermitted);
    ASSERT_FALSE(p.client.opens.empty());
    if (c.host) {
      EXPECT_EQ(p.client.opens[0].host, c.host);
      EXPECT_EQ(p.client.opens[0].port, c.port);
      EXPECT_EQ(p.events.Texts(), (std::vector<std::string>{std::string("Connecting to ") + c.host +
                                                            ":" + std::to_string(c.port)}));
    } else {
      EXPECT_EQ(p.client.opens[0].host, "10.9.8.7");
      EXPECT_EQ(p.client.opens[0].port, 63000);
      EXPECT_TRUE(p.events.lines.empty());
    }
  }
}

TEST(PermissionRequest, AnEndpointFileThatIsAFolderIsIgnored) {
  PermissionRig p;
  // The name exists but cannot be read as a file, so the request must treat it like a missing one:
  // default endpoint and no status line.
  std::filesystem::create_directory(p.exeDir / "ISS.txt");
  p.Serve(Fault::kNone);
  EXPECT_EQ(p.Ask(), PermissionOutcome::kPermitted);
  EXPECT_EQ(p.client.opens[0].host, "10.9.8.7");
  EXPECT_TRUE(p.events.lines.empty());
}

}  // namespace
}  // namespace isp
