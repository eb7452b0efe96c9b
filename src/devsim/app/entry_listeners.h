#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/device_entry_table.h"
#include "devsim/app/app_options.h"
#include "devsim/app/line_setting.h"
#include "devsim/app/listener.h"

namespace isp::devsim {

struct ListenerOnLine {
  LineSetting line;
  std::unique_ptr<Listener> listener;
};

// What the device listens for to leave its application by the entry of one
// column of its row, each on the line setting it listens at. Entries that
// send nothing (service functions, power cycles) have no listener.
std::vector<ListenerOnLine> EntryListeners(const DeviceEntry& row, const EntryStep& step,
                                           const AppOptions& options);

// The check byte that ends the type-7 reply: over reply bytes 8 down to 2.
std::uint8_t HandshakeCheck(const ShortStr& reply, std::uint8_t start, std::uint8_t addend);

}  // namespace isp::devsim
