#include "platform/qt_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "seams/serial_port.h"

namespace isp {

QtHost::QtHost() : dice_(QRandomGenerator::securelySeeded()) {
  clock_.start();
}

std::uint32_t QtHost::TickCount() {
  // Keeping the low 32 bits gives the wrap-around the callers expect.
  return static_cast<std::uint32_t>(clock_.elapsed());
}

void QtHost::Sleep(std::uint32_t ms) {
  QThread::msleep(ms);
}

void QtHost::ProcessMessages() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void QtHost::WaitForInput(SerialPort* port, std::uint32_t ms) {
  if (port != nullptr && port->WaitReadable(0)) return;
  if (ms == 0) return;
  const bool loopSeesPort = port == nullptr || port->ReadsInEventLoop();
  if (QCoreApplication::instance() == nullptr || !loopSeesPort) {
    if (port != nullptr) {
      port->WaitReadable(static_cast<int>(ms));
    } else {
      Sleep(ms);
    }
    return;
  }
  // One turn of the loop that may block: it ends once something was handled,
  // be it a message for the window, the port's reading of a byte or this
  // timer. A precise timer, so that the countdown's slices keep their length.
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  deadline.start(static_cast<int>(ms));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::uint32_t QtHost::Random(std::uint32_t below) {
  return below == 0 ? 0 : dice_.bounded(below);
}

}  // namespace isp
