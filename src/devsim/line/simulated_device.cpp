/*
 * Joins an application model and a loader model into one device that shares a single line. The
 * line setting of the loader doubles as the mark of who has the line: while it is set, characters
 * pass through the link adapter to the loader, otherwise they go to the application. Application
 * events can leave a start pending, which is carried out once its time has come. After the loader
 * has been fed or ticked, its output is queued first, and then a change of speed or its end is
 * acted on.
 */
#include "devsim/line/simulated_device.h"

#include <array>
#include <utility>
#include <variant>

#include "common/overloaded.h"
#include "devsim/line/speed_words.h"

namespace isp::devsim {

namespace {

// How the loader announces itself, by the greeting its application asked
// for; indexed by LoaderGreeting.
constexpr std::array kAnnouncements = {
    LoaderAnnouncement::kPrompts,    // kPromptUntilSpoken
    LoaderAnnouncement::kNothing,    // kSilent
    LoaderAnnouncement::kReadyText,  // kReadyTextUnasked
};

// The gateway in front of the gateway types always listens here.
const LineSetting kGatewayLine = LineOf(1);

// Overwrites the type in the loader's own configuration, so that loader and application cannot
// disagree about it.
LoaderConfig WithType(LoaderConfig config, std::uint8_t deviceType) {
  config.deviceType = deviceType;
  return config;
}

}  // namespace

SimulatedDevice::SimulatedDevice(DeviceSetup setup)
    : app_(setup.deviceType, setup.app),
      loader_(WithType(std::move(setup.loader), setup.deviceType)) {}

void SimulatedDevice::PowerOn(std::uint32_t nowMs) {
  // A start left over from before the power cycle must be gone before the application's news is
  // taken, which would carry it out if due.
  pendingStart_.reset();
  StopLoader();
  app_.PowerOn(nowMs);
  TakeApplicationNews(nowMs);
}

void SimulatedDevice::RunServiceFunction(std::uint32_t nowMs) {
  app_.RunServiceFunction(nowMs);
  TakeApplicationNews(nowMs);
}

void SimulatedDevice::Receive(std::uint8_t wireByte, LineSetting sent, std::uint32_t nowMs) {
  // A start can fall due between two ticks; this character then already belongs to the loader.
  StartDueLoader(nowMs);
  if (loaderLine_) {
    const auto heard = ReceiveAs(wireByte, sent, *loaderLine_);
    // A character not heard at the loader's setting reaches neither the link nor the loader.
    if (!heard) return;
    const auto bytes = loaderLink_->FromTool(*heard);
    loaderLink_->TakeControlFrames();  // the gateway's own business
    if (!bytes.empty()) FromLoader(loader_.Feed(bytes));
    AfterLoaderSpoke(nowMs);
    return;
  }
  // Between the handover and the loader taking the line nobody listens.
  if (pendingStart_) return;
  app_.Feed(wireByte, sent, nowMs);
  TakeApplicationNews(nowMs);
}

void SimulatedDevice::Tick(std::uint32_t nowMs) {
  app_.Tick(nowMs);
  TakeApplicationNews(nowMs);
  StartDueLoader(nowMs);
  if (!loaderLine_) return;
  // The loader gets the time passed since its last tick; one started within this very tick gets 0
  // ms.
  FromLoader(loader_.Tick(nowMs - lastLoaderTickMs_));
  lastLoaderTickMs_ = nowMs;
  AfterLoaderSpoke(nowMs);
}

std::vector<WireByte> SimulatedDevice::TakeOutput() {
  return std::exchange(output_, {});
}

std::vector<PortGone> SimulatedDevice::TakePortGone() {
  return std::exchange(portGone_, {});
}

void SimulatedDevice::TakeApplicationNews(std::uint32_t nowMs) {
  // Output is taken before the events, so what the application said stands ahead of the words of a
  // loader those events start.
  for (const LineByte& b : app_.TakeOutput()) output_.push_back({b.value, b.line});
  for (AppEvent& event : app_.TakeEvents()) {
    std::visit(Overloaded{
                   [&](LoaderStart& start) { pendingStart_ = std::move(start); },
                   [&](PortGone& gone) { portGone_.push_back(gone); },
                   [&](devsim::DefaultsRestored&) { ++defaultsRestored_; },
               },
               event);
  }
  StartDueLoader(nowMs);
}

void SimulatedDevice::StartDueLoader(std::uint32_t nowMs) {
  if (!pendingStart_ || nowMs < pendingStart_->atMs) return;
  // Cleared before the loader starts, because starting can lead back here through the
  // application's news and would otherwise start it again.
  const LoaderStart start = std::exchange(pendingStart_, std::nullopt).value();
  StartLoader(start, nowMs);
}

void SimulatedDevice::StartLoader(const LoaderStart& start, std::uint32_t nowMs) {
  loaderLine_ = LineOf(start.divisor);
  // A new link for each start, so no half-read frame from an earlier run is carried over.
  loaderLink_ = LinkAdapter(app_.Wiring());
  lastLoaderTickMs_ = nowMs;
  ++loaderStarts_;
  LoaderStartOptions options;
  // A greeting added to the enum needs an entry at the same place in the table, as the index is
  // not checked.
  options.announcement = kAnnouncements[static_cast<std::size_t>(start.greeting)];
  options.cipherState = start.cipherState;
  FromLoader(loader_.Start(options));
  // Pending input goes straight to the loader without passing the link, after the output of its
  // start has been queued.
  if (!start.pendingInput.empty()) FromLoader(loader_.Feed(start.pendingInput));
  AfterLoaderSpoke(nowMs);
}

void SimulatedDevice::FromLoader(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty() || !loaderLine_) return;
  // Each character is stored with the setting in force now, so a later change of speed does not
  // touch what is already queued.
  for (std::uint8_t b : loaderLink_->ToTool(bytes)) output_.push_back({b, *loaderLine_});
}

// Must be called after FromLoader: once the line setting is cleared here, FromLoader would drop
// the loader's last answer.
void SimulatedDevice::AfterLoaderSpoke(std::uint32_t nowMs) {
  if (!loaderLine_) return;
  // The new speed holds from the character after the speed command's "+".
  if (const auto word = loader_.TakeSpeedWord()) {
    // A word that gives no divisor for this device type leaves the speed as it was.
    if (const auto divisor = DivisorForSpeedWord(Row(), *word)) loaderLine_ = LineOf(*divisor);
  }
  if (!loader_.Running()) {
    // The restart command: the application has the line again.
    StopLoader();
    app_.ReturnToApplication(nowMs);
    // The application may start the loader again at once, so the line can be the loader's when
    // this returns.
    TakeApplicationNews(nowMs);
  }
}

void SimulatedDevice::StopLoader() {
  loaderLine_.reset();
  loaderLink_.reset();
}

// A running loader hears just its own setting; the application's settings and the gateway's count
// only while it has no line.
std::vector<LineSetting> SimulatedDevice::Listening() const {
  if (loaderLine_) return {*loaderLine_};
  std::vector<LineSetting> lines = app_.ListeningAt();
  if (app_.Wiring().form == LinkForm::kGateway) lines.push_back(kGatewayLine);
  return lines;
}

bool SimulatedDevice::ListensAt(std::uint32_t baud) const {
  for (const LineSetting& line : Listening()) {
    if (line.baud == baud) return true;
  }
  return false;
}

// If several settings share the bit rate, the first in the list decides the parity.
Parity SimulatedDevice::ParityAt(std::uint32_t baud) const {
  for (const LineSetting& line : Listening()) {
    if (line.baud == baud) return line.parity;
  }
  return Parity::kNone;
}

}  // namespace isp::devsim
