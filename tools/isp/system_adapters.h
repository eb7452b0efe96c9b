#pragma once

// The adapters through which the updater meets the system it runs on: the
// Windows API on Windows, Qt elsewhere.
#ifdef _WIN32
#include "win32/win32_host.h"
#include "win32/win32_serial_port.h"
#include "win32/winsock_tcp_client.h"
#else
#include "platform/qt_host.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_tcp_client.h"
#endif

namespace isp {

#ifdef _WIN32
using SystemSerialPort = Win32SerialPort;
using SystemHost = Win32Host;
using SystemTcpClient = WinsockTcpClient;
#else
using SystemSerialPort = QtSerialPort;
using SystemHost = QtHost;
using SystemTcpClient = QtTcpClient;
#endif

}  // namespace isp
