#include "gui/status_panel_view.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "run/run_events.h"
#include "shell/status_panel.h"

namespace isp {
namespace {

// A mid-grey face (red + green + blue 576: the pure attribute colours) and
// a text colour that is neither black nor any attribute colour.
constexpr QRgb kFace = 0xFFC0C0C0;
constexpr QRgb kText = 0xFF103050;

// A panel of the main window's size on a window of its own, with its model.
struct PanelRig {
  explicit PanelRig(QRgb face = kFace) {
    QPalette palette = view.palette();
    palette.setColor(QPalette::Button, QColor(face));
    palette.setColor(QPalette::ButtonText, QColor(kText));
    view.setPalette(palette);
    view.resize(640, 208);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    cells = view.Cells();
    model = std::make_unique<StatusPanel>(cells.cols, cells.rows);
    view.SetModel(model.get());
  }

  QImage Shot() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The distinct colours of pixel rows [fromRow, toRow) of the cell of line
  // n, column c (both from 1), cut to columns [fromX, toX) of the panel.
  std::set<QRgb> Colours(const QImage& shot, int n, int fromRow, int toRow, int fromX, int toX) {
    std::set<QRgb> colours;
    for (int y = (n - 1) * cells.charH + fromRow; y < (n - 1) * cells.charH + toRow; ++y) {
      for (int x = fromX; x < toX; ++x) colours.insert(shot.pixel(x, y) | 0xFF000000);
    }
    return colours;
  }
  std::set<QRgb> Cell(const QImage& shot, int n, int c) {
    return Colours(shot, n, 0, cells.charH, (c - 1) * cells.charW, c * cells.charW);
  }
  int Inked(const QImage& shot, int n, int c, QRgb face) {
    int count = 0;
    for (int y = (n - 1) * cells.charH; y < n * cells.charH; ++y) {
      for (int x = (c - 1) * cells.charW; x < c * cells.charW; ++x) {
        if ((shot.pixel(x, y) | 0xFF000000) != face) ++count;
      }
    }
    return count;
  }

  StatusPanelView view;
  PanelCells cells;
  std::unique_ptr<StatusPanel> model;
};

TEST(StatusPanelView, CellsOfTheMainWindowsPanel) {
  PanelRig rig;
  EXPECT_GT(rig.cells.charW, 4);
  EXPECT_GT(rig.cells.charH, rig.cells.charW);
  EXPECT_EQ(rig.cells.cols, 640 / rig.cells.charW);
  EXPECT_EQ(rig.cells.rows, 208 / rig.cells.charH);
  EXPECT_GE(rig.cells.rows, 8);
}

struct AttributeCase {
  std::uint8_t attributes;
  QRgb ink;
  bool bold;
};

// Each line: a plain W at its start and a W with the attribute at its end.
TEST(StatusPanelView, DrawsEachAttributeInItsColourAndWeight) {
  const AttributeCase cases[] = {
      {attr::kPlain, kText, false},      {attr::kRed, 0xFFFF0000, false},
      {attr::kGreen, 0xFF00FF00, false}, {attr::kBlue, 0xFF0000FF, false},
      {attr::kBold, kText, true},        {attr::kRed | attr::kGreen, 0xFFFFFF00, false},
      {attr::kError, 0xFFFF0000, true},  {attr::kSuccess, 0xFF00FF00, true},
  };
  PanelRig rig;
  for (const auto& c : cases) {
    rig.model->KWadd("W");
    rig.model->KWstatus("W", 1, c.attributes);
  }
  const QImage shot = rig.Shot();
  const int last = rig.cells.cols;
  const int plainInk = rig.Inked(shot, 1, 1, kFace);
  for (int n = 1; n <= static_cast<int>(std::size(cases)); ++n) {
    const AttributeCase& c = cases[n - 1];
    SCOPED_TRACE(testing::Message() << "attribute " << int{c.attributes});
    EXPECT_EQ(rig.Cell(shot, n, 1), (std::set<QRgb>{kFace, kText}));
    EXPECT_EQ(rig.Cell(shot, n, last), (std::set<QRgb>{kFace, c.ink}));
    // The blanks in front of the word are background only.
    EXPECT_EQ(rig.Cell(shot, n, last - 1), std::set<QRgb>{kFace});
    const int ink = rig.Inked(shot, n, last, kFace);
    if (c.bold) {
      EXPECT_GT(ink, plainInk);
    } else {
      EXPECT_EQ(ink, plainInk);
    }
  }
}

TEST(StatusPanelView, DarkerColoursOnAVeryLightFace) {
  constexpr QRgb kLightFace = 0xFFF0F0F0;
  PanelRig rig(kLightFace);
  rig.model->KWadd("");
  rig.model->KWstatus("error", 4, attr::kError);
  rig.model->KWadd("");
  rig.model->KWstatus("ok", 4, attr::kGreen | attr::kBlue);
  const QImage shot = rig.Shot();
  EXPECT_EQ(rig.Cell(shot, 1, rig.cells.cols), (std::set<QRgb>{kLightFace, 0xFFD00000}));
  EXPECT_EQ(rig.Cell(shot, 2, rig.cells.cols), (std::set<QRgb>{kLightFace, 0xFF00D0D0}));
}

// The view's colours come from its palette's button colours.
TEST(StatusPanelView, BrightnessAboveSixHundredSeventyTwoTakesTheDarkerSet) {
  const struct {
    QColor face;
    std::uint8_t red;
  } cases[] = {{QColor(224, 224, 224), 0xFF}, {QColor(225, 224, 224), 0xD0}};
  for (const auto& c : cases) {
    StatusPanelView view;
    QPalette palette = view.palette();
    palette.setColor(QPalette::Button, c.face);
    palette.setColor(QPalette::ButtonText, Qt::black);
    view.setPalette(palette);
    const PanelPalette colours = view.Palette();
    EXPECT_EQ(colours.red, (Rgb{c.red, 0, 0}));
    EXPECT_EQ(colours.green, (Rgb{0, c.red, 0}));
    EXPECT_EQ(colours.blue, (Rgb{0, 0, c.red}));
  }
}

// The shading colour is per channel (7 * face + text) div 8: for C0C0C0
// and 103050 that is AAAEB2, and ANDed with the face 808080; the text
// colour ANDed with it is 002010.
constexpr QRgb kShadedFace = 0xFF808080;
constexpr QRgb kShadedText = 0xFF002010;
const std::set<QRgb> kPlainColours{kFace, kText};

// Background and plain text only, the background among them.
bool Unshaded(const std::set<QRgb>& colours) {
  return colours.count(kFace) == 1 &&
         std::includes(kPlainColours.begin(), kPlainColours.end(), colours.begin(), colours.end());
}

TEST(StatusPanelView, ProgressShadesThePartStillToDo) {
  const struct {
    std::int32_t pct;
    int from;  // 640 * pct div 100
  } cases[] = {{40, 256}, {0, 0}, {33, 211}, {100, 640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pct << "%");
    PanelRig rig;
    rig.model->KWadd("Erasing");
    rig.model->KWadd("Programming");
    rig.model->KWprogress(c.pct, 100, 1);
    const QImage shot = rig.Shot();
    const int h = rig.cells.charH;
    if (c.from > 0) {
      EXPECT_EQ(rig.Colours(shot, 2, 0, h, 0, c.from), (std::set<QRgb>{kFace, kText}));
    }
    if (c.from < 640) {
      // The percentage itself lies in the shaded part.
      EXPECT_EQ(rig.Colours(shot, 2, 1, h - 1, c.from, 640),
                (std::set<QRgb>{kShadedFace, kShadedText}));
      // The top and bottom pixel rows of the cell stay plain.
      EXPECT_TRUE(Unshaded(rig.Colours(shot, 2, 0, 1, c.from, 640)));
      EXPECT_TRUE(Unshaded(rig.Colours(shot, 2, h - 1, h, c.from, 640)));
    }
    // Only the current line is shaded.
    EXPECT_EQ(rig.Colours(shot, 1, 0, h, 0, 640), (std::set<QRgb>{kFace, kText}));
  }
}

TEST(StatusPanelView, AWordOrANewLineEndsTheShading) {
  const std::function<void(StatusPanel&)> after[] = {
      [](StatusPanel& p) { p.KWstatus("ok", 4, attr::kPlain); },
      [](StatusPanel& p) { p.KWadd("Verifying"); },
  };
  for (const auto& then : after) {
    PanelRig rig;
    rig.model->KWadd("Programming");
    rig.model->KWprogress(10, 100, 1);
    then(*rig.model);
    const QImage shot = rig.Shot();
    EXPECT_EQ(rig.Colours(shot, 1, 0, rig.cells.charH, 0, 640), (std::set<QRgb>{kFace, kText}));
  }
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The run keeps the thread busy, so a change is drawn before the model
// returns; a progress report the panel does not draw repaints nothing.
TEST(StatusPanelView, RedrawsAtOnceWhenItsModelChanged) {
  PanelRig rig;
  PaintCounter counter;
  rig.view.installEventFilter(&counter);
  StatusPanel& model = *rig.model;
  const struct {
    const char* change;
    std::function<void()> make;
    int paints;
  } cases[] = {
      {"a new line", [&] { model.KWadd("Programming"); }, 1},
      {"a percentage", [&] { model.KWprogress(10, 100, 1); }, 1},
      {"the same percentage", [&] { model.KWprogress(10, 100, 1); }, 0},
      {"a word", [&] { model.KWstatus("ok", 4, attr::kPlain); }, 1},
      {"an event of the run", [&] { static_cast<RunEvents&>(model).Progress(1, 2); }, 1},
      {"a clear panel", [&] { model.KWclear(); }, 1},
  };
  for (const auto& c : cases) {
    const int before = counter.paints;
    c.make();
    EXPECT_EQ(counter.paints - before, c.paints) << c.change;
  }
}

TEST(StatusPanelView, TheModelsChangesHandOnItsTitle) {
  PanelRig rig;
  std::vector<std::string> titles;
  rig.view.SetTitleHandler([&](const std::string& title) { titles.push_back(title); });
  RunEventFanout events;
  events.Add(*rig.model);
  events.StepBegun(StepKind::kProgramming, "Programming: 128 blocks");
  events.Progress(1, 2);
  events.Outcome(Verdict::kOk, "ok");
  EXPECT_EQ(titles,
            (std::vector<std::string>{"ISP - Programming", "ISP - 50% - Programming", "ISP"}));
}

}  // namespace
}  // namespace isp
