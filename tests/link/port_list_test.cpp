/*
 * Checks how the list of serial ports is sorted, captioned, chosen from and probed, on a fake port
 * and a virtual clock. KWinit takes a snapshot of the port names, and the other calls work on its
 * entries, where 0 is the "none" choice and the ports count from 1. The chosen port itself lives
 * in the serial line, which is why the tests look there after a click.
 */
#include "link/port_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/port_names.h"
#include "testkit/fake_serial_port.h"
#include "testkit/virtual_clock_host.h"

namespace isp {
namespace {

using Names = std::vector<std::string>;

struct PortListRig {
  testkit::VirtualClockHost clock;
  testkit::FakeSerialPort port{clock};
  SerialLine line{port, clock};
  PortList list{line, clock};

  // The names are set after the list has been built, so a test has to call KWinit before it looks
  // at entries.
  explicit PortListRig(Names ports) { port.ports = std::move(ports); }
};

TEST(SortPortNames, NumbersAfterComByValueOthersByBytes) {
  struct Case {
    Names in;
    Names sorted;
  };
  // Bytes put "/" before "C" and "C" before "c", and digits before "A". Bare digits count as
  // numbers too: 7, COM8, 10 is already in order by value, whereas by bytes "10" would come first.
  // The very long numbers must compare by value without overflowing.
  const Case cases[] = {
      {{"COM10", "COM2", "COM1"}, {"COM1", "COM2", "COM10"}},
      {{"COM10", "/dev/ttyS0", "com2", "COM9", "COMA"},
       {"/dev/ttyS0", "COM9", "COM10", "COMA", "com2"}},
      {{"COM100000000000000000001", "COM99999999999999999999"},
       {"COM99999999999999999999", "COM100000000000000000001"}},
      {{"COM03", "COM3", "COM2"}, {"COM2", "COM03", "COM3"}},  // equal numbers keep their order
      {{"7", "COM8", "10"}, {"7", "COM8", "10"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Names names = c.in;
    SortPortNames(names);
    EXPECT_EQ(names, c.sorted);
  }
}

TEST(AcceleratorCaptions, EachDigitIsUsedOnce) {
  // The mark goes before the last digit if no earlier caption has taken that digit. COM10 gets its
  // 0 because COM1 holds the 1, and COM11 finds its 1 taken and stays unmarked.
  EXPECT_EQ(AcceleratorCaptions({"COM1", "COM2", "COM10", "COM11"}),
            (Names{"COM&1", "COM&2", "COM1&0", "COM11"}));
  EXPECT_EQ(AcceleratorCaptions({"COM21", "COM12", "ttyS"}), (Names{"COM2&1", "COM1&2", "ttyS"}));
}

TEST(PortList, KWinitBuildsTheSortedListAndChoosesNone) {
  PortListRig rig({"COM11", "COM10", "COM2", "COM1"});
  // A choice made earlier must not survive the rebuilding of the list.
  rig.line.SetChosenPort("COM7");
  rig.list.KWinit();

  ASSERT_EQ(rig.list.PortCount(), 4);
  EXPECT_EQ(rig.list.Caption(0), "&none");
  const Names captions = {"COM&1", "COM&2", "COM1&0", "COM11"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(rig.list.Caption(i), captions[i - 1]);
    EXPECT_TRUE(rig.list.Enabled(i));
  }
  EXPECT_EQ(rig.list.PortName(3).str(), "COM10");
  EXPECT_EQ(rig.list.Checked(), 0);
  EXPECT_TRUE(rig.line.ChosenPort().empty());
}

TEST(PortList, KeepsTheFirst255PortsWithNamesCutTo255Bytes) {
  Names ports;
  // The names come in falling order, so sorting has to happen before the cut: the first 255 as
  // given would be COM300 down to COM46, and COM1 would be lost.
  for (int i = 300; i >= 1; --i) ports.push_back("COM" + std::to_string(i));
  ports.push_back(std::string(300, 'z'));
  PortListRig rig(ports);
  rig.list.KWinit();
  ASSERT_EQ(rig.list.PortCount(), 255);
  EXPECT_EQ(rig.list.PortName(1).str(), "COM1");
  EXPECT_EQ(rig.list.PortName(255).str(), "COM255");

  // In the first list the long name sorts last and is dropped, so the cut of its length needs a
  // list of its own.
  PortListRig longName({"COM1", std::string(300, 'z')});
  longName.list.KWinit();
  EXPECT_EQ(longName.list.PortName(2).str(), std::string(255, 'z'));
}

TEST(PortList, PortClickChoosesAndNoneClears) {
  PortListRig rig({"COM3", "COM1"});
  rig.list.KWinit();
  rig.list.PortClick(2);
  EXPECT_EQ(rig.line.ChosenPort().str(), "COM3");
  // Index 0 gives the name of the chosen port, not the caption of the "none" entry.
  EXPECT_EQ(rig.list.PortName(0).str(), "COM3");
  EXPECT_EQ(rig.list.Checked(), 2);
  rig.list.PortClick(0);
  EXPECT_TRUE(rig.line.ChosenPort().empty());
  rig.list.PortClick(9);  // no such button
  EXPECT_TRUE(rig.line.ChosenPort().empty());
  EXPECT_EQ(rig.list.Checked(), 0);
}

TEST(PortList, CheckAvailDisablesPortsThatDoNotOpen) {
  PortListRig rig({"COM1", "COM2", "COM3"});
  rig.port.busy = {"COM2"};
  rig.list.KWinit();
  rig.list.CheckAvail(false);

  EXPECT_TRUE(rig.list.Enabled(0));
  EXPECT_TRUE(rig.list.Enabled(1));
  EXPECT_FALSE(rig.list.Enabled(2));
  EXPECT_TRUE(rig.list.Enabled(3));
  EXPECT_FALSE(rig.port.IsOpen());
  // The refused open of COM2 is recorded as well, so three attempts are expected.
  ASSERT_EQ(rig.port.opens.size(), 3u);
  for (const auto& open : rig.port.opens) {
    EXPECT_EQ(open.baud, 115200u);
    EXPECT_EQ(open.parity, Parity::kNone);
  }
  // Each port gets a moment after its open and after its close, and the
  // window works meanwhile: it rests in short steps between message turns.
  for (std::size_t i = 1; i < rig.port.opens.size(); ++i) {
    EXPECT_GE(rig.port.opens[i].time - rig.port.opens[i - 1].time, 2 * 24u) << i;
  }
  EXPECT_GT(rig.clock.messageTurns, 0);
  EXPECT_TRUE(std::all_of(rig.clock.sleeps.begin(), rig.clock.sleeps.end(), [](std::uint32_t ms) {
    return ms <= testkit::VirtualClockHost::kWaitStepMs;
  }));
}

TEST(PortList, CheckAvailWithoutScanEnablesAllAndTouchesNothing) {
  PortListRig rig({"COM1", "COM2"});
  rig.port.busy = {"COM2"};
  rig.list.KWinit();
  rig.list.KWdisable();
  // Disabling covers the "none" entry too, so the call below has to enable entry 0 again.
  EXPECT_FALSE(rig.list.Enabled(0));
  rig.list.CheckAvail(true);
  for (int i = 0; i <= 2; ++i) EXPECT_TRUE(rig.list.Enabled(i));
  EXPECT_TRUE(rig.port.opens.empty());
}

TEST(PortList, PortExistsIsExactAndLive) {
  PortListRig rig({"COM3"});
  rig.list.KWinit();
  EXPECT_TRUE(rig.list.PortExists("COM3"));
  EXPECT_FALSE(rig.list.PortExists("com3"));
  EXPECT_FALSE(rig.list.PortExists("COM"));
  rig.port.ports = {"COM4"};  // the adapter was unplugged and another appeared
  // PortExists asks for the present ports, while the count and the names below still come from the
  // snapshot of KWinit.
  EXPECT_FALSE(rig.list.PortExists("COM3"));
  EXPECT_TRUE(rig.list.PortExists("COM4"));
  EXPECT_EQ(rig.list.PortCount(), 1);
  EXPECT_EQ(rig.list.PortName(1).str(), "COM3");
}

}  // namespace
}  // namespace isp
