#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/device_entry_table.h"
#include "devsim/loader/class_rules.h"
#include "devsim/loader/command_frame_receiver.h"
#include "devsim/loader/device_flash.h"
#include "devsim/loader/loader_cipher.h"
#include "devsim/loader/loader_config.h"
#include "devsim/loader/reply_queue.h"
#include "devsim/loader/violation.h"

namespace isp::devsim {

// One device's resident ISP loader, byte in and byte out. It keeps no clock:
// the line tells it how much time has passed (Tick) and asks when it next
// wants to speak (MsUntilNextOutput). Device-type framing of the wire (hex
// frames, gateway frames) is the LinkAdapter's job, in front of this model.
//
// Replies: "+" for a command carried out, the data for a command that
// returns data, "?" for a command refused (unknown, malformed, not allowed
// for the class or version, or forbidden in the device's state). A damaged
// frame gets no answer at all.
//
// Prompts stop once the tool speaks to the loader (the ready request or a
// sound frame). A wake byte 0xFF between frames means the tool is entering
// ISP mode again while the loader still runs: it prompts again.
class LoaderModel {
 public:
  // Throws std::invalid_argument for a flash image longer than the class's
  // image or a loader version (or update version) above 999.
  explicit LoaderModel(LoaderConfig config);

  // The loader takes the line (its application handed over, or power-on):
  // the cipher is off unless a state was agreed, every unlock is forgotten,
  // and it announces itself. Returns the bytes to send now.
  std::vector<std::uint8_t> Start(const LoaderStartOptions& options = {});
  // One byte from the tool; returns the bytes to send back now.
  std::vector<std::uint8_t> Feed(std::uint8_t byte);
  std::vector<std::uint8_t> Feed(std::span<const std::uint8_t> bytes);
  // Time has passed on the line; returns the bytes that fell due.
  std::vector<std::uint8_t> Tick(std::uint32_t elapsedMs);
  // How long until the loader next wants to send, if it wants to at all.
  std::optional<std::uint32_t> MsUntilNextOutput() const;

  // False before Start and after the restart command: the device runs its application.
  bool Running() const { return running_; }
  // Set by the silence fault once it has struck.
  bool Silent() const { return silent_; }
  // The line-speed word of a speed change, once every reply up to its "+"
  // has been handed out: the line switches speed after sending them.
  std::optional<std::uint16_t> TakeSpeedWord();

  void SetCipher(std::uint32_t state, bool on) { cipher_.Set(state, on); }
  std::uint32_t CipherState() const { return cipher_.State(); }
  bool CipherOn() const { return cipher_.On(); }

  const LoaderConfig& Config() const { return config_; }
  const ImageClassInfo& Info() const { return *info_; }
  // The entry row of the device type, which names the type's own commands;
  // nullptr for a type outside the catalogue.
  const DeviceEntry* TypeRow() const { return FindDeviceEntry(config_.deviceType); }
  const std::vector<std::uint8_t>& Flash() const { return flash_.Bytes(); }
  const std::array<std::uint8_t, kOptionByteCount>& OptionBytes() const { return optionBytes_; }
  bool ReadProtected() const { return readProtected_; }
  const std::array<std::uint8_t, 3>& OptionRegisters() const { return registers_; }
  // The value of the last mode command (the types that switch their flash mode).
  std::optional<std::uint8_t> ModeByte() const { return mode_; }
  const std::vector<Violation>& Violations() const { return violations_; }
  int AcceptedCommands() const { return accepted_; }
  // Replies (carried out, refused or data) sent so far to commands with this
  // first byte; a reply still delayed (an erase under way) is not counted.
  int RepliesSent(std::uint8_t command) const { return queue_.RepliesSent(command); }

 private:
  using Body = std::vector<std::uint8_t>;
  struct Reply {
    std::vector<std::uint8_t> bytes;
    std::uint32_t delayMs = 0;
  };
  using Handler = Reply (LoaderModel::*)(const Body&);
  using Applies = bool (*)(const LoaderModel&);
  struct CommandRow {
    std::uint8_t code;
    Applies applies;
    Handler handler;
    bool refusable;  // answers "+" when carried out, so the refusal faults apply
  };
  static const std::vector<CommandRow>& Commands();

  void FeedOne(std::uint8_t byte);
  void WatchLine(std::uint8_t byte);
  void HandleFrame(const Body& body);
  void Send(Reply reply, std::optional<std::uint8_t> answers = std::nullopt) {
    queue_.Schedule(std::move(reply.bytes), reply.delayMs, answers);
  }
  void SendReadyText();
  bool RefusalFaultStrikes(const Body& body);
  void Record(ViolationKind kind, std::uint8_t command, std::uint32_t address = 0);
  int Version() const { return oldVersionReply_ ? 0 : version_; }
  char Family() const { return info_->family; }

  static Reply Ack() { return {{'+'}, 0}; }
  static Reply Refuse() { return {{'?'}, 0}; }

  // Identification (loader_identify_commands.cpp).
  Reply DoVersion(const Body& body);
  Reply DoCheckOpen(const Body& body);
  Reply DoCheckClose(const Body& body);
  Reply DoDescribe(const Body& body);
  Reply DoSignature(const Body& body);
  Reply DoSpeed(const Body& body);
  Reply DoTiming(const Body& body);
  Reply DoMode(const Body& body);
  Reply DoResync(const Body& body);
  Reply DoRestart(const Body& body);
  void RunModuleUpdate();
  std::array<std::uint8_t, kHeaderSize> Description() const;
  std::array<std::uint8_t, 4> PassSignature(int block);

  // Flash (loader_flash_commands.cpp).
  Reply DoFlashKey(const Body& body);
  Reply DoErase(const Body& body);
  Reply DoBlankCheck(const Body& body);
  Reply DoWrite(const Body& body);
  bool FlashOpen(std::uint8_t command, std::uint32_t address);

  // Option bytes and registers (loader_option_commands.cpp).
  Reply DoUnlock(const Body& body);
  Reply DoReadOptions(const Body& body);
  Reply DoUnprotect(const Body& body);
  Reply DoWriteOptions(const Body& body);
  Reply DoFinish(const Body& body);
  Reply DoSelectRegisters(const Body& body);
  Reply DoReadBRegisters(const Body& body);
  Reply DoSetBRegister(const Body& body);

  // What the device is and holds; survives the loader's restarts.
  LoaderConfig config_;
  const ImageClassInfo* info_;
  const ClassRules* rules_;
  std::uint16_t version_;  // an ISP-module update changes these two
  bool oldVersionReply_;
  DeviceFlash flash_;
  // The configured description, while the program it describes is in flash.
  std::optional<std::array<std::uint8_t, kHeaderSize>> heldDescription_;
  std::array<std::uint8_t, kOptionByteCount> optionBytes_{};
  bool readProtected_ = false;
  std::array<std::uint8_t, 3> registers_{};
  std::optional<std::uint8_t> mode_;
  std::vector<Violation> violations_;
  int accepted_ = 0;
  int refusedAcksLeft_ = 0;
  int wrongPassesLeft_ = 0;
  bool writtenSincePass_ = false;
  bool passWrong_ = false;
  bool silent_ = false;
  int blockWrites_ = 0;
  std::uint32_t deafMsLeft_ = 0;  // the deaf fault: frames are not heard meanwhile

  // The loader's session: what Start resets.
  bool running_ = false;
  LoaderCipher cipher_;
  CommandFrameReceiver receiver_;
  ReplyQueue queue_;
  std::string recent_;  // the last bytes of the line, for the preamble and the ready request
  bool prompting_ = false;
  std::uint32_t msToPrompt_ = 0;
  int keysGiven_ = 0;  // 0, 1 after the first key, 2 when the flash is unlocked
  std::optional<std::array<std::uint8_t, 8>> checkBytes_;
  bool checkExchangeDone_ = false;
  std::uint8_t lastDataKey_ = 0;
  std::uint8_t lastProgramKey_ = 0;
  bool dataUnlocked_ = false;
  bool programUnlocked_ = false;
  int registerSelects_ = 0;
  int eraseCount_ = 0;
  bool programWritten_ = false;  // a block was written in this session
  std::optional<std::uint16_t> speedWord_;
};

}  // namespace isp::devsim
