// Run-time options of the sanitizers, linked into every test program and the application of a
// sanitizer build (make test SANITIZE=address,undefined, or SANITIZE=thread). Options given in
// ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS or TSAN_OPTIONS still take precedence.

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define CALVETRO_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CALVETRO_LEAK_CHECKS 1
#endif
#endif

#ifdef CALVETRO_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The embedded Python interpreter takes its objects from malloc, where the leak checker follows
// them. CPython's own small-object allocator takes its arenas straight from mmap, which the leak
// checker neither tracks nor scans: every buffer that only such objects point to (dictionaries'
// tables, lists' items, the interpreter's locks) would show as leaked while the interpreter, which
// lives until the process ends, still holds it, and an object whose reference the program forgets
// to release would never show. A PYTHONMALLOC set by the caller is kept.
__attribute__((constructor)) void TakePythonObjectsFromMalloc()
{
    setenv("PYTHONMALLOC", "malloc", 0);
}

#ifdef CALVETRO_LEAK_CHECKS
// What the shared libraries allocate in their constructors while the program loads is their state
// for the process and is not counted as leaked. GLib's constructor makes the first block of its
// quark table; a full block is replaced by a larger copy and never freed, because lookups take no
// lock and may still read it, and the quarks of Qt and GStreamer fill that first block. The leak
// checker's stack of that block ends at g_malloc, through which all of GLib's memory passes: a
// suppression naming GLib would hide every string and buffer of GLib's that the program forgets to
// free. Only the libraries' code runs between these two functions: the dynamic loader runs the
// program's pre-initialisers, then the libraries' constructors, and the C library then runs the
// program's own constructors, this one first.
void StopCountingLeaks()
{
    __lsan_disable();
}

__attribute__((section(".preinit_array"),
               used)) void (*StopCountingLeaksBeforeLibraries)() = StopCountingLeaks;

__attribute__((constructor(101))) void CountLeaksAfterLibraries()
{
    __lsan_enable();
}
#endif

} // namespace

extern "C" {

// Leaks are reported and fail the program, as on any Linux build; said here so that the
// sanitizer build does not depend on how the machine's defaults are set.
const char* __asan_default_options()
{
    return "detect_leaks=1";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

// Libraries stay loaded until the process ends. A leak report can name the library that made an
// allocation only while that library is mapped: Mesa unloads its OpenGL driver when the last
// display closes, and its leaks would then show as unknown code that no suppression can name.
int dlclose(void*)
{
    return 0;
}

// Leaks inside third-party libraries that the program cannot free. Nothing of Calvetro's own
// is suppressed here.
// - libdbus: Qt's X11 platform plug-in opens the session bus for its theme and accessibility
//   services, and libdbus keeps a buffer of that connection until the process ends.
// - Mesa's OpenGL libraries (the GLX and EGL front ends and the software rasteriser the 3D
//   windows draw with under a virtual display) keep their per-display state and compiled shaders
//   until the process ends.
const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n";
}

// Each frame is named by its own function only, not by the chain of functions inlined into it.
// The thread sanitizer of LLVM 14 reads the symbolizer's answer for one address into a fixed 16 KiB
// buffer: the inlined chain of a oneTBB parallel loop over a lambda (CHistogram::Calculate's is 17
// KiB of template names) overflows it, the answers that follow are mismatched, and a race inside
// oneTBB's scheduler then loses the names its suppression below matches.
const char* __tsan_default_options()
{
    return "symbolize_inline_frames=0";
}

// Races reported inside libraries that are not instrumented, whose own synchronisation the thread
// sanitizer cannot see. Nothing of Calvetro's own is suppressed here.
// - oneTBB's task scheduler: the sanitizer does not see how its workers take over a task that
//   another thread set up (the task's fields are written in the library and read in the inlined
//   scheduler code of the headers).
// - Qt Core: its mutexes wait on futexes directly, so the copies and reallocations it makes inside
//   them (the posted-event list that queued calls from other threads go through) look unguarded.
// - Qt Gui: it splits large image conversions and scalings over the threads of Qt Core's thread
//   pool and waits for them on Qt Core's semaphores (futexes again); a buffer the user-interface
//   thread allocated inside Qt Gui and a pool thread freed there looks unguarded.
// - GLib: Qt's event loops on the pool threads run on GLib, whose slice allocator hands memory
//   between threads under GLib's own futex-based locks.
const char* __tsan_default_suppressions()
{
    return "called_from_lib:libtbb.so\n"
           "race:tbb::detail::\n"
           "called_from_lib:libQt6Core.so\n"
           "called_from_lib:libQt6Gui.so\n"
           "called_from_lib:libglib-2.0.so\n";
}
}
