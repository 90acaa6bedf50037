// Marking memory a sanitized build must report when it is touched: room of
// a block kept for reuse that is not handed out. Nothing in other builds.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KX_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_POOL_ASAN 1
#endif
#endif
#ifdef KX_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
