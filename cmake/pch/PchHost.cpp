// The target that compiles a shared precompiled header once for the targets reusing it.
