#pragma once

namespace isp {

// A program of the window subsystem started from a console gets no standard
// handles of it: it prints there once attached to it. Output that a script
// redirected (a pipe, a file) is kept as it is. Input is never taken from
// the console, which the shell that started the program still reads: with
// no input of its own, the console front end answers by policy.
void ConnectStandardStreams();

}  // namespace isp
