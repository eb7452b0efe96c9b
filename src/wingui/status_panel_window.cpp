/*
 * Paints the status panel model as a grid of character cells. A change in the model calls Changed,
 * which redraws synchronously through Refresh and WM_PAINT and then passes on the title. Paint
 * builds the picture in a memory bitmap in a fixed order: background, characters, progress shade,
 * then one copy to the screen. The window must be created before Cells is asked, as the cell size
 * is measured with its device context and font.
 */
#include "wingui/status_panel_window.h"

#include <algorithm>

#include "shell/panel_attributes.h"
#include "shell/program_text.h"
#include "wingui/dpi.h"
#include "wingui/fonts.h"

namespace isp::wingui {

namespace {

Rgb SystemColour(int index) {
  const COLORREF colour = GetSysColor(index);
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

COLORREF Colorref(Rgb colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

SIZE ClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

}  // namespace

void StatusPanelWindow::Create(HWND parent, const PixelRect& place, int dpi) {
  SetDpi(dpi);
  // Clipped by its siblings: the check boxes lie over its lower edge.
  CreateWindowOf(L"IspStatusPanel", 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent,
                 RectAtDpi(place, dpi));
}

// Only replaces the fonts; it does not redraw, so the new ones show at the next paint.
void StatusPanelWindow::SetDpi(int dpi) {
  font_ = PanelFont(dpi, false);
  boldFont_ = PanelFont(dpi, true);
}

PanelCells StatusPanelWindow::Cells() const {
  const HDC dc = GetDC(Handle());
  // Starts at 1 by 1 so that a failed measurement does not leave a cell size of zero.
  SIZE blank{1, 1};
  {
    // The inner scope takes the font out of the device context before it is released.
    const Selected font(dc, font_.get());
    GetTextExtentPoint32W(dc, L" ", 1, &blank);
  }
  ReleaseDC(Handle(), dc);
  const SIZE size = ClientSize(Handle());
  return PanelCellsFor(blank.cx, blank.cy, size.cx, size.cy);
}

void StatusPanelWindow::SetModel(StatusPanel* model) {
  model_ = model;
  // The observer captures this window and is not withdrawn here when another model is set.
  if (model != nullptr) model->Observe([this] { Changed(); });
  Refresh();
}

void StatusPanelWindow::Refresh() {
  // RDW_UPDATENOW has WM_PAINT handled before the call returns. Without a window there is nothing
  // to draw, so a model may be set before Create.
  if (Handle() != nullptr) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void StatusPanelWindow::Changed() {
  Refresh();
  if (model_ != nullptr && onTitle_) onTitle_(model_->Title());
}

LRESULT StatusPanelWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint also validates the update region; otherwise Windows would keep sending
      // WM_PAINT.
      const HDC dc = BeginPaint(Handle(), &paint);
      Paint(dc);
      EndPaint(Handle(), &paint);
      return 0;
    }
    default:
      return WindowObject::OnMessage(message, wParam, lParam);
  }
}

void StatusPanelWindow::Paint(HDC target) {
  const SIZE size = ClientSize(Handle());
  const PanelPalette palette =
      PanelPaletteFor(SystemColour(COLOR_BTNFACE), SystemColour(COLOR_BTNTEXT));
  // Drawn off screen first, so that a redraw in the middle of a run does
  // not flicker.
  const HDC dc = CreateCompatibleDC(target);
  // Made to match the target, since a new memory context holds a monochrome bitmap and would give
  // a bitmap without colours.
  const BitmapHandle bitmap(CreateCompatibleBitmap(target, size.cx, size.cy));
  {
    // The scope puts the old bitmap back before the context is deleted.
    const Selected selectedBitmap(dc, bitmap.get());
    const RECT all{0, 0, size.cx, size.cy};
    SetBkColor(dc, Colorref(palette.face));
    // With no characters and ETO_OPAQUE, this simply fills the rectangle with the background
    // colour.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    if (model_ != nullptr) {
      const PanelCells cells = Cells();
      DrawLines(dc, palette, cells);
      // Must follow the text, because the shade is combined with the pixels already drawn.
      ShadeProgress(dc, palette, cells, size.cx);
    }
    BitBlt(target, 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
  }
  DeleteDC(dc);
}

void StatusPanelWindow::DrawLines(HDC dc, const PanelPalette& palette,
                                  const PanelCells& cells) const {
  // Puts the original font back at the end, whichever font the loop selected last.
  const Selected font(dc, font_.get());
  SetBkColor(dc, Colorref(palette.face));
  SetBkMode(dc, OPAQUE);
  // Rows and columns count from 1. With cells 8 wide and 16 high, row 3, column 5 is drawn at left
  // 32, top 32.
  for (int n = 1; n <= model_->Rows(); ++n) {
    const std::u16string text = ProgramText(model_->LineText(n));
    // Text beyond the last column is not drawn.
    const int count = std::min(static_cast<int>(text.size()), model_->Cols());
    const int top = (n - 1) * cells.charH;
    for (int j = 1; j <= count; ++j) {
      const char16_t ch = text[static_cast<std::size_t>(j - 1)];
      if (ch == u' ') continue;  // the background is already there
      const std::uint8_t attributes = model_->Attr(n, j);
      SelectObject(dc, (attributes & attr::kBold) ? boldFont_.get() : font_.get());
      SetTextColor(dc, Colorref(AttributeColour(palette, attributes)));
      const int left = (j - 1) * cells.charW;
      const RECT cell{left, top, left + cells.charW, top + cells.charH};
      const auto wide = static_cast<wchar_t>(ch);
      // Clipping keeps a glyph wider than its cell, such as a bold one, off its neighbours.
      ExtTextOutW(dc, left, top, ETO_OPAQUE | ETO_CLIPPED, &cell, &wide, 1, nullptr);
    }
  }
}

void StatusPanelWindow::ShadeProgress(HDC dc, const PanelPalette& palette, const PanelCells& cells,
                                      int width) const {
  const auto pct = model_->ProgressShown();
  // No percentage, or no current line, means no shade.
  if (!pct || model_->CurLine() == 0) return;
  const PixelBand band = ProgressShade(cells, model_->CurLine(), *pct, width);
  if (band.Empty()) return;
  // A mask pen: every pixel becomes pen AND screen, darkening the text and
  // the background alike towards the shade colour.
  const PenHandle pen(CreatePen(PS_SOLID, 1, Colorref(palette.shade)));
  const Selected selectedPen(dc, pen.get());
  // The AND works on bits: a pen value of 0xCC over 0xF0 gives 0xC0, and black stays black.
  const int previousMode = SetROP2(dc, R2_MASKPEN);
  for (int y = band.top; y < band.top + band.height; ++y) {
    MoveToEx(dc, band.left, y, nullptr);
    // LineTo leaves out its end point, so a band from 0 with width 10 covers pixels 0 to 9.
    LineTo(dc, band.left + band.width, y);
  }
  SetROP2(dc, previousMode);
}

}  // namespace isp::wingui
