/*
 * Keeps the widget in step with its model: a change reported to the observer repaints first and
 * then passes the title on. Each paint draws the whole widget anew, through an image.
 */
#include "gui/status_panel_view.h"

#include <QImage>
#include <QPainter>

#include "gui/status_panel_painter.h"

namespace isp {

StatusPanelView::StatusPanelView(QWidget* parent) : QWidget(parent), font_(StatusPanelFont()) {
  // Qt no longer clears the background, so paintEvent must cover every pixel, with or without a
  // model.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void StatusPanelView::SetModel(StatusPanel* model) {
  model_ = model;
  if (model != nullptr) model->Observe([this] { Changed(); });
  Refresh();
}

PanelPalette StatusPanelView::Palette() const {
  return PanelPaletteFor(RgbOf(palette().color(QPalette::Button)),
                         RgbOf(palette().color(QPalette::ButtonText)));
}

void StatusPanelView::Refresh() {
  repaint();
}

void StatusPanelView::Changed() {
  Refresh();
  if (model_ != nullptr && onTitle_) onTitle_(model_->Title());
}

void StatusPanelView::paintEvent(QPaintEvent*) {
  const PanelPalette panelColours = Palette();
  const qreal ratio = devicePixelRatioF();
  // Drawn off screen first: the progress shading ANDs with what is below
  // it, which only an image is sure to support.
  QImage image(size() * ratio, QImage::Format_RGB32);
  // The image is sized in device pixels: at ratio 1.5 a 200 by 100 widget gets 300 by 150. With
  // the ratio set, painting stays in widget units.
  image.setDevicePixelRatio(ratio);
  if (model_ != nullptr) {
    PaintStatusPanel(image, *model_, font_, panelColours, Cells());
  } else {
    image.fill(ColourOf(panelColours.face));
  }
  QPainter(this).drawImage(0, 0, image);
}

}  // namespace isp
