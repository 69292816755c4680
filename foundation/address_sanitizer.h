// PONDARI_ADDRESS_SANITIZER is defined in a build with AddressSanitizer. GCC announces it with
// __SANITIZE_ADDRESS__, clang (the fuzzing build) only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define PONDARI_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PONDARI_ADDRESS_SANITIZER 1
#endif
#endif
