/*
 * Offers "auto" and the addresses 0 to 15 in a list and turns the chosen entry's value back into
 * an address byte.
 */
#include "wingui/card_address_dialog.h"

#include <string>
#include <vector>

namespace isp::wingui {

namespace {
constexpr int kHighestAddress = 15;
}  // namespace

CardAddressDialog::CardAddressDialog(HWND owner)
    : ListDialog(owner, card_address_layout::kDialog) {}

std::optional<std::uint8_t> CardAddressDialog::Ask(std::uint8_t preselected) {
  std::vector<ChoiceItem> entries{{"auto", kCardAddressAuto}};
  for (int address = 0; address <= kHighestAddress; ++address) {
    entries.push_back({std::to_string(address), address});
  }
  // Entry 0 is "auto"; address a is entry a + 1.
  const int entry = preselected > kHighestAddress ? 0 : preselected + 1;
  const auto chosen = AskForEntry("Choose card address", std::move(entries), entry);
  // Cancel must stay distinct from address 0, so the optional itself is tested, not its value.
  if (!chosen) return std::nullopt;
  return static_cast<std::uint8_t>(*chosen);
}

}  // namespace isp::wingui
