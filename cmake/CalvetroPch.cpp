// Owner of the shared precompiled header (cmake/CalvetroPch.h); compiles nothing of its own.
