#pragma once

#include <cstdint>
#include <optional>

#include "wingui/list_dialog.h"

namespace isp::wingui {

// Picks the address of a monitoring card: "auto" or 0 to 15.
class CardAddressDialog final : public ListDialog {
 public:
  explicit CardAddressDialog(HWND owner);

  // Shows the addresses with `preselected` chosen ("auto" for
  // kCardAddressAuto or anything above 15); the address, kCardAddressAuto
  // for "auto", or nothing on Cancel.
  std::optional<std::uint8_t> Ask(std::uint8_t preselected);
};

}  // namespace isp::wingui
