#pragma once

// Marks a function whose loops the compiler vectorises. It is built twice, for any x86-64
// processor and for those with AVX2 (four doubles a vector instead of two), and the loader picks
// the one this processor runs. AVX2 without FMA: both versions round alike, so the sound does
// not depend on the machine. ThreadSanitizer cannot start with such a load-time choice, so its
// builds keep the one plain version, as do the tests of what processors without AVX2 play.
#if defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define KR417_THREAD_SANITIZER 1
 #endif
#endif
#if defined(__SANITIZE_THREAD__)
 #define KR417_THREAD_SANITIZER 1
#endif

#if defined(__x86_64__) && defined(__linux__) && ! defined(KR417_THREAD_SANITIZER) && ! defined(KR417_WITHOUT_AVX2_CLONES)
 #define KR417_ALSO_BUILT_FOR_AVX2 __attribute__ ((target_clones ("avx2", "default")))
#else
 #define KR417_ALSO_BUILT_FOR_AVX2
#endif
