// The least a split or join can do with the same block sizes and a flush of
// every block to the device: the floor the programs are measured against.
//   minimal_copy split SOURCE FOLDER SEGMENT_BYTES BLOCK [--digests]
//   minimal_copy join FOLDER TARGET BLOCK [--digests]
// With --digests a second thread takes a copy of every block and hashes it
// twice with SHA-256 (a segment's digest and the whole file's), the least
// that recording or checking digests adds.
#include <openssl/evp.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Hashes the blocks handed over on a thread of its own; at most eight wait.
class Hasher
{
public:
    Hasher() : m_worker([this] { run(); })
    {
        for (EVP_MD_CTX*& ctx : m_ctx) {
            ctx = EVP_MD_CTX_new();
            EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
        }
    }
    ~Hasher()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_worker.join();
        for (EVP_MD_CTX* ctx : m_ctx)
            EVP_MD_CTX_free(ctx);
    }
    void add(const char* p, ssize_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < 8; });
        m_queue.emplace_back(p, p + n);
        m_changed.notify_all();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::vector<char> block = std::move(m_queue.front());
            m_queue.pop_front();
            m_changed.notify_all();
            lock.unlock();
            for (EVP_MD_CTX* ctx : m_ctx)
                EVP_DigestUpdate(ctx, block.data(), block.size());
            lock.lock();
        }
    }

    EVP_MD_CTX* m_ctx[2] = {};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_queue;
    bool m_stop = false;
    std::thread m_worker;
};

// Finishes its hashing when the program ends.
static std::unique_ptr<Hasher> hasher;

static bool writeAll(int fd, const char* p, ssize_t n)
{
    const char* const block = p;
    const ssize_t size = n;
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w <= 0)
            return false;
        p += w;
        n -= w;
    }
    if (::fdatasync(fd) != 0)
        return false;
    if (hasher)
        hasher->add(block, size);
    return true;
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
        std::fprintf(stderr, "usage: minimal_copy split SOURCE FOLDER SEGMENT BLOCK | join FOLDER TARGET BLOCK [--digests]\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (std::strcmp(argv[argc - 1], "--digests") == 0) {
        hasher = std::make_unique<Hasher>();
        --argc;
    }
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
