// The ready exchange that follows every family entry.
#include <string>
#include <string_view>

#include "common/protocol_constants.h"
#include "devices/image_class.h"
#include "run/entry/entry_dispatch.h"

namespace isp {

namespace {

constexpr std::uint32_t kReadyReplyMs = 1400;
// The loader's text is judged on the last characters heard.
constexpr std::size_t kHeardLength = 9;

bool IsReadyText(const ImageClassInfo& info, std::string_view heard) {
  switch (info.readyMatch) {
    case ReadyMatch::kEquals:
      return heard == info.readyText;
    case ReadyMatch::kContains:
      return heard.find(info.readyText) != std::string_view::npos;
    case ReadyMatch::kEndsWith:
      return heard.ends_with(info.readyText);
  }
  return false;
}

}  // namespace

bool ReadyExchange(Link& link, bool sendRequest) {
  if (sendRequest) link.ISPsend(ShortStr(protocol::kReadyRequest), 0);
  const ImageClassInfo& info = ClassInfo(link.Target().imageClass);
  std::string heard;
  const WaitEnd end = link.WaitUntil(kReadyReplyMs, [&] {
    // Once under the floor nothing more is read: a text ending then is late.
    std::uint8_t b = 0;
    if (!link.control().AboveFloor() || !link.ISPread(b)) return false;
    heard.push_back(static_cast<char>(b));
    if (heard.size() > kHeardLength) heard.erase(0, 1);
    return IsReadyText(info, heard);
  });
  return end == WaitEnd::kDone;
}

}  // namespace isp
