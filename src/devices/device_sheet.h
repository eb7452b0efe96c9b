#pragma once

#include <string>

#include "devices/device_catalogue.h"
#include "devices/device_entry_table.h"
#include "devices/image_class.h"

// The device sheet, docs/devices.md: the device table and the image classes
// in words, one section per type and per class. It is rendered, never
// written by hand, and a test holds the committed sheet to the table.
namespace isp::sheet {

// The section of one device type: its names, its entries and every column
// of its row.
std::string TypeSection(const DeviceTypeInfo& type, const DeviceEntry& row);
// The section of one image class: every column of its row.
std::string ClassSection(const ImageClassInfo& info);
// The whole sheet.
std::string DeviceSheet();

}  // namespace isp::sheet
