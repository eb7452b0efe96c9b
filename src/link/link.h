#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "common/short_string.h"
#include "link/link_settings.h"
#include "link/progress_sink.h"
#include "link/receive_path.h"
#include "link/run_control.h"
#include "link/serial_line.h"
#include "link/tx_cipher.h"
#include "seams/host.h"
#include "seams/operator_interface.h"

namespace isp {

// The ISP link to one device's loader: receive path, send framings, the
// transmit cipher, the pacing of timed waits and the command primitives.
// It talks to the port only through the serial line, and to the operator and
// the status panel through their interfaces; it lives as long as the tool.
//
// Wiring: SerialLine line(port, host); Link link(line, host, operator, panel);
// then SetPass at every pass of a run, once its program is loaded.
class Link {
 public:
  Link(SerialLine& line, Host& host, Operator& op, ProgressSink& progress)
      : line_(line), host_(host), operator_(op), progress_(progress) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // --- the settings of the pass (see LinkSettings) ---
  void SetPass(const LinkSettings& settings) { settings_ = settings; }
  const LinkSettings& Settings() const { return settings_; }
  const LinkTarget& Target() const { return settings_.target; }
  // What a pass learns on its way: the program the ISP-module update loads,
  // and the clock rate the device reports.
  void Retarget(const LinkTarget& target) { settings_.target = target; }
  void SetClock24(bool on) { settings_.clock24 = on; }
  // Nobody answers: the pass is unattended, or the program is ending.
  bool Unattended() const { return settings_.unattended || control_.EndRequested(); }

  TransmitCipher cipher;

  // The bound that ended a command or a wait, for the run to report: how
  // many of what (named for one and for many). None while no bound was reached.
  struct ReachedBound {
    std::uint32_t count;
    std::string one;
    std::string many;
  };
  const std::optional<ReachedBound>& BoundReached() const { return boundReached_; }
  void NoteBound(ReachedBound bound) { boundReached_ = std::move(bound); }
  void ClearBound() { boundReached_.reset(); }

  // Loader commands sent again, by ISPexec, because their "+" did not come;
  // counted until cleared (at every run).
  std::uint32_t CommandRetries() const { return commandRetries_; }
  void ClearCommandRetries() { commandRetries_ = 0; }

  // For the routines built on the link (entry, comparison, run), which also
  // open and close the port; they pause only through the link.
  SerialLine& line() { return line_; }
  Host& host() { return host_; }
  // Stopping and waiting: the countdown, the abort, the stop, the run's phase.
  RunControl& control() { return control_; }
  const RunControl& control() const { return control_; }

  // --- receive path ---
  // Polls the port once, then takes the oldest payload byte. Never waits.
  bool ISPread(std::uint8_t& b);

  // --- send path ---
  // Puts s on the line in the device type's wire form. For raw devices a
  // non-zero pause sends all but the last byte, discards input for `pause` ms,
  // then sends the last byte.
  void ISPsend(const ShortStr& s, std::uint16_t pause);
  // Frames, checks and enciphers one loader command and sends it; does not
  // wait for the reply.
  void ISPcommand(const ShortStr& cmd);

  // --- pacing: the one wait ---
  // Every wait and pause of a run is made of the steps below, so that Stop
  // and an end signal end any of them within one slice, and nothing else
  // lets the window work during a run.
  //
  // One pacing step: counts the countdown down in slices of 50 to 180 ms
  // (running it out at 0); between slices it lets the window work and blocks
  // on the port for a few ms. While the port is lost (see SerialLine) every
  // step runs the countdown out at once.
  void TimeSlice();
  // A pause of `ms` in which the window works; bytes that come stay for the
  // next read. Aborted, and ended early, when the run is aborted. The
  // countdown is not touched: the next pacing step counts at most a slice.
  WaitEnd Pause(std::uint32_t ms);
  // Discards received bytes for `ms` while the window works; reads at least
  // once, so RSclear(0) discards at most one byte. Ends early when the run is
  // aborted, which the step after it sees.
  void RSclear(std::uint16_t ms);
  // The one shape of a timed wait: arms the countdown with `ms` (0: untimed),
  // then repeats the pacing step and `done` until `done` holds, the run is
  // aborted or less than `floorMs` is left of the countdown. A wait that
  // begins aborted ends at once; an abort, also one that `done` makes, wins
  // over what `done` saw in the same step. Floor 0: only `done` or an abort
  // ends the wait.
  template <std::predicate Done>
  WaitEnd WaitUntil(std::uint32_t ms, Done done, std::uint32_t floorMs = RunControl::kWaitFloorMs) {
    control_.Arm(ms);
    return WaitUntil(std::move(done), floorMs);
  }
  // The same on the countdown already armed, which several waits may share.
  template <std::predicate Done>
  WaitEnd WaitUntil(Done done, std::uint32_t floorMs = RunControl::kWaitFloorMs) {
    if (control_.Aborted()) return WaitEnd::kAborted;
    for (;;) {
      TimeSlice();
      const bool held = !control_.Aborted() && done();
      if (control_.Aborted()) return WaitEnd::kAborted;
      if (held) return WaitEnd::kDone;
      if (!control_.AboveFloor(floorMs)) return WaitEnd::kTimedOut;
    }
  }
  // The common timed wait for one byte, on the countdown already armed.
  WaitEnd WaitForByte(std::uint8_t& b) {
    return WaitUntil([this, &b] { return ISPread(b); });
  }

  // --- primitives ---
  // Sends cmd until the loader acknowledges it with "+" (kDone): four
  // attempts, the last three after ISPresync, then the operator is asked
  // whether to try again; No, or the unattended bound of Yes answers, ends
  // it aborted.
  WaitEnd ISPexec(const ShortStr& cmd, bool longWait);
  // Re-synchronises the transmit cipher with the loader; cipher on
  // afterwards. Timed out: no "+" in four attempts, which the next command's
  // own retries handle.
  WaitEnd ISPresync();
  // The loader's timing command for the image class (done at once when it
  // has none).
  WaitEnd ISPtiming(std::uint16_t count);
  // Reads and discards input until the line was silent for about a second
  // (done) or the run is aborted.
  WaitEnd ISPquiet();
  // Seven 0xFF, a gap of at least 200 ms, one 0xFF.
  void ISPwake();
  // After a reply that cannot be trusted, before the request is made again:
  // lets late bytes pass (ISPquiet), then agrees the cipher state again
  // (ISPresync). A character of the request lost on the way leaves the
  // loader's cipher a step behind, and no repeated request would be
  // understood until then. Aborted when the run was aborted meanwhile.
  WaitEnd ISPrecover();

 private:
  // Up to four attempts of one command; timed out when none was acknowledged.
  // `sends` counts the command's sendings over every cycle of one ISPexec.
  WaitEnd SendCycle(const ShortStr& cmd, bool longWait, std::string& errorText, int& sends);
  // Waits for the loader's reply to a command: done when a "+" comes, timed
  // out at the end of the wait. Any other byte ("?" too) may be noise ahead
  // of a late "+", so it does not end the wait. Every byte heard is added to
  // `heard` for the retry question.
  WaitEnd AwaitAcknowledge(std::uint32_t waitMs, bool showProgress, std::string& heard);

  // What ends the rest between two looks at a wait: a byte on the port (and
  // a message), only a message, or nothing (the window's turn alone).
  enum class Wake : std::uint8_t { kOnInput, kOnMessage, kAtOnce };
  // A pause on a deadline rather than the countdown; kOnInput discards the
  // bytes that come.
  WaitEnd PauseFor(std::uint32_t ms, Wake wake);
  // Lets the window work, then sleeps for at most `ms` until `wake`.
  void Rest(std::uint32_t ms, Wake wake);

  SerialLine& line_;
  Host& host_;
  Operator& operator_;
  ProgressSink& progress_;
  LinkSettings settings_;
  std::optional<ReachedBound> boundReached_;
  std::uint32_t commandRetries_ = 0;
  ReceivePath receive_;
  RunControl control_;
  std::uint32_t lastSlice_ = 0;
};

}  // namespace isp
