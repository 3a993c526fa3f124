// sanitizer_build.h: SANITIZER_BUILD is 1 in the AddressSanitizer build (GCC's and clang's
// ways of saying so), 0 elsewhere. The fault sweeps run only there.
#ifndef ZELVO_TESTS_SUPPORT_SANITIZER_BUILD_H
#define ZELVO_TESTS_SUPPORT_SANITIZER_BUILD_H

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZER_BUILD 1
#endif
#endif
#ifndef SANITIZER_BUILD
#define SANITIZER_BUILD 0
#endif

#endif
