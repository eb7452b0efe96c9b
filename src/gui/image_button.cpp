#include "gui/image_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/button_icons.h"

namespace isp {

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSize, kSize);
  setFocusPolicy(Qt::NoFocus);
}

void ImageButton::Show(bool active, const std::string& iconName) {
  active_ = active;
  if (iconName != iconName_) {
    iconName_ = iconName;
    icon_ = ButtonIcon(iconName);
  }
  update();
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, icon_);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool click = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  // The state at the release counts: a button made inactive while the
  // mouse was down does not fire.
  if (click && active_ && onClick_) onClick_();
}

}  // namespace isp
