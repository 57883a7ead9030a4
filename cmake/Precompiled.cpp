// Compiles the precompiled headers of cmake/FiringLine.cmake; nothing of its own.
