/*
 * PortDialog runs here on the real SerialLine and PortList, with a fake serial port and a virtual
 * clock below them, so a test decides which ports exist and which are busy. The dialog lists the
 * ports as soon as it is made, so a test sets them up before its first call of Dialog(). Ask is
 * answered from within by a ShowingScript and gives the port and the options, or nothing when
 * cancelled.
 */
#include "gui/port_dialog.h"

#include <gtest/gtest.h>

#include <QTest>

#include "gui/modal_script.h"
#include "link/serial_line.h"
#include "testkit/fake_serial_port.h"
#include "testkit/virtual_clock_host.h"

namespace isp {
namespace {

using test::ShowingScript;

struct PortRig {
  // Given out of order: sorted as text, COM10 and COM11 would come before COM2, while the dialog
  // has to go by number.
  PortRig() { port.ports = {"COM10", "COM2", "COM1", "COM11"}; }

  // Needs the dialog to be made already, as Enabled() does. The texts keep the "&" that marks the
  // accelerator.
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < dialog->ButtonCount(); ++i) {
      captions.push_back(dialog->PortButton(i)->text().toStdString());
    }
    return captions;
  }
  std::vector<bool> Enabled() const {
    std::vector<bool> enabled;
    for (int i = 0; i < dialog->ButtonCount(); ++i) {
      enabled.push_back(dialog->PortButton(i)->isEnabled());
    }
    return enabled;
  }
  // Made on first use, once the test has set up the ports.
  PortDialog& Dialog() {
    // The dialog asks through the function at each scan, so a test can still change noScan after
    // the dialog is made.
    if (!dialog) dialog = std::make_unique<PortDialog>(nullptr, list, [this] { return noScan; });
    return *dialog;
  }

  // The order of these members counts: each is built on the ones above it, and the dialog,
  // declared last, is destroyed first.
  testkit::VirtualClockHost clock;
  testkit::FakeSerialPort port{clock};
  SerialLine line{port, clock};
  PortList list{line, clock};
  bool noScan = false;
  std::unique_ptr<PortDialog> dialog;
};

TEST(PortDialog, ListsThePortsWhenMadeAndGreysThoseThatDoNotOpen) {
  PortRig rig;
  rig.port.busy = {"COM2"};
  rig.Dialog();
  // The last digit is the accelerator as long as it is free: COM10 gets 0, while COM11 has none,
  // because COM1 already took 1.
  EXPECT_EQ(rig.Captions(),
            (std::vector<std::string>{"&none", "COM&1", "COM&2", "COM1&0", "COM11"}));
  EXPECT_EQ(rig.Enabled(), (std::vector<bool>{true, true, false, true, true}));
  EXPECT_TRUE(rig.dialog->PortButton(0)->isChecked());
  // The scan opens ports to try them and must have closed them all again.
  EXPECT_FALSE(rig.port.IsOpen());

  // Not scanning: every port is offered and none is opened.
  rig.noScan = true;
  // COM2 is still busy, so its button can turn enabled only because it is no longer tried. The
  // unchanged number of opens shows the same for all ports.
  const std::size_t opens = rig.port.opens.size();
  rig.dialog->Rescan();
  EXPECT_EQ(rig.Enabled(), (std::vector<bool>(5, true)));
  EXPECT_EQ(rig.port.opens.size(), opens);
}

TEST(PortDialog, AnswersTheCheckedPortAndTheBoxes) {
  PortRig rig;
  PortDialog& dialog = rig.Dialog();
  ShowingScript script(dialog, {[&] {
                         EXPECT_EQ(dialog.windowTitle(), "Choose port");
                         EXPECT_FALSE(dialog.DirectBox()->isVisibleTo(&dialog));
                         EXPECT_TRUE(dialog.PortButton(0)->isChecked());
                         EXPECT_EQ(dialog.focusWidget(), dialog.PortButton(0));
                         // The request had Restart ticked.
                         EXPECT_TRUE(dialog.RestartBox()->isChecked());
                         // Button 0 is "&none", so button 3 is the third port, COM10.
                         QTest::mouseClick(dialog.PortButton(3), Qt::LeftButton);
                         dialog.SlowBox()->setChecked(true);
                         dialog.OkButton()->click();
                       }});
  // The request ticks Restart and the direct connection but does not offer the latter, so it comes
  // back false. Restart stays as requested, and Slow was ticked in the dialog.
  const auto choice = dialog.Ask(PortRequest{{}, false, {false, true, true}});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->port, "COM10");
  EXPECT_EQ(choice->options, (PortOptions{true, true, false}));
  // The choice is also set on the line itself, not just returned.
  EXPECT_EQ(rig.line.ChosenPort().str(), "COM10");
}

TEST(PortDialog, DirectConnectionOnlyWhenOffered) {
  PortRig rig;
  PortDialog& dialog = rig.Dialog();
  ShowingScript script(dialog, {[&] {
                         EXPECT_TRUE(dialog.DirectBox()->isVisible());
                         // The request's options are all off, so the box starts clear although it
                         // is offered.
                         EXPECT_FALSE(dialog.DirectBox()->isChecked());
                         dialog.DirectBox()->setChecked(true);
                         QTest::keyClick(&dialog, Qt::Key_Return);
                       }});
  const auto choice = dialog.Ask(PortRequest{{}, true, {}});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->port, "");  // OK on "&none"
  EXPECT_EQ(choice->options, (PortOptions{false, false, true}));
}

// A port is checked before each cancel, so the empty answer is due to the cancel. OK on "&none" is
// different: it gives a choice with an empty port.
TEST(PortDialog, CancelEscapeAndTheCloseBoxAnswerNothing) {
  PortRig rig;
  PortDialog& dialog = rig.Dialog();
  const std::function<void()> cancels[] = {
      [&] { dialog.CancelButton()->click(); },
      [&] { QTest::keyClick(&dialog, Qt::Key_Escape); },
      [&] { dialog.close(); },
  };
  for (const auto& cancel : cancels) {
    ShowingScript script(dialog, {[&] {
                           QTest::mouseClick(dialog.PortButton(1), Qt::LeftButton);
                           cancel();
                         }});
    EXPECT_FALSE(dialog.Ask(PortRequest{}));
    EXPECT_EQ(script.Showings(), 1);
  }
}

TEST(PortDialog, EveryShowingAndScanListsThePortsAfresh) {
  PortRig rig;
  PortDialog& dialog = rig.Dialog();
  {
    // The block ends this script before the next one starts. Were it still there, the second
    // showing would be one beyond its steps, and it would cancel the dialog.
    ShowingScript first(dialog, {[&] {
                          QTest::mouseClick(dialog.PortButton(1), Qt::LeftButton);
                          // A USB adapter plugged in while the dialog is open.
                          rig.port.ports.push_back("COM3");
                          dialog.ScanButton()->click();
                          // "&none" and five ports. The scan drops the earlier check of COM1 and
                          // goes back to "&none".
                          EXPECT_EQ(dialog.ButtonCount(), 6);
                          EXPECT_TRUE(dialog.PortButton(0)->isChecked());
                          EXPECT_EQ(dialog.focusWidget(), dialog.PortButton(0));
                          // COM3 was added last but sorts behind COM2, so it is now button 3,
                          // where COM10 was before the scan.
                          QTest::mouseClick(dialog.PortButton(3), Qt::LeftButton);
                          dialog.OkButton()->click();
                        }});
    const auto choice = dialog.Ask(PortRequest{});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->port, "COM3");
  }

  // Shown again, the list starts over at "&none" and misses what has gone.
  rig.port.ports = {"COM1"};
  ShowingScript second(dialog, {[&] {
                         EXPECT_EQ(rig.Captions(), (std::vector<std::string>{"&none", "COM&1"}));
                         EXPECT_TRUE(dialog.PortButton(0)->isChecked());
                         dialog.OkButton()->click();
                       }});
  const auto again = dialog.Ask(PortRequest{});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->port, "");
}

TEST(PortDialog, AcceleratorDigitsCheckTheirPorts) {
  PortRig rig;
  PortDialog& dialog = rig.Dialog();
  ShowingScript script(
      dialog, {[&] {
        // Shortcuts go to the active window only.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // 0 is the digit marked in "COM1&0", so Alt+0 has to check COM10, button 3.
        QTest::keyClick(&dialog, Qt::Key_0, Qt::AltModifier);
        // A shortcut clicks its button a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.PortButton(3)->isChecked(); }));
        dialog.OkButton()->click();
      }});
  const auto choice = dialog.Ask(PortRequest{});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->port, "COM10");
}

}  // namespace
}  // namespace isp
