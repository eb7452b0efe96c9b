// The ready exchange judges the loader's reply by the image class of the
// loaded program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/protocol_constants.h"
#include "run/entry/entry_dispatch.h"
#include "testkit/link_pass.h"
#include "testkit/link_rig.h"
#include "testkit/recording_events.h"

namespace isp {
namespace {

struct ReadyCase {
  ImageClass imageClass;
  std::string reply;
  bool ready;
};

// A type outside the catalogue has no family entry: the request goes out at
// once at 115200 bit/s and the class decides what counts as ready.
TEST(ReadyExchange, TheReadyTextDependsOnTheImageClass) {
  const std::vector<ReadyCase> cases = {
      {ImageClass::kA32, "ISP ready", true},
      {ImageClass::kA32, "xyISP ready", true},  // only the last nine characters count
      {ImageClass::kA64, "ISP-Ready", false},
      {ImageClass::kB24, "ISP-Ready", true},
      {ImageClass::kB24, "ISP ready", false},
      {ImageClass::kB504, "ISP READY", false},
      {ImageClass::kC8, "ISP READY", true},
      {ImageClass::kC130, "ISP-Ready", false},
      {ImageClass::kD512, "xSP-Ready", true},  // the class looks for the text anywhere
      {ImageClass::kD512, "SP-Read", false},
  };
  for (const ReadyCase& c : cases) {
    SCOPED_TRACE(std::string(ClassInfo(c.imageClass).name) + " " + c.reply);
    testkit::LinkRig rig;
    testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target = {38, c.imageClass}; });
    rig.port.onWrite = [&](const std::vector<std::uint8_t>&) {
      if (rig.port.writes.size() == 1)
        rig.port.DeliverAfter(50, std::vector<std::uint8_t>(c.reply.begin(), c.reply.end()));
    };
    testkit::RecordingEvents events;
    const std::uint64_t start = rig.clock.Now();
    const EntryResult result = EnterIspMode(rig.link, events, {});

    ASSERT_FALSE(rig.port.writes.empty());
    const std::string request(protocol::kReadyRequest);
    EXPECT_EQ(rig.port.writes[0].bytes, std::vector<std::uint8_t>(request.begin(), request.end()));
    EXPECT_EQ(rig.port.opens.size(), 1u);  // the run's port, at 115200 bit/s
    if (c.ready) {
      EXPECT_EQ(events.Words(), std::vector<std::string>{"ok"});
      EXPECT_TRUE(result.Contact());
    } else {
      EXPECT_TRUE(events.Words().empty());
      EXPECT_EQ(result.outcome, EntryOutcome::kFailed);
      EXPECT_GE(rig.clock.Now() - start, 1200u);
    }
  }
}

}  // namespace
}  // namespace isp
