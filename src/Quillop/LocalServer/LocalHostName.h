#pragma once

#include <string>

namespace quillop {

// How other machines on the local network reach this one: the host name followed by ".local", or "localhost"
// when the system has no host name.
std::string localHostAddress();

} // namespace quillop
