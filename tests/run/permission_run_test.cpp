// A run that meets a device whose program is in another language than the
// updater's: the run asks the permission server through the product's
// request, the server reads the request and answers as its policy says, and
// the run writes only with its grant.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "image_maker.h"
#include "package/program_header.h"
#include "permit_exchange.h"
#include "permit_policy.h"
#include "run/permission.h"
#include "testkit/fake_tcp_client.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

constexpr ImageClass kClass = ImageClass::kA32;
constexpr std::uint8_t kKeypad = 1;
constexpr int kAttempts = 5;

const std::uint8_t kPolish = LanguageCode("POLISH");
const std::uint8_t kEnglish = LanguageCode("ENGLISH");

// A keypad program whose header names its language in its language byte,
// and in its text too unless told otherwise.
Bytes KeypadProgram(const std::string& version, std::uint32_t seed, std::uint8_t language,
                    bool textNamesLanguage) {
  pack::ImageRequest request;
  request.imageClass = kClass;
  request.seed = seed;
  request.header.kind = 4;
  request.header.deviceType = kKeypad;
  request.header.version = version;
  request.header.text = textNamesLanguage ? "KEYPAD " + LanguageName(language) : "KEYPAD";
  request.header.language = language;
  return pack::MakeImage(request, PackageSettings{});
}

struct PermissionCase {
  const char* name;
  bool testMode = true;
  // The change of language the server grants; none: it grants nothing.
  std::optional<permit::LanguageRule> allowed{};
  permit::ReplyMode reply = permit::ReplyMode::kGrant;
  // The programs' texts name their languages; otherwise only their header
  // bytes do, and the request must tell the server.
  bool textNamesLanguage = true;
  // How the run ends.
  int exitCode = 4;
  bool written = false;
  int connections = kAttempts;
};

// clang-format off
const PermissionCase kCases[] = {
  {.name = "GrantedChangeIsWritten", .allowed = permit::LanguageRule{kPolish, kEnglish},
   .exitCode = 6, .written = true, .connections = 1},
  {.name = "LanguagesOnlyInTheHeaderBytes", .allowed = permit::LanguageRule{kPolish, kEnglish},
   .textNamesLanguage = false, .exitCode = 6, .written = true, .connections = 1},
  {.name = "RefusedAtOnce", .allowed = permit::LanguageRule{kEnglish, kPolish},
   .connections = 1},
  {.name = "RefusedByLanguageBytes", .allowed = permit::LanguageRule{kEnglish, kPolish},
   .textNamesLanguage = false, .connections = 1},
  {.name = "GrantWithAWrongHash", .allowed = permit::LanguageRule{},
   .reply = permit::ReplyMode::kWrongHash},
  {.name = "GrantOneByteShort", .allowed = permit::LanguageRule{},
   .reply = permit::ReplyMode::kShort},
  {.name = "WithoutTestModeNobodyIsAsked", .testMode = false,
   .allowed = permit::LanguageRule{}, .connections = 0},
};
// clang-format on

void PrintTo(const PermissionCase& c, std::ostream* os) {
  *os << c.name;
}

class LanguageChange : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(LanguageChange, WrittenOnlyWithTheServersGrant) {
  const PermissionCase& c = GetParam();
  const Bytes held = KeypadProgram("1.05", 1, kPolish, c.textNamesLanguage);
  const Bytes carried = KeypadProgram("1.06", 2, kEnglish, c.textNamesLanguage);
  devsim::DeviceSetup setup = devsim::integration::SetupFor(kKeypad, kClass);
  setup.loader.flash = held;
  RunRig rig(setup, {carried});
  rig.Auto();
  if (c.testMode) rig.TestModeOn();
  // The run's challenge, as the Program handler draws it for each click.
  rig.session.runChallenge = ShortStr("challenge-12");

  // The permission server's side: reads the request and answers by policy.
  permit::PermitPolicy policy;
  if (c.allowed) policy.Allow(*c.allowed);
  std::vector<permit::PermitRequest> requests;
  testkit::FakeTcpClient client(rig.sim.clock);
  client.server = [&](int, const std::string& sent) {
    const auto request = permit::ReadRequest(sent, rig.settings.hashSeed);
    if (!request) return std::string();
    requests.push_back(*request);
    return permit::MakeReply(request->challenge, c.reply, rig.settings.hashSeed, {1, 2, 3, 4},
                             policy.Allows(request->deviceLanguage, request->fileLanguage));
  };
  const PermissionSettings endpoint;
  rig.context.languagePermission = [&](const ProgramDescription& device,
                                       std::uint8_t deviceLanguage, const ProgramDescription& file,
                                       std::uint8_t fileLanguage) {
    return RequestPermission(rig.sim.link, rig.events, client, endpoint, rig.dir.Path("").string(),
                             rig.session.runChallenge, device, file, rig.settings.hashSeed,
                             deviceLanguage, fileLanguage);
  };

  OperatorPrepares(rig);
  rig.Run();

  EXPECT_EQ(rig.ExitCode(), c.exitCode);
  EXPECT_TRUE(FlashHolds(rig.Flash(), ClassInfo(kClass), c.written ? carried : held, held));
  EXPECT_EQ(static_cast<int>(client.opens.size()), c.connections);
  // Every request the server could read names the change the run asks for.
  EXPECT_EQ(requests.size(), static_cast<std::size_t>(c.connections));
  for (const auto& request : requests) {
    EXPECT_EQ(request.challenge, rig.session.runChallenge);
    EXPECT_EQ(request.deviceLanguage, kPolish) << request.deviceProgram;
    EXPECT_EQ(request.fileLanguage, kEnglish) << request.fileProgram;
  }
  const auto words = rig.events.Words();
  const bool conflict =
      std::find(words.begin(), words.end(), "Language versions conflict !!!") != words.end();
  EXPECT_EQ(conflict, !c.written);
  EXPECT_EQ(rig.HasLine("Erasing"), c.written);
  EXPECT_EQ(rig.WordsOf("Restarting"), std::vector<std::string>{"ok"});
}

INSTANTIATE_TEST_SUITE_P(Run, LanguageChange, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace isp::runtest
