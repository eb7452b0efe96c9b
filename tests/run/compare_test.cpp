// The block comparison against a loader played on the fake port: which
// blocks it asks for and how, what it makes of the replies, and when it
// starts a pass again.
#include "link/compare.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "devices/image_class.h"
#include "link/loader_side.h"
#include "package/block_signature.h"
#include "testkit/link_pass.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The status lines a comparison opens and what it shows on them.
class RecordingLines final : public StatusLines {
 public:
  std::vector<std::string> lines;
  std::vector<std::pair<std::int32_t, std::int32_t>> progress;
  void StepBegun(StepKind, const std::string& text) override { lines.push_back(text); }
  void Progress(std::int32_t done, std::int32_t total) override {
    progress.emplace_back(done, total);
  }
};

struct Request {
  std::uint8_t letter;
  Bytes address;
  int block;
};

// A loader that answers a signature request with the signature of its own
// flash, unless `reply` says otherwise (nothing: silence), and acknowledges
// everything else.
class SignatureLoader {
 public:
  SignatureLoader(testkit::FakeSerialPort& port, ImageClass c, Bytes flash)
      : info_(ClassInfo(c)), flash_(std::move(flash)) {
    for (int b = 0; b < info_.blocks; ++b) blockAt_[BlockAddressBytes(info_, b)] = b;
    port.onWrite = [this, &port](const Bytes& chunk) { OnChunk(port, chunk); };
  }

  std::vector<Request> requests;
  int resyncs = 0;
  // Called for the n-th signature request (from 0) of block b.
  std::function<std::optional<Bytes>(int block, int nth, const Bytes& normal)> reply;

  Bytes Signature(int block) const {
    const std::uint8_t* data = flash_.data() + static_cast<std::size_t>(block) * kBlockSize;
    if (info_.signature == SignatureKind::kCheck) {
      const auto s = CheckSignature(data);
      return {s.begin(), s.end()};
    }
    const auto t = TableSignature(info_.family, data);
    return {t[3], t[2], t[1], t[0]};
  }

 private:
  void OnChunk(testkit::FakeSerialPort& port, const Bytes& chunk) {
    static const Bytes kPreamble = {0x00, 0x00, 0x01, 0x00, 0xBA};
    if (chunk == kPreamble) return;
    const auto frame = linktest::ParseCommandFrame(chunk);
    if (!frame) return;
    if (frame->length == 5 && frame->body[0] == 0xC4) {
      ++resyncs;
      cipher_.on = true;
      cipher_.state = static_cast<std::uint32_t>(frame->body[1] | frame->body[2] << 8 |
                                                 frame->body[3] << 16 | frame->body[4] << 24);
      port.Deliver("+");
      return;
    }
    Bytes plain;
    for (const auto c : frame->body) plain.push_back(cipher_.Decipher(c));
    cipher_.Decipher(frame->checkA);
    cipher_.Decipher(frame->checkB);
    if (plain[0] != 'L' && plain[0] != 'C') {
      port.Deliver("+");
      return;
    }
    const Bytes address(plain.begin() + 1, plain.end());
    const auto found = blockAt_.find(address);
    const int block = found == blockAt_.end() ? -1 : found->second;
    requests.push_back({plain[0], address, block});
    ASSERT_GE(block, 0) << "a request for no block of the class";
    const int nth = nth_[block]++;
    const Bytes normal = Signature(block);
    const auto answer = reply ? reply(block, nth, normal) : std::optional<Bytes>(normal);
    if (answer) port.Deliver(*answer);
  }

  const ImageClassInfo& info_;
  Bytes flash_;
  linktest::LoaderCipher cipher_;
  std::map<Bytes, int> blockAt_;
  std::map<int, int> nth_;
};

// The image of the class with its signature table filled in as the
// packaging tool does.
Bytes ImageOf(ImageClass c, std::uint32_t seed) {
  const ImageClassInfo& info = ClassInfo(c);
  Bytes image(info.imageLength, 0xFF);
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < info.ProgramAreaBytes(); ++i) {
    image[i] = static_cast<std::uint8_t>(random());
  }
  if (info.signature == SignatureKind::kTable) {
    for (int b = 0; b < info.blocks; ++b) {
      const auto t = TableSignature(info.family, image.data() + b * kBlockSize);
      std::copy(t.begin(), t.end(), image.begin() + info.signatureTableOffset + 4 * b);
    }
  }
  return image;
}

struct Fixture {
  testkit::LinkRig rig;
  Bytes image;
  std::optional<SignatureLoader> loader;
  RecordingLines lines;

  Fixture(ImageClass c, std::uint8_t type, Bytes deviceFlash = {}) : image(ImageOf(c, 1)) {
    testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target = {type, c}; });
    rig.link.cipher.on = true;
    loader.emplace(rig.port, c, deviceFlash.empty() ? image : deviceFlash);
    EXPECT_EQ(rig.link.ISPresync(), WaitEnd::kDone);
  }
  ComparisonResult Compare(bool verify, int maxPasses = 0) {
    return Compare_uP(rig.link, lines, image,
                      {verify ? "Verifying" : "Comparing", verify, maxPasses});
  }
  std::vector<int> Blocks() const {
    std::vector<int> blocks;
    for (const auto& r : loader->requests) blocks.push_back(r.block);
    return blocks;
  }
};

std::vector<int> Range(int from, int to) {
  std::vector<int> r;
  for (int b = from; b <= to; ++b) r.push_back(b);
  return r;
}

// A device holding the image: every block of the program area is asked for
// once, by its address, and the progress reaches its end.
struct SameCase {
  ImageClass c;
  int block;      // a block whose request is checked
  Bytes address;  // its address bytes as the loader expects them
};

class SameDevice : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameDevice, EveryBlockOnceAndTheSame) {
  const SameCase& c = GetParam();
  const ImageClassInfo& info = ClassInfo(c.c);
  Fixture f(c.c, 1);
  const ComparisonResult result = f.Compare(false);

  EXPECT_TRUE(result.same);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.passes, 1);
  EXPECT_EQ(f.lines.lines, std::vector<std::string>{"Comparing"});
  EXPECT_EQ(f.Blocks(), Range(info.firstBlock, info.blocks - 1));
  const auto at = std::find_if(f.loader->requests.begin(), f.loader->requests.end(),
                               [&](const Request& r) { return r.block == c.block; });
  ASSERT_NE(at, f.loader->requests.end());
  EXPECT_EQ(at->letter, 'L');
  EXPECT_EQ(at->address, c.address);
  ASSERT_FALSE(f.lines.progress.empty());
  EXPECT_EQ(f.lines.progress.back(), std::make_pair(info.blocks - 1, info.blocks - 1));
  EXPECT_EQ(f.loader->resyncs, 1) << "no reply was doubted";
}

INSTANTIATE_TEST_SUITE_P(Compare, SameDevice,
                         ::testing::Values(SameCase{ImageClass::kA32, 1, {0x80, 0x00}},
                                           SameCase{ImageClass::kB24, 1, {0x00, 0x00, 0x80}},
                                           SameCase{ImageClass::kB120, 1, {0x80, 0x00, 0x00}},
                                           SameCase{ImageClass::kC8, 20, {0x00, 0x8A, 0x00}},
                                           SameCase{ImageClass::kC56, 0, {0x00, 0x10}},
                                           SameCase{ImageClass::kC130, 1030, {0x00, 0x43, 0x00}},
                                           SameCase{ImageClass::kD512, 4095, {0x80, 0xFF, 0x07}}),
                         [](const auto& info) {
                           return std::string(ClassInfo(info.param.c).name);
                         });

// After the first difference three more blocks are compared; the rest are
// neither asked for nor shown.
TEST(Compare, StopsThreeBlocksAfterADifference) {
  Bytes device = ImageOf(ImageClass::kB24, 1);
  device[10 * kBlockSize + 7] ^= 0x40;
  Fixture f(ImageClass::kB24, 1, device);
  const ComparisonResult result = f.Compare(false);

  EXPECT_FALSE(result.same);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(f.Blocks(), Range(0, 13));
  EXPECT_EQ(f.lines.progress.back().first, 13);
}

// Types 6 and 57 carry random bytes in block 127 until it is written: before
// writing it never counts as a difference, so such a comparison is never
// complete; a verification compares it.
TEST(Compare, RandomTailBlockCountsOnlyInAVerification) {
  for (const std::uint8_t type : {6, 57}) {
    SCOPED_TRACE(int{type});
    Bytes device = ImageOf(ImageClass::kA32, 1);
    device[127 * kBlockSize + 124] ^= 0x5A;
    Fixture f(ImageClass::kA32, type, device);
    const ComparisonResult before = f.Compare(false);
    EXPECT_TRUE(before.same);
    EXPECT_FALSE(before.complete);
    EXPECT_EQ(f.Blocks(), Range(0, 255)) << "block 127 is asked for all the same";

    const ComparisonResult verified = f.Compare(true);
    EXPECT_FALSE(verified.same);
    EXPECT_FALSE(verified.complete);
  }
}

TEST(Compare, Type37VerifiesWithItsOwnRequest) {
  for (const bool verify : {false, true}) {
    Fixture f(ImageClass::kA32, 37);
    EXPECT_TRUE(f.Compare(verify).complete);
    for (const Request& r : f.loader->requests) ASSERT_EQ(r.letter, verify ? 'C' : 'L');
  }
  Fixture other(ImageClass::kA32, 36);
  EXPECT_FALSE(other.Compare(true).aborted);
  EXPECT_EQ(other.loader->requests.front().letter, 'L');
}

// A doubtful reply costs a quiet second and a re-synchronisation, and the
// block is asked for again; the comparison still ends the same.
struct DoubtCase {
  const char* name;
  std::function<std::optional<Bytes>(const Bytes& normal)> spoil;
};

class DoubtfulReply : public ::testing::TestWithParam<DoubtCase> {};

TEST_P(DoubtfulReply, IsAskedAgain) {
  Fixture f(ImageClass::kA32, 1);
  const auto spoil = GetParam().spoil;
  f.loader->reply = [&](int block, int nth, const Bytes& normal) -> std::optional<Bytes> {
    return block == 5 && nth == 0 ? spoil(normal) : std::optional<Bytes>(normal);
  };
  const std::uint64_t before = f.rig.clock.Now();
  const ComparisonResult result = f.Compare(false);

  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.passes, 1);
  const std::vector<int> blocks = f.Blocks();
  EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 5), 2);
  EXPECT_EQ(f.loader->resyncs, 2);
  EXPECT_GE(f.rig.clock.Now() - before, 1000u) << "the line was let go quiet";
}

INSTANTIATE_TEST_SUITE_P(
    Compare, DoubtfulReply,
    ::testing::Values(
        DoubtCase{"ThirdNotTheComplementOfTheFirst",
                  [](const Bytes& n) -> std::optional<Bytes> {
                    return Bytes{n[0], n[1], static_cast<std::uint8_t>(n[2] ^ 0x01), n[3]};
                  }},
        DoubtCase{"FourthNotTheComplementOfTheSecond",
                  [](const Bytes& n) -> std::optional<Bytes> {
                    return Bytes{n[0], n[1], n[2], static_cast<std::uint8_t>(n[3] ^ 0x80)};
                  }},
        DoubtCase{
            "OnlyThreeBytes",
            [](const Bytes& n) -> std::optional<Bytes> { return Bytes(n.begin(), n.end() - 1); }},
        DoubtCase{"Silence", [](const Bytes&) -> std::optional<Bytes> { return std::nullopt; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Five doubtful replies to one block start the whole comparison again on a
// new status line.
TEST(Compare, FiveDoubtfulRepliesStartANewPass) {
  Fixture f(ImageClass::kA32, 1);
  f.loader->reply = [](int block, int nth, const Bytes& normal) -> std::optional<Bytes> {
    if (block == 3 && nth < 5) {
      return Bytes{normal[0], normal[1], normal[2], static_cast<std::uint8_t>(normal[3] ^ 1)};
    }
    return normal;
  };
  const ComparisonResult result = f.Compare(true);

  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.passes, 2);
  EXPECT_EQ(f.lines.lines, (std::vector<std::string>{"Verifying", "Verifying"}));
  std::vector<int> expected = {0, 1, 2, 3, 3, 3, 3, 3};
  for (int b : Range(0, 255)) expected.push_back(b);
  EXPECT_EQ(f.Blocks(), expected);
}

// A device that never answers: without a bound the comparison would go on
// pass after pass; with one it gives up and says so.
TEST(Compare, BoundOfPassesEndsASilentComparison) {
  Fixture f(ImageClass::kA32, 1);
  f.loader->reply = [](int, int, const Bytes&) -> std::optional<Bytes> { return std::nullopt; };
  const ComparisonResult result = f.Compare(true, 2);

  EXPECT_TRUE(result.passesRanOut);
  EXPECT_FALSE(result.same);
  EXPECT_EQ(result.passes, 2);
  EXPECT_EQ(f.lines.lines.size(), 2u);
  EXPECT_EQ(f.Blocks(), std::vector<int>(10, 0)) << "five tries of block 0 per pass";
  EXPECT_FALSE(f.rig.link.control().Aborted());
}

// Stop during the comparison ends it with "not the same".
TEST(Compare, StopEndsIt) {
  Fixture f(ImageClass::kB24, 1);
  f.loader->reply = [&](int block, int, const Bytes& normal) -> std::optional<Bytes> {
    if (block == 50) f.rig.link.control().Stop();
    return normal;
  };
  const ComparisonResult result = f.Compare(false);
  EXPECT_FALSE(result.same);
  EXPECT_FALSE(result.complete);
  EXPECT_LE(f.Blocks().back(), 50);
}

}  // namespace
}  // namespace isp
