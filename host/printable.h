// Names and texts as they stand inside a one-line message: whatever bytes a host path, a name in
// an image or a line of a program's output holds, the message stays one line that a terminal
// shows as it is. Bytes below 20h and from 7Fh are shown as \xNN.
#pragma once
#include <string>

// A name: a host path, or a name inside an image. A backslash is shown as \x5C too, so that
// every \x in the message is an escape ("..\x5C..\x5CPW.NED" is a name with two backslashes).
std::string printable_name(const std::string &name);
// A line of DOS text (CONFIG.SYS, the installer's output): its backslashes stand as they are,
// since DOS paths are full of them; cut after `limit` characters, "..." marking the cut.
std::string printable_text(const std::string &text, size_t limit = std::string::npos);
