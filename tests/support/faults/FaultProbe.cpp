// A program that makes the reads and writes its arguments name, for the
// tests of the fault library: each argument is one call, and one line goes
// to standard output for it, the bytes the call moved or the errno's name.
//
//   open PATH    opens PATH for reading and writing (created when missing)
//   read N       read() of N bytes at the descriptor's position
//   pread N AT   pread() of N bytes at offset AT
//   write N      write() of N bytes
//   pwrite N AT  pwrite() of N bytes at offset AT
//   close        closes the descriptor
//
// An argument with spaces is split at them ("read 3000").
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* errnoName(int error)
{
    switch (error) {
    case EIO:
        return "EIO";
    case ENOSPC:
        return "ENOSPC";
    case EACCES:
        return "EACCES";
    default:
        return "other";
    }
}

void report(const char* what, long long result)
{
    if (result < 0)
        std::printf("%s %s\n", what, errnoName(errno));
    else
        std::printf("%s %lld\n", what, result);
}

} // namespace

int main(int argc, char** argv)
{
    int fd = -1;
    std::vector<char> buffer;
    for (int i = 1; i < argc; ++i) {
        char op[16] = {};
        char path[4096] = {};
        long long count = 0;
        long long at = 0;
        if (std::sscanf(argv[i], "open %4095s", path) == 1) {
            fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            report("open", fd < 0 ? -1 : 0);
            continue;
        }
        if (std::strcmp(argv[i], "close") == 0) {
            report("close", ::close(fd));
            fd = -1;
            continue;
        }
        const int fields = std::sscanf(argv[i], "%15s %lld %lld", op, &count, &at);
        if (fields < 2 || count < 0) {
            std::fprintf(stderr, "cannot read: %s\n", argv[i]);
            return 2;
        }
        buffer.assign(size_t(count), 'x');
        long long result = -1;
        if (std::strcmp(op, "read") == 0)
            result = ::read(fd, buffer.data(), size_t(count));
        else if (std::strcmp(op, "pread") == 0 && fields == 3)
            result = ::pread(fd, buffer.data(), size_t(count), off_t(at));
        else if (std::strcmp(op, "write") == 0)
            result = ::write(fd, buffer.data(), size_t(count));
        else if (std::strcmp(op, "pwrite") == 0 && fields == 3)
            result = ::pwrite(fd, buffer.data(), size_t(count), off_t(at));
        else {
            std::fprintf(stderr, "cannot read: %s\n", argv[i]);
            return 2;
        }
        report(op, result);
    }
    return 0;
}
