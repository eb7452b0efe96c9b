// The permission server's reading of requests, its replies, its policy and
// its command line, against the tool's side of the exchange.
#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "devices/device_catalogue.h"
#include "package/program_header.h"
#include "permit_exchange.h"
#include "permit_options.h"
#include "permit_policy.h"
#include "run/permission_message.h"

namespace isp::permit {
namespace {

// Both ends work from one seed. The tests pass kSeed + 1 or kSeed ^ 1 where a message must fail
// because the other end used a different one.
constexpr std::uint32_t kSeed = 0xC0FFEE11u;
const ShortStr kChallenge = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const std::array<std::uint8_t, 4> kFiller = {0xDE, 0xAD, 0xBE, 0xEF};

// An empty name is not meant to come here: the tables below use "" for no known language, and
// their loops turn it into kNoLanguage before calling this.
std::uint8_t Code(const char* language) {
  return LanguageCode(language);
}

// A round trip: the tool's builder writes the request and the server's reader takes it apart. No
// language codes are passed to the builder, so POLISH and ENGLISH can only have come from the two
// texts.
TEST(PermitExchange, ReadsWhatTheToolAsks) {
  const ProgramDescription device{1, DescKind::kHeaderText, "1.05 2024-03-01 KEYPAD POLISH"};
  const ProgramDescription file{1, DescKind::kHeaderText, "1.06 2025-02-11 KEYPAD ENGLISH"};
  const std::string name(FindDevice(1)->displayName);

  const auto request =
      ReadRequest(BuildPermissionRequest(kChallenge, device, file, kSeed).str(), kSeed);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->challenge, kChallenge);
  // The name is taken from the catalogue rather than written out, so renaming device 1 there does
  // not break the test. The server's text is that name, " v" and the header text.
  EXPECT_EQ(request->deviceProgram, name + " v1.05 2024-03-01 KEYPAD POLISH");
  EXPECT_EQ(request->fileProgram, name + " v1.06 2025-02-11 KEYPAD ENGLISH");
  EXPECT_EQ(request->deviceLanguage, Code("POLISH"));
  EXPECT_EQ(request->fileLanguage, Code("ENGLISH"));
}

// The server judges a program by the language the updater judged it by: the
// text's, or the header byte's where the text names none or another.
TEST(PermitExchange, SeesTheLanguagesTheUpdaterJudgedBy) {
  // `language` is the code handed to the builder for the device's program, and `seen` is the one
  // the server must then report.
  struct Case {
    const char* name;
    std::string text;
    const char* language;  // "" for none known
    const char* seen;
  };
  // 16 characters of version and date plus 80 of filler make 96, enough to overfill the device's
  // part and so to threaten the part that follows it.
  const std::string longText = "1.05 2024-03-01 " + std::string(80, 'X');
  const Case cases[] = {
      {"named by the text", "1.05 2024-03-01 KEYPAD POLISH", "POLISH", "POLISH"},
      {"only in the header byte", "1.05 2024-03-01 KEYPAD", "ENGLISH", "ENGLISH"},
      {"byte differs from the text", "1.05 2024-03-01 KEYPAD POLISH", "ENGLISH", "ENGLISH"},
      {"no language at all", "1.05 2024-03-01 KEYPAD", "", ""},
      {"a text that fills the part", longText, "GERMAN", "GERMAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramDescription device{1, DescKind::kHeaderText, c.text};
    const ProgramDescription file{2, DescKind::kHeaderText, "2.00 2025-01-01 MODULE"};
    const std::uint8_t language = *c.language ? Code(c.language) : kNoLanguage;
    // The file's text names no language, so CZECH can reach the server only through the code
    // passed here. It stays the same in each case, whatever the device's text and language are.
    const auto request = ReadRequest(
        BuildPermissionRequest(kChallenge, device, file, kSeed, language, Code("CZECH")).str(),
        kSeed);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->deviceLanguage, *c.seen ? Code(c.seen) : kNoLanguage);
    // The file's part stays where the server reads it.
    EXPECT_EQ(request->fileLanguage, Code("CZECH"));
    EXPECT_TRUE(
        request->fileProgram.starts_with(std::string(FindDevice(2)->displayName) + " v2.00"))
        << request->fileProgram;
  }
}

// All the refused requests are made from one that is first shown to be accepted, or are plainly no
// request, so a refusal comes from the change and not from a bad starting point.
TEST(PermitExchange, TakesNothingButAWholeRequestWithItsHash) {
  const ProgramDescription device{1, DescKind::kVersionOnly, "1.05"};
  const std::string whole = BuildPermissionRequest(kChallenge, device, device, kSeed).str();
  ASSERT_TRUE(ReadRequest(whole, kSeed).has_value());

  std::string flipped = whole;
  // Flips a single bit and leaves the length alone, so a check of the length would not notice it.
  flipped[40] = static_cast<char>(flipped[40] ^ 0x10);
  EXPECT_FALSE(ReadRequest(flipped, kSeed).has_value()) << "changed byte";
  EXPECT_FALSE(ReadRequest(whole, kSeed + 1).has_value()) << "other seed";
  EXPECT_FALSE(ReadRequest(whole.substr(0, whole.size() - 1), kSeed).has_value()) << "prefix";
  EXPECT_FALSE(ReadRequest(whole + "x", kSeed).has_value()) << "longer";
  EXPECT_FALSE(ReadRequest(std::string(300, 'a'), kSeed).has_value()) << "over 255 bytes";
  EXPECT_FALSE(ReadRequest("", kSeed).has_value()) << "empty";
}

// Builds a reply in each mode and gives it to the tool's own check. A grant and a wrong hash are
// both 32 bytes long, so the length cannot tell them apart.
TEST(PermitExchange, OnlyTheGrantReplyIsAcceptedByTheTool) {
  struct Case {
    ReplyMode mode;
    std::size_t length;
    bool accepted;
  };
  const Case cases[] = {
      {ReplyMode::kGrant, 32, true},
      {ReplyMode::kWrongHash, 32, false},
      {ReplyMode::kShort, 31, false},
      {ReplyMode::kSilent, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const std::string reply = MakeReply(kChallenge, c.mode, kSeed, kFiller);
    EXPECT_EQ(reply.size(), c.length);
    EXPECT_EQ(IsPermissionGrant(ShortStr(reply), kChallenge, kSeed), c.accepted);
  }
  // A refusal is an answer, not a grant.
  const ShortStr refusal(MakeReply(kChallenge, ReplyMode::kGrant, kSeed, kFiller, false));
  EXPECT_EQ(refusal.size(), 32u);
  // A refusal is as long as a grant and is also tied to the seed: with the right one it reads as
  // kRefused, with another as kNone, the same as no answer.
  EXPECT_EQ(ReadPermissionReply(refusal, kChallenge, kSeed), PermissionAnswer::kRefused);
  EXPECT_EQ(ReadPermissionReply(refusal, kChallenge, kSeed ^ 1), PermissionAnswer::kNone);
  // The grant belongs to one challenge and one seed.
  const ShortStr grant(MakeReply(kChallenge, ReplyMode::kGrant, kSeed, kFiller));
  ShortStr otherChallenge = kChallenge;
  // One changed byte makes it another challenge, so a recorded grant does not answer a later
  // question.
  otherChallenge.Set(0, 0x80);
  EXPECT_FALSE(IsPermissionGrant(grant, otherChallenge, kSeed));
  EXPECT_FALSE(IsPermissionGrant(grant, kChallenge, kSeed ^ 1));
}

// Rules have a direction, ignore case and take names or numbers: "0:1" lets POLISH to ENGLISH
// through but not POLISH to GERMAN. A star also covers a program of no known language, which a
// named side does not.
TEST(PermitPolicy, RulesByNameCodeOrAnyLanguage) {
  struct Case {
    const char* rule;  // nullptr: none
    const char* from;  // language names; "" for a program of no known language
    const char* to;
    bool allowed;
  };
  const Case cases[] = {
      {nullptr, "POLISH", "ENGLISH", false},
      {"POLISH:ENGLISH", "POLISH", "ENGLISH", true},
      {"polish:english", "POLISH", "ENGLISH", true},
      {"POLISH:ENGLISH", "ENGLISH", "POLISH", false},
      {"0:1", "POLISH", "ENGLISH", true},
      {"0:1", "POLISH", "GERMAN", false},
      {"*:GERMAN", "SWEDISH", "GERMAN", true},
      {"*:GERMAN", "", "GERMAN", true},
      {"GERMAN:*", "GERMAN", "", true},
      {"POLISH:ENGLISH", "", "ENGLISH", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule ? c.rule : "(none)") + " " + c.from + ">" + c.to);
    // A new policy for each case keeps one rule from helping the next. With no rule added, it must
    // refuse.
    PermitPolicy policy;
    if (c.rule) {
      const auto rule = ParseLanguageRule(c.rule);
      ASSERT_TRUE(rule.has_value());
      policy.Allow(*rule);
    }
    const auto code = [](const char* name) { return *name ? Code(name) : kNoLanguage; };
    EXPECT_EQ(policy.Allows(code(c.from), code(c.to)), c.allowed);
  }
  PermitPolicy all;
  all.AllowAll();
  EXPECT_TRUE(all.Allows(kNoLanguage, Code("FRENCH")));
}

// A rule needs exactly two sides, each a star, a known name or a code in range. An empty side does
// not count as a star, and the codes -1, 21 and 255 are refused.
TEST(PermitPolicy, MalformedRulesAreRefused) {
  for (const char* text :
       {"POLISH", "POLISH:", ":ENGLISH", "POLISH:KLINGON", "21:0", "0:255", "-1:0", "1:2:3", ""}) {
    EXPECT_FALSE(ParseLanguageRule(text).has_value()) << text;
  }
}

TEST(PermitCommandLine, ServesOnlyWithConsistentOptions) {
  struct Case {
    QStringList arguments;
    bool serves;
  };
  // --allow may be repeated and its rules add up, but --port and --reply may be given once only.
  // --deny-all excludes both forms of allowing. The limits are tried at their edges: 3600 seconds
  // serves, while 0 and 3601 do not.
  const Case cases[] = {
      {{"isp-permit"}, true},
      {{"isp-permit", "--port", "0", "--allow", "POLISH:ENGLISH", "--allow", "*:GERMAN"}, true},
      {{"isp-permit", "--allow-all", "--reply", "short"}, true},
      {{"isp-permit", "--deny-all"}, true},
      {{"isp-permit", "--deny-all", "--allow-all"}, false},
      {{"isp-permit", "--deny-all", "--allow", "0:1"}, false},
      {{"isp-permit", "--allow", "POLISH"}, false},
      {{"isp-permit", "--reply", "loud"}, false},
      {{"isp-permit", "--port", "65536"}, false},
      {{"isp-permit", "--port", "-1"}, false},
      {{"isp-permit", "--port", "63001", "--port", "63002"}, false},
      {{"isp-permit", "--reply", "grant", "--reply", "short"}, false},
      {{"isp-permit", "--max-connections", "1", "--connection-seconds", "3600"}, true},
      {{"isp-permit", "--max-connections", "0"}, false},
      {{"isp-permit", "--max-connections", "many"}, false},
      {{"isp-permit", "--connection-seconds", "0"}, false},
      {{"isp-permit", "--connection-seconds", "3601"}, false},
      {{"isp-permit", "--frobnicate"}, false},
      {{"isp-permit", "extra"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ParsedCommandLine parsed = ParsePermitCommandLine(c.arguments);
    EXPECT_EQ(parsed.serve, c.serves);
    if (!c.serves) {
      EXPECT_EQ(parsed.exitCode, 2);
    }
  }
  // Options that are not given keep their defaults, which the next checks pin down. The connection
  // limit is held in milliseconds though the option takes seconds, so 10000 means 10 seconds.
  const ParsedCommandLine parsed =
      ParsePermitCommandLine({"isp-permit", "--allow", "POLISH:ENGLISH", "--reply", "silent"});
  EXPECT_EQ(parsed.options.port, 63000);
  EXPECT_EQ(parsed.options.replyMode, ReplyMode::kSilent);
  EXPECT_EQ(parsed.options.bounds.maxConnections, 64);
  EXPECT_EQ(parsed.options.bounds.connectionLimitMs, 10000);
  EXPECT_TRUE(parsed.options.policy.Allows(Code("POLISH"), Code("ENGLISH")));
  EXPECT_FALSE(parsed.options.policy.Allows(Code("ENGLISH"), Code("POLISH")));
}

}  // namespace
}  // namespace isp::permit
