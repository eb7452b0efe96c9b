#include "platform/qt_host.h"

#include <QCoreApplication>
#include <QThread>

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

std::uint32_t QtHost::Random(std::uint32_t below) {
  return below == 0 ? 0 : dice_.bounded(below);
}

}  // namespace isp
