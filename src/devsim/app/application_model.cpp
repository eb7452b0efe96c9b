/*
 * Simulates a device's application up to the moment its loader takes the line. Bytes from the tool
 * and clock ticks go to a set of listeners, each with its own line setting and link adapter; their
 * reactions become output bytes and events, which wait until the caller takes them. A handover
 * either swaps the set for a key exchange or empties it for the loader. Because that destroys the
 * listener that has just reacted, each loop over the set must stop when React returns false.
 */
#include "devsim/app/application_model.h"

#include <stdexcept>
#include <utility>

#include "common/overloaded.h"
#include "devsim/app/challenge_listener.h"
#include "devsim/app/key_exchange_listener.h"
#include "devsim/app/prompting_listener.h"
#include "devsim/app/service_listener.h"

namespace isp::devsim {

namespace {

const LineSetting kGatewayLine = LineOf(1);

// A USB module re-enumerates this long after its loader has spoken.
constexpr std::uint32_t kUsbLeaveAfterMs = 200;

// Throws for a type without a row, so a model that has been constructed always has one.
const DeviceEntry& RowOf(std::uint8_t deviceType) {
  const DeviceEntry* row = FindDeviceEntry(deviceType);
  if (row == nullptr) throw std::invalid_argument("device type outside the catalogue");
  return *row;
}

}  // namespace

ApplicationModel::ApplicationModel(std::uint8_t deviceType, AppOptions options)
    : row_(RowOf(deviceType)),
      options_(options),
      wiring_(WiringOf(deviceType, options.directConnection)),
      dice_(options.seed) {
  // Whether gateway_ holds a value is what Feed and GatewayClosed later test to tell a gateway
  // device from a directly wired one.
  if (wiring_.form == LinkForm::kGateway) gateway_.emplace(wiring_);
  ListenToApplication();
}

// Replaces the whole set and destroys the old listeners, so indexes into ears_ taken before the
// call no longer hold.
void ApplicationModel::Listen(std::vector<ListenerOnLine> listeners) {
  ears_.clear();
  for (auto& l : listeners) ears_.push_back({l.line, LinkAdapter(wiring_), std::move(l.listener)});
}

void ApplicationModel::ListenToApplication() {
  phase_ = Phase::kApplication;
  auto listeners = EntryListeners(row_, row_.off, options_);
  if (row_.serviceDivisor != 0)
    listeners.push_back({LineOf(row_.serviceDivisor), std::make_unique<ServiceListener>()});
  Listen(std::move(listeners));
}

// Leaves the key exchange as the only listener. Its state is the next draw from the seeded dice,
// so the same seed and the same course of calls give the same exchange.
void ApplicationModel::StartKeyExchange(std::uint8_t divisor, std::uint32_t nowMs) {
  phase_ = Phase::kKeyExchange;
  std::vector<ListenerOnLine> listeners;
  listeners.push_back(
      {LineOf(divisor), std::make_unique<KeyExchangeListener>(divisor, dice_.Next(), nowMs)});
  Listen(std::move(listeners));
}

bool ApplicationModel::GatewayClosed() const {
  return gateway_ && !gatewayPrepared_;
}

void ApplicationModel::NoteControlFrame(const std::vector<std::uint8_t>& body) {
  const ShortStr frame = ShortStr::FromBytes(body.data(), body.size());
  for (const ShortStr& prep : {row_.off.gatewayPrep, row_.on.gatewayPrep}) {
    // The preparation of either restart mode opens the gateway. An empty one means the row has
    // none and must not match an empty frame.
    if (!prep.empty() && frame == prep) gatewayPrepared_ = true;
  }
}

void ApplicationModel::Feed(std::uint8_t wireByte, LineSetting toolLine, std::uint32_t nowMs) {
  // The gateway hears the byte before the listeners do, so a preparation frame completed by this
  // byte already counts when GatewayClosed is asked below.
  if (gateway_) {
    if (const auto heard = ReceiveAs(wireByte, toolLine, kGatewayLine)) {
      gateway_->FromTool(*heard);
      for (const auto& body : gateway_->TakeControlFrames()) NoteControlFrame(body);
    }
  }
  for (std::size_t i = 0; i < ears_.size(); ++i) {
    const auto heard = ReceiveAs(wireByte, toolLine, ears_[i].line);
    if (!heard) continue;
    // The adapter takes the byte even while the gateway is closed, which keeps its decoding in
    // step with the line; only the decoded bytes are dropped.
    const auto bytes = ears_[i].link.FromTool(*heard);
    ears_[i].link.TakeControlFrames();  // the gateway's business, seen above
    if (GatewayClosed()) continue;      // behind an unprepared gateway nothing reaches the device
    for (std::uint8_t b : bytes) {
      // After a handover ears_[i] is gone, so the remaining decoded bytes and listeners are
      // skipped.
      if (!React(i, ears_[i].listener->Hear(b, nowMs), nowMs)) return;
    }
  }
}

void ApplicationModel::Tick(std::uint32_t nowMs) {
  // Uses >= because ticks need not land on the exact millisecond; the flag keeps later ticks from
  // running the function again.
  if (options_.serviceFunctionAtMs && !serviceFunctionRun_ &&
      nowMs >= *options_.serviceFunctionAtMs) {
    RunServiceFunction(nowMs);
  }
  for (std::size_t i = 0; i < ears_.size(); ++i) {
    if (!React(i, ears_[i].listener->Tick(nowMs), nowMs)) return;
  }
}

// Returns true while the listener set is unchanged and the caller may go on. The reply is queued
// first because it needs the link and line of the listener, which a handover destroys. With
// neverLeavesApplication set, replies and restored defaults still go out, but the handover is
// ignored.
bool ApplicationModel::React(std::size_t ear, Reaction reaction, std::uint32_t nowMs) {
  if (!reaction.reply.empty()) {
    for (std::uint8_t b : ears_[ear].link.ToTool(reaction.reply))
      output_.push_back({b, ears_[ear].line, nowMs});
  }
  if (reaction.defaultsRestored) events_.push_back(DefaultsRestored{nowMs});
  if (!reaction.handover || options_.neverLeavesApplication) return true;
  // The reaction was passed by value, so its handover data outlives the listener that produced it.
  std::visit(Overloaded{
                 [&](LoaderHandover& h) { HandOver(std::move(h), nowMs); },
                 [&](KeyExchangeHandover& k) { StartKeyExchange(k.divisor, nowMs); },
             },
             *reaction.handover);
  return false;
}

void ApplicationModel::HandOver(LoaderHandover handover, std::uint32_t nowMs) {
  // After a key exchange the loader is running already; the application needs a moment.
  const std::uint32_t boot = phase_ == Phase::kKeyExchange ? 0 : options_.loaderBootMs;
  // Some boards' loaders never prompt: they wait silently for the ready request.
  const LoaderGreeting greeting =
      options_.loaderNeverPrompts && handover.greeting == LoaderGreeting::kPromptUntilSpoken
          ? LoaderGreeting::kSilent
          : handover.greeting;
  // With no delay, a handover at 1000 ms and the default boot time of 20 ms start the loader at
  // 1020 ms; after a key exchange it starts at 1000 ms.
  LoaderStart start{nowMs + handover.delayMs + boot, handover.divisor, greeting,
                    handover.cipherState, std::move(handover.pendingInput)};
  // The copy is made before the move below, and the PortGone time is read from it: a loader
  // starting at 1020 ms leaves the port at 1220 ms.
  loaderStart_ = start;
  events_.push_back(std::move(start));
  if (handover.leavesPort)
    events_.push_back(PortGone{loaderStart_->atMs + kUsbLeaveAfterMs, options_.usbAbsentMs});
  ears_.clear();
  phase_ = Phase::kLoader;
}

void ApplicationModel::PowerOn(std::uint32_t nowMs) {
  loaderStart_.reset();
  if (options_.neverLeavesApplication) {
    ListenToApplication();
    return;
  }
  phase_ = Phase::kPoweredOn;
  const auto listenForPhrase = [&] { Listen(EntryListeners(row_, row_.on, options_)); };
  // Chooses by the row's entry for restart mode: listen for a phrase, begin a key exchange, or
  // hand over at once.
  std::visit(Overloaded{
                 [&](const PhraseEntry&) { listenForPhrase(); },
                 [&](const SpeedSearchEntry&) { listenForPhrase(); },
                 [&](const EthernetEntry&) { listenForPhrase(); },
                 [&](const KeyGroupEntry& g) { StartKeyExchange(g.key.exchangeDivisor, nowMs); },
                 [&](const KeyEntry& k) {
                   if (!k.skipExchange) {
                     StartKeyExchange(k.exchangeDivisor, nowMs);
                     return;
                   }
                   // The loader prompts at the skip speed and also offers the key
                   // exchange that the column without restart mode expects.
                   phase_ = Phase::kKeyExchange;
                   std::vector<ListenerOnLine> listeners;
                   listeners.push_back({LineOf(k.skipDivisor),
                                        std::make_unique<PromptingListener>(k.skipDivisor, nowMs)});
                   // Both listeners run side by side, and the first to hand over ends the other.
                   if (const auto* off = std::get_if<KeyEntry>(&row_.off.args);
                       off && !off->skipExchange) {
                     listeners.push_back({LineOf(off->exchangeDivisor),
                                          std::make_unique<KeyExchangeListener>(
                                              off->exchangeDivisor, dice_.Next(), nowMs)});
                   }
                   Listen(std::move(listeners));
                 },
                 [&](const auto&) {
                   // Catches every entry kind not named above, including one added to the variant
                   // later: the loader gets the line without the tool having sent anything.
                   HandOver({.divisor = row_.restartDivisor,
                             .greeting = row_.usbModule ? LoaderGreeting::kSilent
                                                        : LoaderGreeting::kPromptUntilSpoken},
                            nowMs);
                 },
             },
             row_.on.args);
}

void ApplicationModel::RunServiceFunction(std::uint32_t nowMs) {
  // Set before the checks, so a function that comes due outside the application phase is used up
  // without effect.
  serviceFunctionRun_ = true;
  if (phase_ != Phase::kApplication || options_.neverLeavesApplication) return;
  if (const auto* listen = std::get_if<ListenEntry>(&row_.off.args)) {
    HandOver({.divisor = listen->divisor}, nowMs);
    return;
  }
  const auto* group = std::get_if<KeyGroupEntry>(&row_.off.args);
  if (group == nullptr || !group->challenge) return;
  ChallengeBytes challenge{};
  for (auto& b : challenge) b = dice_.NextByte();
  // Added beside the present listeners instead of through Listen, so the application still hears
  // its usual entries while the challenge runs.
  ears_.push_back({LineOf(row_.appListen), LinkAdapter(wiring_),
                   std::make_unique<ChallengeListener>(challenge, group->challenge->perCharacter,
                                                       group->key.exchangeDivisor, nowMs)});
  React(ears_.size() - 1, ears_.back().listener->Tick(nowMs), nowMs);  // the first line at once
}

void ApplicationModel::ReturnToApplication(std::uint32_t nowMs) {
  (void)nowMs;
  // Output and events not yet taken stay queued, and a service function that has run does not run
  // again.
  loaderStart_.reset();
  ListenToApplication();
}

std::vector<LineByte> ApplicationModel::TakeOutput() {
  // The exchange leaves an empty queue behind, so each byte is delivered once.
  return std::exchange(output_, {});
}

std::vector<AppEvent> ApplicationModel::TakeEvents() {
  return std::exchange(events_, {});
}

// Empty once the loader has the line, since HandOver clears the listeners.
std::vector<LineSetting> ApplicationModel::ListeningAt() const {
  std::vector<LineSetting> lines;
  for (const auto& ear : ears_) lines.push_back(ear.line);
  return lines;
}

}  // namespace isp::devsim
