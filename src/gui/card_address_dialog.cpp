/*
 * Offers "auto" and the addresses 0 to 15 in a list filled once by the constructor, and returns
 * the number carried by the chosen entry, not its place.
 */
#include "gui/card_address_dialog.h"

#include <string>
#include <vector>

namespace isp {

namespace {
constexpr int kHighestAddress = 15;
}  // namespace

CardAddressDialog::CardAddressDialog(QWidget* parent)
    : ListDialog(card_address_layout::kDialog, parent) {
  std::vector<ChoiceItem> entries{{"auto", kCardAddressAuto}};
  for (int address = 0; address <= kHighestAddress; ++address) {
    entries.push_back({std::to_string(address), address});
  }
  SetEntries(entries);
}

// A preselected 15 selects entry 16, the last; 16 or more selects entry 0.
std::optional<std::uint8_t> CardAddressDialog::Ask(std::uint8_t preselected) {
  setWindowTitle(QStringLiteral("Choose card address"));
  // Entry 0 is "auto"; address a is entry a + 1.
  const int entry = preselected > kHighestAddress ? 0 : preselected + 1;
  const auto chosen = AskForEntry(entry);
  if (!chosen) return std::nullopt;
  return static_cast<std::uint8_t>(*chosen);
}

}  // namespace isp
