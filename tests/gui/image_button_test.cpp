/*
 * The icons are checked as images, pixel by pixel, and the button by mouse events sent to it in a
 * shown window. ButtonIcon turns a name into a pixmap; KWenable and KWdisable give the button such
 * a name and set whether it takes clicks. ButtonRig counts what reaches the click handler.
 */
#include "gui/image_button.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "gui/button_icons.h"

namespace isp {
namespace {

const char* const kAllIcons[] = {icon::kProgramActive, icon::kProgramInactive, icon::kStopActive,
                                 icon::kStopInactive, icon::kOpenInactive};

// Pixels of a clearly red hue (the arrow, the stop sign).
int RedPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Red has to lead both other channels by more than 80: (200, 100, 100) counts, (200, 130,
      // 60) does not. Pixels that are half transparent or more are left out.
      if (c.alpha() > 128 && c.red() > c.green() + 80 && c.red() > c.blue() + 80) ++count;
    }
  }
  return count;
}

// Fully transparent pixels are skipped, as their colour is not seen. An image without pixels
// passes too, so this says nothing about whether an icon was found.
bool AllGrey(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 0 && (c.red() != c.green() || c.green() != c.blue())) return false;
    }
  }
  return true;
}

TEST(ButtonIcons, EachIsThirtyOneSquareWithTransparentCorners) {
  for (const char* name : kAllIcons) {
    SCOPED_TRACE(name);
    const QImage image = ButtonIcon(name).toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(31, 31));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(30, 0).alpha(), 0);
  }
}

// The limits are far below the 961 pixels of an icon and leave room for its outline and
// background.
TEST(ButtonIcons, ActiveIconsAreRedAndInactiveOnesFadedToGrey) {
  EXPECT_GT(RedPixels(ButtonIcon(icon::kProgramActive).toImage()), 40);
  EXPECT_GT(RedPixels(ButtonIcon(icon::kStopActive).toImage()), 200);
  for (const char* name : {icon::kProgramInactive, icon::kStopInactive, icon::kOpenInactive}) {
    EXPECT_TRUE(AllGrey(ButtonIcon(name).toImage())) << name;
  }
}

TEST(ButtonIcons, NamesMatchWithoutRegardToCase) {
  EXPECT_EQ(ButtonIcon("ia_STOP").toImage(), ButtonIcon(icon::kStopActive).toImage());
  // A name without an icon gives a null pixmap.
  EXPECT_TRUE(ButtonIcon("IA_open").isNull());
}

// A shown button over a window of its own.
struct ButtonRig {
  ButtonRig() {
    window.resize(80, 60);
    button = new ImageButton(&window);
    button->move(10, 10);
    button->SetClickHandler([this] { ++clicks; });
    window.show();
    // The window system shows the window some time after show(). This is an EXPECT because gtest's
    // ASSERT macros return from the function, which a constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The point is relative to the button and is the middle of its 31 by 31 pixels.
  void Click() { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(15, 15)); }

  QWidget window;
  // Owned by the window, its parent, which deletes it.
  ImageButton* button;
  int clicks = 0;
};

TEST(ImageButton, ClicksOnlyWhileActive) {
  ButtonRig rig;
  rig.button->KWdisable(icon::kProgramInactive);
  rig.Click();
  EXPECT_EQ(rig.clicks, 0);
  EXPECT_FALSE(rig.button->Active());

  rig.button->KWenable(icon::kProgramActive);
  rig.Click();
  EXPECT_EQ(rig.clicks, 1);
  // Enabling an active button again must leave it active and not switch it over.
  rig.button->KWenable(icon::kProgramActive);
  EXPECT_TRUE(rig.button->Active());
  EXPECT_EQ(rig.button->IconName(), icon::kProgramActive);
  rig.Click();
  EXPECT_EQ(rig.clicks, 2);

  rig.button->KWdisable(icon::kProgramInactive);
  rig.Click();
  EXPECT_EQ(rig.clicks, 2);
}

// A click takes a press and a release on the button while it is active. First the release is at x
// 45, past the last column 30; then the button turns inactive between press and release.
TEST(ImageButton, ReleaseOutsideOrAfterTurningInactiveIsNoClick) {
  ButtonRig rig;
  rig.button->KWenable(icon::kStopActive);
  QTest::mousePress(rig.button, Qt::LeftButton, {}, QPoint(15, 15));
  QTest::mouseRelease(rig.button, Qt::LeftButton, {}, QPoint(45, 15));
  EXPECT_EQ(rig.clicks, 0);

  QTest::mousePress(rig.button, Qt::LeftButton, {}, QPoint(15, 15));
  rig.button->KWdisable(icon::kStopInactive);
  QTest::mouseRelease(rig.button, Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_EQ(rig.clicks, 0);
}

TEST(ImageButton, ShowsTheNamedIcon) {
  ButtonRig rig;
  for (const char* name : {icon::kStopActive, icon::kProgramActive}) {
    SCOPED_TRACE(name);
    rig.button->KWenable(name);
    // Both images are brought to one format, so that their pixel values can be compared directly.
    const QImage shown = rig.button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage icon = ButtonIcon(name).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), icon.size());
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y) {
      for (int x = 0; x < icon.width(); ++x) {
        // Pixels that let the background through are blended when drawn and differ from the icon's
        // own.
        if (qAlpha(icon.pixel(x, y)) != 255) continue;
        ++opaque;
        ASSERT_EQ(shown.pixel(x, y), icon.pixel(x, y)) << x << "," << y;
      }
    }
    // Shows that the loop did compare a good part of the picture and did not skip it all.
    EXPECT_GT(opaque, 300);
  }
}

}  // namespace
}  // namespace isp
