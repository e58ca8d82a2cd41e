// The least a split or join can do with the same block sizes and a flush of
// every block to the device: the floor the programs are measured against.
//   minimal_copy split SOURCE FOLDER SEGMENT_BYTES BLOCK
//   minimal_copy join FOLDER TARGET BLOCK
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

static bool writeAll(int fd, const char* p, ssize_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w <= 0)
            return false;
        p += w;
        n -= w;
    }
    return ::fdatasync(fd) == 0;
}

static std::string segmentName(const std::string& folder, int k)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "/seg.%03d", k);
    return folder + suffix;
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: minimal_copy split SOURCE FOLDER SEGMENT BLOCK | join FOLDER TARGET BLOCK\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "split" && argc == 6) {
        const long long segment = std::atoll(argv[4]);
        const long block = std::atol(argv[5]);
        std::vector<char> buf(static_cast<size_t>(block));
        const int in = ::open(argv[2], O_RDONLY);
        if (in < 0)
            return 1;
        for (int k = 0;; ++k) {
            long long left = segment;
            ssize_t n = 0;
            int out = -1;
            while (left > 0 && (n = ::read(in, buf.data(), size_t(left < block ? left : block))) > 0) {
                if (out < 0)
                    out = ::open(segmentName(argv[3], k).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out < 0 || !writeAll(out, buf.data(), n))
                    return 1;
                left -= n;
            }
            if (out >= 0)
                ::close(out);
            if (n <= 0)
                break;
        }
        ::close(in);
        return 0;
    }
    if (mode == "join") {
        const long block = std::atol(argv[4]);
        std::vector<char> buf(static_cast<size_t>(block));
        const int out = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0)
            return 1;
        for (int k = 0;; ++k) {
            const int in = ::open(segmentName(argv[2], k).c_str(), O_RDONLY);
            if (in < 0)
                break;
            ssize_t n;
            while ((n = ::read(in, buf.data(), size_t(block))) > 0) {
                if (!writeAll(out, buf.data(), n))
                    return 1;
            }
            ::close(in);
        }
        ::close(out);
        return 0;
    }
    return 2;
}
