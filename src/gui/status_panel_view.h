#pragma once

#include <QFont>
#include <QWidget>
#include <functional>
#include <string>

#include "gui/panel_look.h"
#include "run/run_events.h"
#include "shell/status_panel.h"

namespace isp {

// The status panel on screen: draws a StatusPanel model in the panel's
// fixed-pitch cells. Put it among the run's event consumers after the model:
// each event then redraws the panel at once (the run keeps the thread busy
// between its waits) and hands the model's title to the title handler, so
// that the window and its taskbar button show the current step.
class StatusPanelView final : public QWidget, public RunEvents {
 public:
  explicit StatusPanelView(QWidget* parent = nullptr);

  // The cells this widget's size holds in the panel's font; make the model
  // with its cols and rows once the widget has its size.
  PanelGrid Grid() const { return MeasurePanelGrid(font_, size()); }
  // The model to draw (not owned); none draws an empty panel.
  void SetModel(const StatusPanel* model);
  void SetTitleHandler(std::function<void(const std::string&)> handler) {
    onTitle_ = std::move(handler);
  }
  // The colours drawn with, from the widget's palette.
  PanelColours Colours() const;
  // Draws the model now, without waiting for the event loop.
  void Refresh();

  // --- RunEvents: the model has already taken each of these ---
  void StepBegun(StepKind, const std::string&) override { Changed(); }
  void Outcome(Verdict, const std::string&) override { Changed(); }
  void Progress(std::int32_t, std::int32_t) override { Changed(); }
  void Cleared() override { Changed(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Changed();

  QFont font_;
  const StatusPanel* model_ = nullptr;
  std::function<void(const std::string&)> onTitle_;
};

}  // namespace isp
