#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <string>

namespace isp {

// A button drawn as one of two icons: an active one while it can be clicked
// and a faded one while it cannot. The hint shows in either state. It never
// takes the keyboard focus; the window's shortcuts stand in for keys.
class ImageButton final : public QWidget {
 public:
  static constexpr int kSize = 31;

  explicit ImageButton(QWidget* parent = nullptr);

  // Clickable from now on, showing the icon `iconName`.
  void KWenable(const std::string& iconName) { Show(true, iconName); }
  // No longer clickable, showing the icon `iconName`.
  void KWdisable(const std::string& iconName) { Show(false, iconName); }

  bool Active() const { return active_; }
  const std::string& IconName() const { return iconName_; }
  // Called for a click (press and release of the left button over the
  // button) while it is active.
  void SetClickHandler(std::function<void()> handler) { onClick_ = std::move(handler); }

  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Show(bool active, const std::string& iconName);

  bool active_ = false;
  bool pressed_ = false;
  std::string iconName_;
  QPixmap icon_;
  std::function<void()> onClick_;
};

}  // namespace isp
