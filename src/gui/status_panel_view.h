#pragma once

#include <QFont>
#include <QWidget>
#include <functional>
#include <string>

#include "gui/panel_look.h"
#include "shell/status_panel.h"

namespace isp {

// The status panel on screen: draws a StatusPanel model in the panel's
// fixed-pitch cells. It observes the model: every change redraws the panel
// at once (the run keeps the thread busy between its waits) and hands the
// model's title to the title handler, so that the window and its taskbar
// button show the current step.
class StatusPanelView final : public QWidget {
 public:
  explicit StatusPanelView(QWidget* parent = nullptr);

  // The cells this widget's size holds in the panel's font; make the model
  // with its cols and rows once the widget has its size.
  PanelCells Cells() const { return MeasurePanelCells(font_, size()); }
  // The model to draw and observe, set once (not owned; it calls this view
  // on every change, so the view lives at least as long as the model).
  // None draws an empty panel.
  void SetModel(StatusPanel* model);
  void SetTitleHandler(std::function<void(const std::string&)> handler) {
    onTitle_ = std::move(handler);
  }
  // The colours drawn with, from the widget's button colours.
  PanelPalette Palette() const;
  // Draws the model now, without waiting for the event loop.
  void Refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Changed();

  QFont font_;
  const StatusPanel* model_ = nullptr;
  std::function<void(const std::string&)> onTitle_;
};

}  // namespace isp
