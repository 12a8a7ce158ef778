// Enough file descriptors for the whole run, settled before anything opens one. Qt and GLib treat a
// descriptor they cannot get as fatal or wait for it for good (measured: with a limit of 12 the
// program aborted at its start, with 14 its first draw hung inside Qt's shared-memory drawing).
//
// Implemented:
// - the soft limit raised toward the hard one, up to 1024 (the usual default, and what select()-based
//   children it might start still handle); never lowered
// - then at least kFreeDescriptors free besides those already open (measured: a draw holds 11 of its
//   own at most, on a desktop with an accessibility bus and an input method a few more), else the
//   line to end with
#pragma once

#include <optional>
#include <string>

namespace zumbelo::platform::qt {

inline constexpr int kFreeDescriptors = 32;

// Raises the limit; gives the one line to say (without the program's name) when it is still too low.
std::optional<std::string> EnsureDescriptors();

}  // namespace zumbelo::platform::qt
