// A fixed mount table for tests of real program runs: loaded with
// LD_PRELOAD, it makes the program read the file that PELLAM_MOUNTINFO
// names wherever it opens its own mount table (/proc/self/mountinfo), so
// that the drives it lists are those of the test and not the machine's,
// whose mounts come and go with whatever else runs on it. Without the
// variable every open goes through unchanged.

// The library defines open() and its kin itself: the headers' inline
// checking wrappers of them must not be there.
#undef _FORTIFY_SOURCE

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

// The file to open in place of `path`, or `path` itself.
const char* redirected(const char* path)
{
    static const char* const given = std::getenv("PELLAM_MOUNTINFO");
    if (!given || !*given || !path)
        return path;
    if (std::strcmp(path, "/proc/self/mountinfo") == 0 ||
        std::strcmp(path, "/proc/thread-self/mountinfo") == 0)
        return given;
    return path;
}

// The mode argument, there only when the call creates a file.
mode_t modeOf(int flags, va_list args)
{
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        return mode_t(va_arg(args, int));
    return 0;
}

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    return real(redirected(path), flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    return real(redirected(path), flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(dir, redirected(path), flags, mode);
}

int openat64(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
    return real(dir, redirected(path), flags, mode);
}

FILE* fopen(const char* path, const char* how)
{
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen");
    return real(redirected(path), how);
}

FILE* fopen64(const char* path, const char* how)
{
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
    return real(redirected(path), how);
}

} // extern "C"
