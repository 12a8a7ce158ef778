// An xcb reply, freed as xcb asks, whichever way its owner leaves.
#pragma once

#include <cstdlib>
#include <memory>

namespace zumbelo::platform::x11 {

struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

}  // namespace zumbelo::platform::x11
