// no_death_tests.h: forced into the wasm build of tests whose death tests need another process
// (GoogleTest has none in WebAssembly). They compile to a skip, and the wasm run leaves them
// out by name (tests/web/CMakeLists.txt); the Linux build runs them.
#include <gtest/gtest.h>

#if !GTEST_HAS_DEATH_TEST && !defined(EXPECT_EXIT)
#define EXPECT_EXIT(statement, predicate, regex) GTEST_SKIP() << "no death tests in WebAssembly"
#endif
