#pragma once

#include <functional>
#include <string>

#include "shell/panel_palette.h"
#include "shell/status_panel.h"
#include "shell/window_layout.h"
#include "wingui/gdi_handle.h"
#include "wingui/window_object.h"

namespace isp::wingui {

// The status panel on screen: draws a StatusPanel model with GDI in the
// panel's fixed-pitch cells, character by character. It observes the model:
// every change redraws the panel at once (the run keeps the thread busy
// between its waits) and hands the model's title to the title handler, for
// the window's caption and its taskbar button.
class StatusPanelWindow final : public WindowObject {
 public:
  void Create(HWND parent, const PixelRect& place, int dpi);
  // Takes the fonts of `dpi`; the window's new place is the caller's.
  void SetDpi(int dpi);

  // The cells the panel's size holds in its font; make the model with its
  // cols and rows once the panel is made.
  PanelCells Cells() const;
  // The model to draw and observe, set once (not owned; it calls this
  // window on every change, so the window lives at least as long as the
  // model). None draws an empty panel.
  void SetModel(StatusPanel* model);
  void SetTitleHandler(std::function<void(const std::string&)> handler) {
    onTitle_ = std::move(handler);
  }
  // Draws the model now, without waiting for the message loop.
  void Refresh();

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
