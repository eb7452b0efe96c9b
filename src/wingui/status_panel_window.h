#pragma once

#include <functional>
#include <string>

#include "run/run_events.h"
#include "shell/panel_palette.h"
#include "shell/status_panel.h"
#include "shell/window_layout.h"
#include "wingui/gdi_handle.h"
#include "wingui/window_object.h"

namespace isp::wingui {

// The status panel on screen: draws a StatusPanel model with GDI in the
// panel's fixed-pitch cells, character by character. Put it among the run's
// event consumers after the model: each event then redraws the panel at
// once (the run keeps the thread busy between its waits) and hands the
// model's title to the title handler, for the window's caption and its
// taskbar button.
class StatusPanelWindow final : public WindowObject, public RunEvents {
 public:
  void Create(HWND parent, const PixelRect& place, int dpi);
  // Takes the fonts of `dpi`; the window's new place is the caller's.
  void SetDpi(int dpi);

  // The cells the panel's size holds in its font; make the model with its
  // cols and rows once the panel is made.
  PanelCells Cells() const;
  // The model to draw (not owned); none draws an empty panel.
  void SetModel(const StatusPanel* model);
  void SetTitleHandler(std::function<void(const std::string&)> handler) {
    onTitle_ = std::move(handler);
  }
  // Draws the model now, without waiting for the message loop.
  void Refresh();

  // --- RunEvents: the model has already taken each of these ---
  void StepBegun(const std::string&) override { Changed(); }
  void Outcome(const std::string&, int, std::uint8_t) override { Changed(); }
  void KWprogress(std::int32_t, std::int32_t, std::int32_t) override { Changed(); }
  void Cleared() override { Changed(); }
  void PortInUse(const std::string&) override {}
  void RunEnded(ExitCode) override {}

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Changed();
  void Paint(HDC target);
  void DrawLines(HDC dc, const PanelPalette& palette, const PanelCells& cells) const;
  void ShadeProgress(HDC dc, const PanelPalette& palette, const PanelCells& cells, int width) const;

  FontHandle font_;
  FontHandle boldFont_;
  const StatusPanel* model_ = nullptr;
  std::function<void(const std::string&)> onTitle_;
};

}  // namespace isp::wingui
