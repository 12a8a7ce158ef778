// A reply from xcb, which the caller frees with the C library's free.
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
