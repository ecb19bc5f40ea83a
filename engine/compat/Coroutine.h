// Coroutine types from whichever header the standard library has: g++ and
// newer libraries have <coroutine>, the web build's library only the older
// <experimental/coroutine> with the same types.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::compat {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::compat
#else
#include <experimental/coroutine>
namespace eng::compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::compat
#endif
