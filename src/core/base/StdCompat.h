#pragma once
// The few C++20 library parts that the web build's standard library (emscripten's libc++ 13) lacks
// or keeps under another name, spelled once so that shared code compiles on both toolchains.
// Use these instead of <coroutine>, std::bit_cast and the floating-point std::from_chars and
// std::to_chars; libc++ 13 also has no std::format (the game uses fmt), no <source_location>, no
// std::ranges algorithms and no range views.
#include <charconv>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace bg {

namespace coro {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
#else
// libc++ 13's resume() and destroy() are not const, as C++20's are.
template <class Promise = void>
struct coroutine_handle : std::experimental::coroutine_handle<Promise> {
    using Base = std::experimental::coroutine_handle<Promise>;
    using Base::Base;
    constexpr coroutine_handle(Base base) noexcept : Base(base) {}
    static coroutine_handle from_promise(Promise& promise) { return Base::from_promise(promise); }
    static constexpr coroutine_handle from_address(void* address) { return Base::from_address(address); }
    void resume() const { Base(*this).resume(); }
    void destroy() const { Base(*this).destroy(); }
    void operator()() const { resume(); }
};
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif
}  // namespace coro

// std::bit_cast: the object representation of `from` read as a `To` of the same size.
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To bitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

// std::from_chars for floating point in the general format: libc++ 13 has only the integer ones.
// Natively these are std::from_chars itself; on the web they follow its rules (no leading space
// or '+', no hexadecimal, the value untouched on failure).
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
// std::to_chars for floating point in its shortest form that reads back to the same value.
std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);

// The web's versions, built on strtod and snprintf; compiled everywhere so that native tests hold
// them to the standard library's.
std::from_chars_result ownFromChars(const char* first, const char* last, double& value);
std::from_chars_result ownFromChars(const char* first, const char* last, float& value);
std::to_chars_result ownToChars(char* first, char* last, double value);
std::to_chars_result ownToChars(char* first, char* last, float value);

}  // namespace bg
