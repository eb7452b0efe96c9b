#pragma once

#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QWidget>
#include <functional>
#include <vector>

namespace isp::test {

// Acts on a modal dialog from inside its modal loop: step i runs on the
// i-th showing of the dialog, once that showing is under way. A showing
// beyond the steps is cancelled, so a dialog that shows once too often
// fails the test instead of hanging it.
class ShowingScript : public QObject {
 public:
  ShowingScript(QWidget& dialog, std::vector<std::function<void()>> steps);
  ~ShowingScript() override;

  int Showings() const { return showings_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& dialog_;
  std::vector<std::function<void()>> steps_;
  int showings_ = 0;
};

// Hands the next message box that becomes the active modal window to
// `step`, from inside its modal loop. Gives up after a few seconds.
void OnNextMessageBox(std::function<void(QMessageBox&)> step);

}  // namespace isp::test
