// Compiles the header check's precompiled standard headers (cmake/HeaderCheckPch.h).
