/*
 * Holds the names of the device types and looks them up by code. Two constant tables, the names
 * and the texts for types built with another chip, are merged once into a list of rows, on first
 * use. The lookups search that list by halves, which works only while the names stand in ascending
 * order of code.
 */
#include "devices/device_catalogue.h"

#include <algorithm>

namespace isp {

namespace {

// Begins with a blank because it is a suffix, put straight after a name.
constexpr std::string_view kW78 = " (W78E365)";

// Codes built with another chip than the device of the same name: the chip
// shows in the device-choice list and, as a suffix, in the program list.
struct ChipRow {
  std::uint8_t code;
  std::string_view choiceText;
  std::string_view chipSuffix;
};
// These rows replace the choice text and suffix only; the display name stays that of kNames. Code
// 93 has an empty suffix, so its chip shows in the choice text alone. A code that is missing from
// kNames has no effect here.
const ChipRow kChipRows[] = {
    {36, "GSM module M25 (GM47) (W78E365)", kW78},
    {56, "keypad M19 (W78E365)", kW78},
    {57, "synopsis board M06 (W78E365)", kW78},
    {58, "LCD keypad M01 (W78E365)", kW78},
    {61, "GSM module M27 (SIM300) (W78E365)", kW78},
    {67, "module M67 (STM8S105/205/207)", " (STM8S105)"},
    {86, "module M24 (W78E365)", kW78},
    {89, "module M67 (STM8S103)", " (STM8S103)"},
    {93, "keypad M21 (STM8S105)", ""},
};

// The rows below need unique, ascending codes: BuildCatalogue keeps their order and FindDevice
// relies on it. Gaps are allowed, such as 38 and 39.
struct NameRow {
  std::uint8_t code;
  std::string_view displayName;
};
// clang-format off
const NameRow kNames[] = {
    {1, "LCD keypad M01"}, {2, "panel M02"}, {3, "tranking card M03"},
    {4, "panel board M04 V1.x, V2.x and V3.x"}, {5, "tester M05"}, {6, "synopsis board M06"},
    {7, "LCD keypad M07"}, {8, "tranking controller M08"}, {9, "LCD keypad M09"},
    {10, "splitter M10"}, {11, "ISDN module M11"}, {12, "GSM module M12 (GM47)"},
    {13, "Detectors tester M13"}, {14, "card M14"}, {15, "card M15"},
    {16, "tranking card M16"}, {17, "tester M17"}, {18, "tester M18"},
    {19, "keypad M19"}, {20, "SIA card M20"}, {21, "keypad M21"},
    {22, "LCD keypad M22"}, {23, "LED keypad M23"}, {24, "module M24"},
    {25, "GSM module M25 (GM47)"}, {26, "GSM module M26 (GS64)"}, {27, "GSM module M27 (SIM300)"},
    {28, "GSM module M28 (Enabler-II G)"}, {29, "GSM module M29 (LEON-G100)"},
    {30, "GSM module M30 (LEON-G100)"},
    {31, "tester M31"}, {32, "tester M32"}, {33, "GSM module M33 (SIM300)"},
    {34, "GSM module M34 (Enabler-II G)"}, {35, "keypad M35"}, {36, "GSM module M25 (GM47)"},
    {37, "GSM module M37 (LEON-G100)"}, {40, "GSM module M40 (SIM300)"},
    {41, "GSM module M41 (Enabler-II G)"},
    {42, "GSM module M42 (LEON)"}, {44, "panel board M44 V4.x"}, {45, "panel board M45 V5.x"},
    {46, "2-channel oscilloscope M46"}, {47, "tester M47"}, {48, "tester M48"},
    {49, "module M49"}, {50, "NLX module M50"}, {51, "panel M51"},
    {52, "keypad M52"}, {53, "panel M53"}, {54, "panel M54"},
    {55, "panel M55"}, {56, "keypad M19"}, {57, "synopsis board M06"},
    {58, "LCD keypad M01"}, {59, "card M14"}, {60, "card M15"},
    {61, "GSM module M27 (SIM300)"}, {62, "NLX module M62"}, {63, "module M63"},
    {64, "monitoring station M64"}, {65, "dialer M65"}, {66, "LCD terminal M66"},
    {67, "module M67"}, {68, "M68"}, {69, "M69"},
    {70, "M70"}, {71, "M71"}, {72, "Control panel M72 for M68"},
    {73, "Control panel M73 for M69"}, {74, "Control panel M74 for M70"},
    {75, "Control panel M75 for M71"},
    {76, "GPRS module M76"}, {77, "GPRS module M77"}, {78, "panel M78"},
    {79, "repeater M79"}, {80, "module M80"}, {81, "keypad M81"},
    {82, "keypad M82"}, {83, "module M83"}, {84, "tester M84"},
    {85, "indoor siren M85"}, {86, "module M24"}, {87, "module M87 PCB V1.1"},
    {88, "230V AC wireless controller M88"}, {89, "module M67"}, {90, "LCD keypad M90"},
    {91, "module M91"}, {92, "KNX module M92"}, {93, "keypad M21"},
    {94, "module M94"}, {95, "panel M95"}, {96, "module M96"},
    {97, "M97"}, {98, "module M98"}, {99, "NLX/GSM module M99"},
    {100, "GPRS module M100"}, {101, "module M101"}, {102, "module M102"},
    {103, "keypad M103"}, {254, "Other 24MHz device M254"}, {255, "Other 12MHz device M255"},
};
// clang-format on

std::vector<DeviceTypeInfo> BuildCatalogue() {
  std::vector<DeviceTypeInfo> rows;
  for (const auto& n : kNames) {
    // Without a chip row the choice text is the display name and the suffix is empty. Code 24
    // keeps "module M24" for both, while code 86 has the same name but gets "module M24 (W78E365)"
    // as its choice text.
    DeviceTypeInfo row{n.code, n.displayName, n.displayName, ""};
    for (const auto& chip : kChipRows) {
      if (chip.code == n.code) {
        row.choiceText = chip.choiceText;
        row.chipSuffix = chip.chipSuffix;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

const std::vector<DeviceTypeInfo>& DeviceCatalogue() {
  // Built on the first call and kept until the program ends, so pointers from FindDevice stay
  // valid. The texts are views of string literals and need no owner.
  static const std::vector<DeviceTypeInfo> catalogue = BuildCatalogue();
  return catalogue;
}

const DeviceTypeInfo* FindDevice(std::uint8_t code) {
  const auto& rows = DeviceCatalogue();
  const auto it =
      std::lower_bound(rows.begin(), rows.end(), code,
                       [](const DeviceTypeInfo& row, std::uint8_t c) { return row.code < c; });
  // The search stops at the first row whose code is not lower, which may be another type: for 38
  // it stops at 40, and the comparison turns that into nullptr.
  return it != rows.end() && it->code == code ? &*it : nullptr;
}

void DeviceName(std::uint8_t& code, ShortStr& name) {
  const DeviceTypeInfo* row = FindDevice(code);
  if (row == nullptr) {
    code = 0;
    name = ShortStr("???");
    return;
  }
  name = ShortStr(row->displayName);
}

// An empty result does not tell an unknown code from a type without a suffix; FindDevice does.
std::string ChipSuffix(std::uint8_t code) {
  const DeviceTypeInfo* row = FindDevice(code);
  return row != nullptr ? std::string(row->chipSuffix) : std::string();
}

}  // namespace isp
