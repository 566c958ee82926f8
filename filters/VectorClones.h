#pragma once
// CALVETRO_VECTOR_CLONES marks a hot pixel loop that is compiled twice on x86-64, for AVX2 and
// for the baseline instruction set; the loader picks the variant the processor runs (GCC function
// multi-versioning). AVX2 alone brings no fused multiply-add, so both variants round alike.
// Elsewhere (other compilers, sanitizer builds) it is a plain function: the loader runs the
// variant chooser before the thread sanitizer's run time is set up, and an instrumented chooser
// crashes the program at start.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define CALVETRO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CALVETRO_VECTOR_CLONES
#endif
