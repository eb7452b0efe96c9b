// The key group: loaders that agree a cipher state with the tool, some woken
// by a pattern first, some started by the operator behind a text challenge.
#include "run/entry/challenge_answer.h"
#include "run/entry/entry_dispatch_steps.h"

namespace isp::entry_step {

namespace {

constexpr int kFfRunLength = 256;

void SendFf(Link& link) {
  link.ISPsend(ShortStr{0xFF}, 0);
}

// Wakes the application before its loader starts (restart mode off).
void Wake(Link& link, const KeyGroupEntry& group) {
  SerialLine& line = link.line();
  switch (group.wake) {
    case KeyWake::kNone:
      return;
    case KeyWake::kFfRun:
      line.RSinit(group.wakeDivisor, 'N');
      for (int i = 0; i < kFfRunLength; ++i) {
        SendFf(link);
        if (i >= 241 && i <= 253) link.RSclear(50);
        if (i >= 254) link.RSclear(200);
      }
      link.ISPsend(group.wakePattern, group.wakeGapMs);
      link.RSclear(2);
      link.RSclear(2);
      return;
    case KeyWake::kFfPairs:
      if (group.wakeDivisor != 0) line.RSinit(group.wakeDivisor, 'N');
      for (int i = 0; i < 2; ++i) {
        SendFf(link);
        link.RSclear(60);
      }
      link.ISPsend(group.wakePattern, group.wakeGapMs);
      link.RSclear(60);
      return;
    case KeyWake::kWakeBurst:
      line.RSinit(group.wakeDivisor, 'N');
      link.ISPwake();
      link.ISPsend(group.wakePattern, group.wakeGapMs);
      link.RSclear(60);
      return;
  }
}

}  // namespace

WaitEnd RunKeyGroup(Link& link, const KeyGroupEntry& group, const EntryContext& context) {
  const EntryOptions options = OptionsFor(context);
  if (!context.restartMode) {
    Wake(link, group);
    if (group.challenge && !AnswerTextChallenge(link, *group.challenge, options)) {
      return WaitEnd::kAborted;
    }
  }
  KeyEntry key = group.key;
  key.promptTimeoutMs = KeyPromptTimeout(group, context.autoQuit);
  return ISPentryKey(link, options, key);
}

}  // namespace isp::entry_step
