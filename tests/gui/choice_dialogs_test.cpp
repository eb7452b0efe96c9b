/*
 * Each test drives a modal dialog from inside. Ask blocks until the dialog is answered, so a
 * ShowingScript with the clicks and keys is set up first, then Ask runs them, and its result is
 * checked afterwards. The answer is the number that belongs to an entry, or the card address, not
 * the row in the list. An empty answer means the dialog was cancelled.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>
#include <string>

#include "gui/card_address_dialog.h"
#include "gui/choice_dialog.h"
#include "gui/modal_script.h"

namespace isp {
namespace {

using test::ShowingScript;

// The entries in row order, as the operator sees them.
std::vector<std::string> Entries(const QComboBox& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.push_back(list.itemText(i).toStdString());
  return texts;
}

// The names mix capitals and small letters, which tells the sort orders apart: by byte value
// "Bell" and "ZX keypad" would come before "alarm panel", while the dialog has to list "alarm
// panel" first.
const ChoiceRequest kRequest{"Choose device",
                             "Unknown program in file. Please choose device to continue.",
                             {{"ZX keypad", 3}, {"alarm panel", 7}, {"Bell", 1}},
                             std::nullopt};

TEST(ChoiceDialog, ShowsTheEntriesSortedAndAnswersTheChosenOnesNumber) {
  ChoiceDialog dialog;
  ShowingScript script(dialog, {[&] {
                         EXPECT_EQ(dialog.windowTitle(), "Choose device");
                         EXPECT_EQ(dialog.Info()->text().toStdString(), kRequest.info);
                         EXPECT_EQ(Entries(*dialog.List()),
                                   (std::vector<std::string>{"alarm panel", "Bell", "ZX keypad"}));
                         // A combo box selects its first entry by itself when it is filled, so -1
                         // holds only if the dialog clears the selection for a request without a
                         // preselected entry.
                         EXPECT_EQ(dialog.List()->currentIndex(), -1);
                         EXPECT_EQ(dialog.focusWidget(), dialog.List());
                         // Row 1 of the sorted list is "Bell", number 1. Return is sent to the
                         // dialog without a click on OK.
                         dialog.List()->setCurrentIndex(1);
                         QTest::keyClick(&dialog, Qt::Key_Return);
                       }});
  EXPECT_EQ(dialog.Ask(kRequest), 1);
}

// "Choose program" opens on the program the run would load: OK alone keeps it.
TEST(ChoiceDialog, OpensOnThePreselectedEntry) {
  ChoiceRequest request = kRequest;
  // This is an entry's number and not a row: 7 is "alarm panel", which sorts to row 0.
  request.preselected = 7;
  ChoiceDialog dialog;
  ShowingScript script(dialog, {[&] {
                         EXPECT_EQ(dialog.List()->currentText().toStdString(), "alarm panel");
                         dialog.OkButton()->click();
                       }});
  EXPECT_EQ(dialog.Ask(request), 7);
  EXPECT_EQ(script.Showings(), 1);
}

// The first OK finds row -1 and must not end Ask. The second showing picks row 2, "ZX keypad", so
// the answer is its number 3.
TEST(ChoiceDialog, OkWithNothingSelectedShowsItAgain) {
  ChoiceDialog dialog;
  ShowingScript script(dialog, {[&] { dialog.OkButton()->click(); },
                                [&] {
                                  dialog.List()->setCurrentIndex(2);
                                  dialog.OkButton()->click();
                                }});
  EXPECT_EQ(dialog.Ask(kRequest), 3);
  EXPECT_EQ(script.Showings(), 2);
}

// An entry is selected before each cancel, so the empty answer comes from the cancel and not from
// a missing selection. The script is made anew in each round, which starts its count of showings
// at zero.
TEST(ChoiceDialog, CancelAndEscapeAnswerNothing) {
  ChoiceDialog dialog;
  const std::function<void()> cancels[] = {
      [&] { dialog.CancelButton()->click(); },
      [&] { QTest::keyClick(&dialog, Qt::Key_Escape); },
  };
  for (const auto& cancel : cancels) {
    ShowingScript script(dialog, {[&] {
                           dialog.List()->setCurrentIndex(0);
                           cancel();
                         }});
    EXPECT_FALSE(dialog.Ask(kRequest));
    EXPECT_EQ(script.Showings(), 1);
  }
}

// The device list holds about a hundred entries; dropped down it shows twelve
// and scrolls, instead of filling the screen.
TEST(ChoiceDialog, DropsDownTwelveEntriesOfALongList) {
  ChoiceRequest request = kRequest;
  request.items.clear();
  // Counting from 100 gives each name three digits, so sorting by text keeps the order of the
  // numbers.
  for (int i = 0; i < 100; ++i) request.items.push_back({"device " + std::to_string(100 + i), i});
  ChoiceDialog dialog;
  ShowingScript script(dialog, {[&] {
                         QComboBox& list = *dialog.List();
                         list.showPopup();
                         QAbstractItemView& view = *list.view();
                         const int rowHeight = view.sizeHintForRow(0);
                         ASSERT_GT(rowHeight, 0);
                         // The division rounds down, so a view a little lower than twelve full
                         // rows counts as eleven: with rows of 20 pixels, 239 pixels give 11 and
                         // 240 give 12.
                         const int rowsShown = view.viewport()->height() / rowHeight;
                         EXPECT_GE(rowsShown, 11);
                         EXPECT_LE(rowsShown, 12);
                         list.hidePopup();
                         dialog.CancelButton()->click();
                       }});
  EXPECT_FALSE(dialog.Ask(request));
}

// 16 is just past the last address and is treated like "auto", in the list as well as in the
// answer.
TEST(CardAddressDialog, PreselectsTheCurrentAddressOrAuto) {
  const struct {
    std::uint8_t preselected;
    const char* shown;
  } cases[] = {{kCardAddressAuto, "auto"}, {0, "0"}, {15, "15"}, {16, "auto"}};
  CardAddressDialog dialog;
  for (const auto& c : cases) {
    // Widened to int, since a std::uint8_t would be printed as a character.
    SCOPED_TRACE(int{c.preselected});
    ShowingScript script(dialog, {[&] {
                           EXPECT_EQ(dialog.windowTitle(), "Choose card address");
                           EXPECT_EQ(dialog.List()->currentText().toStdString(), c.shown);
                           dialog.OkButton()->click();
                         }});
    const auto answer = dialog.Ask(c.preselected);
    EXPECT_EQ(answer, c.preselected > 15 ? kCardAddressAuto : c.preselected);
  }
}

TEST(CardAddressDialog, OffersAutoThenZeroToFifteen) {
  CardAddressDialog dialog;
  std::vector<std::string> expected{"auto"};
  for (int a = 0; a <= 15; ++a) expected.push_back(std::to_string(a));
  EXPECT_EQ(Entries(*dialog.List()), expected);

  // One script serves both calls of Ask, as its steps count on from showing to showing. "auto"
  // takes row 0, so row 10 is address 9. The second showing cancels, and the preselected 3 is not
  // answered.
  ShowingScript script(dialog, {[&] {
                                  dialog.List()->setCurrentIndex(10);
                                  dialog.OkButton()->click();
                                },
                                [&] { dialog.CancelButton()->click(); }});
  EXPECT_EQ(dialog.Ask(3), 9);
  EXPECT_FALSE(dialog.Ask(3));
}

}  // namespace
}  // namespace isp
