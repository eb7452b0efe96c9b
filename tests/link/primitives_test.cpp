/*
 * Drives the link's basic steps on a virtual clock against a scripted loader: a command with its
 * retries, the re-synchronisation, the timing command and the wait for a quiet line. A command
 * that is not acknowledged is followed by a re-synchronisation and another attempt; after four
 * attempts the operator is asked, and the answer chooses between a new round and an aborted run.
 * The tests judge this by the frames the loader took, the questions put, the times of the writes
 * and the state of the run control.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/protocol_constants.h"
#include "loader_side.h"
#include "testkit/link_pass.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

using linktest::Bytes;

const std::string kRetryQuestion = "Error - try again ?";

// A link on the virtual clock with a scripted loader behind the port.
struct LoaderRig : testkit::LinkRig {
  linktest::ScriptedLoader loader;

  explicit LoaderRig(ImageClass imageClass, std::uint8_t deviceType = 1) {
    testkit::ChangePass(link, [&](LinkSettings& pass) { pass.target = {deviceType, imageClass}; });
    // The loader is not given this state. Both ciphers start switched off, so the first command
    // goes out in the clear, and the loader learns the state from the first announcement.
    link.cipher.state = 0x5EED1234;
    loader.Attach(port);
    // Some tests set events at absolute times that count on this start: a stop at 10300 falls 300
    // ms into the first wait.
    clock.AdvanceTo(10000);
  }

  // Times of the writes that were command frames (not announcements or preambles).
  std::vector<std::uint64_t> CommandTimes(std::uint8_t length) const {
    std::vector<std::uint64_t> times;
    for (const auto& w : port.writes) {
      if (w.bytes.size() > 2 && w.bytes[2] == length && w.bytes.back() == 'i')
        times.push_back(w.time);
    }
    return times;
  }
};

const ShortStr kCommand = {'E', 0x01};

TEST(ISPexec, AcknowledgedAtOnceSendsOneFrame) {
  LoaderRig rig(ImageClass::kA32);
  EXPECT_EQ(rig.link.ISPexec(kCommand, false), WaitEnd::kDone);
  ASSERT_EQ(rig.loader.commands.size(), 1u);
  EXPECT_EQ(rig.loader.commands[0].plain, Bytes({'E', 0x01}));
  EXPECT_TRUE(rig.loader.commands[0].checkOk);
  EXPECT_EQ(rig.loader.resyncs, 0);
  EXPECT_EQ(rig.loader.preambles, 0);
  EXPECT_TRUE(rig.op.questions.empty());
  EXPECT_FALSE(rig.link.control().Aborted());
}

TEST(ISPexec, SilentLoaderGetsFourFramesThreeResyncsThenTheQuestion) {
  LoaderRig rig(ImageClass::kA32);
  rig.loader.commandAnswer.clear();
  rig.loader.resyncAnswer.clear();
  rig.op.answers = {false};
  EXPECT_EQ(rig.link.ISPexec(kCommand, false), WaitEnd::kAborted);

  // Four attempts have three gaps between them, and each gap holds one re-synchronisation.
  EXPECT_EQ(rig.loader.commands.size(), 4u);
  // Three re-synchronisations, each of four unanswered announcements.
  EXPECT_EQ(rig.loader.resyncs, 3 * 4);
  // Three preambles go ahead of each announcement, so 3 rounds of 4 announcements make 36.
  EXPECT_EQ(rig.loader.preambles, 3 * 4 * 3);
  // The loader takes over an announced state even when it does not answer, so the later,
  // enciphered frames still decipher correctly.
  for (const auto& c : rig.loader.commands) {
    EXPECT_EQ(c.plain, Bytes({'E', 0x01}));
    EXPECT_TRUE(c.checkOk);
  }
  // Each wait for the acknowledgement lasts about one second.
  const auto& writes = rig.port.writes;
  // The third byte of a frame is its length: 1 in a preamble, 5 in an announcement and 2 in this
  // command. The write after the first command is a preamble of the re-synchronisation, so the gap
  // between the two is the wait for the acknowledgement.
  const auto first = std::find_if(writes.begin(), writes.end(), [](const auto& w) {
    return w.bytes.size() > 3 && w.bytes[2] == 2;
  });
  ASSERT_NE(first, writes.end());
  ASSERT_NE(first + 1, writes.end());
  EXPECT_NEAR(static_cast<double>((first + 1)->time - first->time), 1000, 200);

  ASSERT_EQ(rig.op.questions.size(), 1u);
  EXPECT_EQ(rig.op.questions[0].text, kRetryQuestion);
  EXPECT_EQ(rig.op.questions[0].kind, AskKind::kConfirmation);
  EXPECT_TRUE(rig.link.control().Aborted());
  // Answering No counts as a stop by the operator, which keeps it apart from a wait that merely
  // ran out.
  EXPECT_TRUE(rig.link.control().Stopped());
  EXPECT_EQ(rig.link.control().RemainingMs(), 0u);
  EXPECT_TRUE(rig.link.cipher.on);
}

TEST(ISPexec, QuestionListsTheWrongRepliesForClassesThatShowThem) {
  for (const ImageClass c : {ImageClass::kC8, ImageClass::kC32, ImageClass::kC130}) {
    LoaderRig rig(c);
    rig.loader.commandAnswer = "?";
    // Yes starts a second round of four frames and No ends it, which gives 8 commands and 6
    // re-synchronisations; each of those is answered at its first announcement.
    rig.op.answers = {true, false};
    EXPECT_EQ(rig.link.ISPexec(kCommand, false), WaitEnd::kAborted);

    EXPECT_EQ(rig.loader.commands.size(), 8u);
    EXPECT_EQ(rig.loader.resyncs, 6);
    ASSERT_EQ(rig.op.questions.size(), 2u);
    for (const auto& q : rig.op.questions) {
      // "?" is 0x3F, once for each attempt. The second question again lists four and not eight, so
      // the list starts afresh with each round.
      EXPECT_EQ(q.text, kRetryQuestion + "\n\nErrors: 0x3F 0x3F 0x3F 0x3F");
    }
    EXPECT_TRUE(rig.link.control().Stopped());
  }
  LoaderRig other(ImageClass::kB24);
  other.loader.commandAnswer = "?";
  // With no answer scripted the question is refused, so one round is enough here.
  EXPECT_EQ(other.link.ISPexec(kCommand, false), WaitEnd::kAborted);
  ASSERT_EQ(other.op.questions.size(), 1u);
  EXPECT_EQ(other.op.questions[0].text, kRetryQuestion);
}

TEST(ISPexec, YesRetriesWithoutResyncFirstAndStaleBytesAreDrained) {
  LoaderRig rig(ImageClass::kC8);
  rig.loader.commandAnswer = "?";
  rig.op.answers = {true};
  rig.op.whileAsking = [&rig] {
    // If these bytes were still on the line when the next frame went out, they would be read as
    // replies to it.
    rig.port.Deliver(Bytes("late junk"));  // arrives while the question is open
    rig.loader.commandAnswer = "+";
  };
  EXPECT_EQ(rig.link.ISPexec(kCommand, false), WaitEnd::kDone);

  // Four frames of the failed round and the one that is acknowledged after Yes.
  EXPECT_EQ(rig.loader.commands.size(), 5u);
  EXPECT_EQ(rig.loader.resyncs, 3);  // none before the first frame after Yes
  EXPECT_EQ(rig.op.questions.size(), 1u);
  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_FALSE(rig.link.control().Stopped());
  EXPECT_EQ(rig.port.Scheduled(), 0u);
}

// Unattended, the answers come from a policy (--yes): after the bound's Yes
// answers the next failure ends the command as a failure (not a stop) and
// names the bound; with an operator every Yes tries again.
TEST(ISPexec, UnattendedYesAnswersAreBounded) {
  for (const bool unattended : {false, true}) {
    SCOPED_TRACE(unattended ? "unattended" : "operator");
    LoaderRig rig(ImageClass::kA32);
    rig.loader.commandAnswer.clear();
    testkit::ChangePass(rig.link, [&](LinkSettings& pass) {
      pass.unattended = unattended;
      // The bound is set in both runs, but only the unattended one may be ended by it.
      pass.bounds = {.retryAnswers = 2};
    });
    rig.op.unscriptedAnswer = true;
    // The operator gives in at the sixth question.
    rig.op.answers = {true, true, true, true, true, false};
    EXPECT_EQ(rig.link.ISPexec(kCommand, false), WaitEnd::kAborted);

    // Unattended, two questions are answered Yes and the third failed round ends the command
    // without asking. The operator is asked after each of six rounds and answers No to the last.
    EXPECT_EQ(rig.op.questions.size(), unattended ? 2u : 6u);
    EXPECT_TRUE(rig.link.control().Aborted());
    // Reaching the bound is a failure, while the operator's No is a stop.
    EXPECT_EQ(rig.link.control().Stopped(), !unattended);
    EXPECT_EQ(rig.link.control().RemainingMs(), 0u) << "no time-out mark";
    EXPECT_EQ(rig.link.BoundReached().has_value(), unattended);
    if (unattended) {
      EXPECT_EQ(rig.link.BoundReached()->count, 2u);
    }
  }
}

TEST(ISPexec, StopDuringTheWaitEndsItAndStillAsks) {
  LoaderRig rig(ImageClass::kA32);
  rig.loader.commandAnswer.clear();
  rig.clock.At(10300, [&rig] { rig.link.control().Stop(); });
  // The Yes does not undo the stop: no second frame goes out and the command still ends as
  // aborted.
  rig.op.answers = {true};
  EXPECT_EQ(rig.link.ISPexec(kCommand, false), WaitEnd::kAborted);

  EXPECT_EQ(rig.loader.commands.size(), 1u);
  EXPECT_EQ(rig.loader.resyncs, 0);
  EXPECT_LT(rig.clock.Now(), 10310u);
  ASSERT_EQ(rig.op.questions.size(), 1u);
  EXPECT_TRUE(rig.link.control().Aborted());
  EXPECT_TRUE(rig.link.control().Stopped());
  EXPECT_EQ(rig.link.control().RemainingMs(), 0u);
}

// A stray byte (noise, a damaged reply, a "?" that is noise) must not put
// the replies out of step: the loader's own reply behind it, however late
// within the wait, still answers the command, and a re-synchronisation
// starts only once the wait is over, so every later acknowledgement is the
// one its command earned. A second command
// after each case shows that: it is acknowledged by its own "+", and no
// reply is left over on the line.
TEST(ISPexec, StrayByteDoesNotPutRepliesOutOfStep) {
  struct Case {
    const char* name;
    std::string firstAnswer;
    int plusAfterMs;  // the loader's "+", that long after the first answer; -1: none
    std::size_t commands;
    int resyncs;
    bool longWait = false;  // an erase: the loader answers seconds later
  };
  // Where a "+" follows within the wait, one frame is enough and nothing is announced. Where none
  // follows, the wait ends, one re-synchronisation is made and the second frame is acknowledged,
  // hence 2 commands and 1 re-synchronisation.
  const Case cases[] = {
      {"noise just ahead of the +", "#+", -1, 1, 0},
      {"noise, the + 60 ms behind it", "#", 60, 1, 0},
      {"noise bursts ahead of the +", "#\x80#", 30, 1, 0},
      {"noise, the + 700 ms behind it", "#", 700, 1, 0},
      {"a stray ?, the + 600 ms behind it", "?", 600, 1, 0},
      {"noise early in an erase, its + 5 s later", "#", 5000, 1, 0, true},
      {"a stray ? early in an erase, its + 8 s later", "?", 8000, 1, 0, true},
      {"a damaged reply and nothing behind it", "#", -1, 2, 1},
      {"noise ahead of the refusal", "#?", -1, 2, 1},
      {"a refusal", "?", -1, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoaderRig rig(ImageClass::kC32);
    // Only the first command gets this answer; from the second on the loader replies with its
    // usual "+".
    rig.loader.firstCommandAnswers = {c.firstAnswer};
    if (c.plusAfterMs >= 0) rig.port.DeliverAfter(c.plusAfterMs, Bytes("+"));
    // The replies 5 and 8 seconds late can be caught only by the long wait, since the short one
    // would be over long before.
    EXPECT_EQ(rig.link.ISPexec(kCommand, c.longWait), WaitEnd::kDone);
    EXPECT_EQ(rig.loader.commands.size(), c.commands);
    EXPECT_EQ(rig.loader.resyncs, c.resyncs);

    EXPECT_EQ(rig.link.ISPexec({'F', 0x02}, false), WaitEnd::kDone);
    EXPECT_EQ(rig.loader.commands.size(), c.commands + 1);
    EXPECT_EQ(rig.loader.resyncs, c.resyncs);
    rig.clock.AdvanceTo(rig.clock.Now() + 2000);
    EXPECT_EQ(rig.port.Scheduled(), 0u) << "a reply left over on the line";
    EXPECT_TRUE(rig.op.questions.empty());
  }
}

// On a line that chatters without a pause the attempts still end, each no
// later than its own wait would on a silent line.
TEST(ISPexec, ChatteringLineKeepsEachAttemptWithinItsWait) {
  LoaderRig rig(ImageClass::kA32);
  rig.loader.commandAnswer.clear();
  rig.loader.resyncAnswer.clear();
  // A byte every 20 ms for 60 s outlasts the 18.4 s allowed below, so the line stays noisy until
  // the command has ended.
  for (int t = 0; t <= 60000; t += 20) rig.port.DeliverAfter(t, Bytes("#"));
  rig.op.answers = {false};
  const auto start = rig.clock.Now();
  EXPECT_EQ(rig.link.ISPexec(kCommand, false), WaitEnd::kAborted);

  EXPECT_EQ(rig.loader.commands.size(), 4u);
  EXPECT_EQ(rig.loader.resyncs, 3 * 4);
  // Four waits of a second and twelve announcements of 1.2 s at most.
  EXPECT_LE(rig.clock.Now() - start, 4 * 1000u + 12 * 1200u);
  ASSERT_EQ(rig.op.questions.size(), 1u);
}

TEST(ISPexec, LongWaitFollowsTheClassTable) {
  struct Case {
    ImageClass imageClass;
    double waitMs;
    bool progress;
  };
  // The class decides whether the request for a long wait has any effect: kA64 keeps its wait of
  // about a second and reports no progress.
  for (const Case c : {Case{ImageClass::kD512, 59800, true}, Case{ImageClass::kA64, 1000, false},
                       Case{ImageClass::kC56, 59800, true}, Case{ImageClass::kB52, 9800, true}}) {
    LoaderRig rig(c.imageClass);
    rig.loader.commandAnswer.clear();
    rig.op.answers = {false};
    EXPECT_EQ(rig.link.ISPexec(kCommand, true), WaitEnd::kAborted);

    const auto& writes = rig.port.writes;
    ASSERT_GE(writes.size(), 2u);
    // The first write is the command and the second opens the re-synchronisation, so their
    // distance is the length of the wait.
    EXPECT_NEAR(static_cast<double>(writes[1].time - writes[0].time), c.waitMs, 200);
    EXPECT_EQ(!rig.progress.calls.empty(), c.progress);
    if (c.progress) {
      const auto& calls = rig.progress.calls;
      EXPECT_EQ(calls.front().done, 0);
      // The total reported is the whole countdown, but the wait ends when 200 ms of it are left:
      // 60000 is reported for a wait of 59800, and 10000 for one of 9800.
      EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [&](const auto& call) {
        return call.total == static_cast<int>(c.waitMs + 200);
      }));
      // Equal neighbours pass this check; only a step backwards fails it.
      EXPECT_TRUE(std::is_sorted(calls.begin(), calls.begin() + 100,
                                 [](const auto& a, const auto& b) { return a.done < b.done; }));
      // A count that stayed at 0 would also be in order, so a later call has to show that time was
      // really counted.
      EXPECT_GT(calls[calls.size() / 5].done, 1000);
    }
  }
}

TEST(ISPexec, ShortWaitOfTheSlowLoaders) {
  LoaderRig rig(ImageClass::kC28);
  rig.loader.commandAnswer.clear();
  EXPECT_EQ(rig.link.ISPexec(kCommand, false), WaitEnd::kAborted);
  const auto& writes = rig.port.writes;
  ASSERT_GE(writes.size(), 2u);
  // This class waits 2800 ms where kA32 waits about 1000, and even so no progress is reported.
  EXPECT_NEAR(static_cast<double>(writes[1].time - writes[0].time), 2800, 200);
  EXPECT_TRUE(rig.progress.calls.empty());
}

TEST(ISPresync, AnnouncesTheAdvancedStateInTheClear) {
  LoaderRig rig(ImageClass::kA32);
  const std::uint32_t before = rig.link.cipher.state;
  EXPECT_EQ(rig.link.ISPresync(), WaitEnd::kDone);

  // The state is advanced before it is announced, so the frame carries the new value and not the
  // one in use until then.
  const std::uint32_t after = before + protocol::kResyncAdvance;
  EXPECT_EQ(rig.link.cipher.state, after);
  EXPECT_TRUE(rig.link.cipher.on);
  // Three preambles and then the announcement, which is acknowledged at once and therefore not
  // repeated.
  ASSERT_EQ(rig.port.writes.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.port.writes[i].bytes, Bytes({0x00, 0x00, 0x01, 0x00, 0xBA}));
  }
  const auto frame = linktest::ParseCommandFrame(rig.port.writes[3].bytes);
  ASSERT_TRUE(frame);
  // The state follows 0xC4 with its low byte first: 0x5EED1234 would be sent as 34 12 ED 5E. The
  // conversions to int are needed because a braced list does not accept a narrowing from unsigned.
  EXPECT_EQ(frame->body, Bytes({0xC4, int(after & 0xFF), int(after >> 8 & 0xFF),
                                int(after >> 16 & 0xFF), int(after >> 24)}));

  // Commands after it decipher under the announced state.
  EXPECT_EQ(rig.link.ISPexec(kCommand, false), WaitEnd::kDone);
  ASSERT_EQ(rig.loader.commands.size(), 1u);
  EXPECT_EQ(rig.loader.commands[0].plain, Bytes({'E', 0x01}));
  EXPECT_TRUE(rig.loader.commands[0].checkOk);
}

TEST(ISPresync, SilentLoaderGetsFourAnnouncementsEachFurtherAdvanced) {
  LoaderRig rig(ImageClass::kA32);
  rig.loader.resyncAnswer.clear();
  const std::uint32_t before = rig.link.cipher.state;
  const auto start = rig.clock.Now();
  // An unanswered re-synchronisation is a time-out and not an abort, so a caller can go on to its
  // next attempt.
  EXPECT_EQ(rig.link.ISPresync(), WaitEnd::kTimedOut);
  EXPECT_EQ(rig.loader.resyncs, 4);
  // Each announcement advances the state once more instead of repeating the last one. The sum may
  // wrap at 32 bits, which unsigned arithmetic does in the same way on both sides.
  EXPECT_EQ(rig.link.cipher.state, before + 4 * protocol::kResyncAdvance);
  EXPECT_EQ(rig.loader.cipher.state, rig.link.cipher.state);
  EXPECT_TRUE(rig.link.cipher.on);
  EXPECT_NEAR(static_cast<double>(rig.clock.Now() - start), 4000, 400);
  EXPECT_FALSE(rig.link.control().Aborted());
}

TEST(ISPresync, GatewayDevicesPauseAfterEachPreamble) {
  LoaderRig rig(ImageClass::kB24, 94);
  // The scripted loader reads bare command frames and cannot parse the gateway's wrapping, so it
  // is detached. The acknowledgement is put on the line beforehand, and the routine must still
  // find it there after its writes.
  rig.port.onWrite = nullptr;
  rig.port.Deliver(Bytes("+"));
  EXPECT_EQ(rig.link.ISPresync(), WaitEnd::kDone);
  ASSERT_EQ(rig.port.writes.size(), 4u);
  // 125 ms after each of the three preambles, the last before the command.
  for (std::size_t i = 1; i < rig.port.writes.size(); ++i) {
    EXPECT_GE(rig.port.writes[i].time - rig.port.writes[i - 1].time, 125u) << i;
  }
  EXPECT_EQ(rig.port.writes[0].bytes[0], 'J');  // through the gateway
}

TEST(ISPtiming, CommandByClass) {
  struct Case {
    ImageClass imageClass;
    bool clock24;
    std::uint16_t count;
    std::vector<std::uint8_t> command;  // empty: nothing is sent
  };
  // After 0x8A comes the negated count in 16 bits, low byte first, doubled when clock24 is set: 5
  // becomes -10, which is 0xFFF6 and goes out as F6 FF, while 15000 undoubled becomes 0xC568. The
  // classes sent 'Z' get the same two bytes whatever the count.
  const Case cases[] = {
      {ImageClass::kA64, true, 5, Bytes({0x8A, 0xF6, 0xFF})},
      {ImageClass::kA32, false, 5, Bytes({0x8A, 0xFB, 0xFF})},
      {ImageClass::kA32, false, 15000, Bytes({0x8A, 0x68, 0xC5})},
      {ImageClass::kA64, true, 56, Bytes({0x8A, 0x90, 0xFF})},
      {ImageClass::kC28, false, 5, Bytes({'Z', 0x08})},
      {ImageClass::kC56, true, 14000, Bytes({'Z', 0x08})},
      {ImageClass::kB24, true, 5, {}},
      {ImageClass::kC8, false, 5, {}},
      {ImageClass::kC130, false, 5, {}},
      {ImageClass::kD512, false, 5, {}},
  };
  for (const auto& c : cases) {
    LoaderRig rig(c.imageClass);
    testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.clock24 = c.clock24; });
    EXPECT_EQ(rig.link.ISPtiming(c.count), WaitEnd::kDone);
    if (c.command.empty()) {
      // For these classes the step succeeds without a write, so a caller need not tell the classes
      // apart.
      EXPECT_TRUE(rig.port.writes.empty());
      continue;
    }
    ASSERT_EQ(rig.loader.commands.size(), 1u);
    EXPECT_EQ(rig.loader.commands[0].plain, c.command);
  }
}

TEST(ISPquiet, WaitsForOneSecondOfSilence) {
  LoaderRig rig(ImageClass::kA32);
  // Every byte starts the second of silence anew. The last one comes at 3000 ms, so the wait
  // should end near 4000.
  for (int t = 0; t <= 3000; t += 100) rig.port.DeliverAfter(t, Bytes("."));
  const auto start = rig.clock.Now();
  EXPECT_EQ(rig.link.ISPquiet(), WaitEnd::kDone);
  EXPECT_EQ(rig.port.Scheduled(), 0u);
  EXPECT_NEAR(static_cast<double>(rig.clock.Now() - start), 3000 + 1000, 100);
  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_FALSE(rig.link.BoundReached());
}

// A line that never falls quiet: unattended, the wait ends at its bound as a
// time-out; an operator ends it with Stop.
TEST(ISPquiet, LineThatNeverFallsQuietIsBoundedUnattended) {
  constexpr std::uint32_t kBoundMs = 5000;
  for (const bool unattended : {false, true}) {
    SCOPED_TRACE(unattended ? "unattended" : "operator");
    LoaderRig rig(ImageClass::kA32);
    // The dots go on beyond the stop at 50 s, so silence cannot end the wait in either run.
    for (int t = 0; t <= 60000; t += 100) rig.port.DeliverAfter(t, Bytes("."));
    testkit::ChangePass(rig.link, [&](LinkSettings& pass) {
      pass.unattended = unattended;
      pass.bounds = {.quietWaitMs = kBoundMs};
    });
    const auto start = rig.clock.Now();
    // The stop is scheduled in both runs; the unattended one is over before it comes, as the upper
    // limit below shows.
    rig.clock.At(start + 50000, [&rig] { rig.link.control().Stop(); });
    EXPECT_EQ(rig.link.ISPquiet(), WaitEnd::kAborted);

    EXPECT_TRUE(rig.link.control().Aborted());
    if (unattended) {
      EXPECT_GE(rig.clock.Now() - start, kBoundMs);
      EXPECT_LT(rig.clock.Now() - start, 50000u);
      // A countdown still armed marks a time-out, as opposed to a stop.
      EXPECT_TRUE(rig.link.control().Armed()) << "a wait that ran out";
      ASSERT_TRUE(rig.link.BoundReached());
      // For this bound the count is in milliseconds, whereas for the retry bound it is the number
      // of answers.
      EXPECT_EQ(rig.link.BoundReached()->count, kBoundMs);
    } else {
      EXPECT_GE(rig.clock.Now() - start, 50000u);
      EXPECT_TRUE(rig.link.control().Stopped());
      EXPECT_FALSE(rig.link.BoundReached());
    }
  }
}

}  // namespace
}  // namespace isp
