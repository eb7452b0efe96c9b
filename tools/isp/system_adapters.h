#pragma once

// The adapters through which the updater meets the system it runs on: the
// Windows API on Windows, Qt elsewhere (and POSIX for child processes).
#ifdef _WIN32
#include "win32/win32_child_processes.h"
#include "win32/win32_host.h"
#include "win32/win32_serial_port.h"
#include "win32/winsock_tcp_client.h"
#else
#include "platform/qt_host.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_tcp_client.h"
#include "posix_child_processes.h"
#endif

namespace isp {

#ifdef _WIN32
using SystemSerialPort = Win32SerialPort;
using SystemHost = Win32Host;
using SystemTcpClient = WinsockTcpClient;
using SystemChildProcesses = Win32ChildProcesses;
#else
using SystemSerialPort = QtSerialPort;
using SystemHost = QtHost;
using SystemTcpClient = QtTcpClient;
using SystemChildProcesses = PosixChildProcesses;
#endif

}  // namespace isp
