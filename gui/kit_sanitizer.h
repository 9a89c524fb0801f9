// Whether the kit is built with the address sanitizer, in a form that both
// GCC (__SANITIZE_ADDRESS__) and Clang (__has_feature) understand:
// BRTL_KIT_ASAN is 1 under the sanitizer, else 0.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define BRTL_KIT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRTL_KIT_ASAN 1
#endif
#endif
#ifndef BRTL_KIT_ASAN
#define BRTL_KIT_ASAN 0
#endif
