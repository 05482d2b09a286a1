#pragma once
// The standard coroutine names, also where the standard library still ships them only under
// std::experimental (older libc++ builds, such as the browser toolchain's).
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
using std::experimental::coroutine_traits;
}  // namespace std
#endif
