#pragma once

#include <cstdint>
#include <optional>

#include "seams/operator_interface.h"

namespace isp {

// The device choice of a load whose program does not name its device: every
// catalogue code in ascending order, each item with its device-choice text.
ChoiceRequest DeviceChoiceRequest();

// Asks the operator; the chosen code, or nothing when the operator cancels.
// An answer that is not a catalogue code counts as a cancel.
std::optional<std::uint8_t> ChooseDevice(Operator& op);

}  // namespace isp
