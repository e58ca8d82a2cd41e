// Injected failures for tests of real program runs: loaded with LD_PRELOAD,
// it makes chosen rename(), fsync(), fdatasync(), flock() and unlink() calls
// fail, or kills the process at them, as PELLAM_FAULTS says:
//
//   PELLAM_FAULTS="rename:R.003=EIO;fsync:@dir#2=EIO;rename:R.kdl=kill"
//
// Each rule is OPERATION:PATTERN[#N]=ACTION. A rename matches when its new
// name contains PATTERN; an fsync or fdatasync when the path of its file
// does, or, for the pattern "@dir", when its file is a folder. With #N only
// the N-th matching call is hit, else every one. A flock or an unlink
// matches when the path of its file does, as a sync. ACTION is an errno name
// (EIO, ENOSPC, EACCES, ENOLCK), "kill" (SIGKILL, as a power cut would stop it) or
// "stop" (SIGSTOP: the test looks at the moment, then sends SIGCONT, and the
// call goes on as usual) or "slow" (the call takes three seconds more, as on
// a slow medium). A rename matches by the end of its new name, a
// sync by any part of its file's path.
//
// Reads and writes: the operations "read" (read()), "pread" (pread() and
// pread64()), "write" (write()) and "pwrite" (pwrite() and pwrite64())
// match by any part of the path of the file behind the descriptor, looked
// up at each call, or by its end for a pattern that ends in "$" (so that
// "/R.003$" is not "/R.003.tmp-x1Y2z3"). Their pattern may end in @OFFSET,
// a byte of the file (a number, or one with K, M or G for KiB, MiB, GiB):
//
//   PELLAM_FAULTS="read:/R.bin@5M=EIO;pwrite:R.vol1+1.par2.tmp@300K#2=ENOSPC"
//
// Then the calls on a descriptor of that file go through until they come
// to the byte at OFFSET: one that would read or write it and bytes before
// it is cut short there (a short read or write), and every call from that
// byte on fails with the errno (for "kill", "stop" and "slow", only the
// first one is hit, and "stop" and "slow" then go on as usual). A read
// comes to OFFSET only where the file holds bytes there. Such a rule counts
// descriptors, not calls: with #N only the N-th descriptor that comes to
// OFFSET is hit (a file read twice, opened twice: #2 fails the second pass
// only), else every one. Without @OFFSET, "read" and the others fail as the
// rules above do: every matching call, or with #N the N-th.

// Both pread() and pread64() (pwrite(), pwrite64()) are defined here, each
// under its own name: the names must not be redirected to the 64-bit ones.
#undef _FILE_OFFSET_BITS
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

struct Rule
{
    std::string operation;
    std::string pattern;
    int nth = 0; // 0: every match
    int seen = 0;
    int error = 0; // 0: kill or stop
    bool stop = false;
    bool slow = false;
};

std::vector<Rule>& rules()
{
    static std::vector<Rule> parsed = [] {
        std::vector<Rule> result;
        const char* given = std::getenv("PELLAM_FAULTS");
        std::string text = given ? given : "";
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(';', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string item = text.substr(start, end - start);
            start = end + 1;
            const size_t colon = item.find(':');
            const size_t equals = item.rfind('=');
            if (colon == std::string::npos || equals == std::string::npos || equals < colon)
                continue;
            Rule rule;
            rule.operation = item.substr(0, colon);
            rule.pattern = item.substr(colon + 1, equals - colon - 1);
            const size_t hash = rule.pattern.rfind('#');
            if (hash != std::string::npos) {
                rule.nth = std::atoi(rule.pattern.c_str() + hash + 1);
                rule.pattern.erase(hash);
            }
            const std::string action = item.substr(equals + 1);
            rule.error = action == "EIO"      ? EIO
                         : action == "ENOSPC" ? ENOSPC
                         : action == "EACCES" ? EACCES
                         : action == "ENOLCK" ? ENOLCK
                                              : 0;
            rule.stop = action == "stop";
            rule.slow = action == "slow";
            result.push_back(rule);
        }
        return result;
    }();
    return parsed;
}

// The errno to fail with (-1: go on as usual); kills the process for "kill".
int hit(const char* operation, const std::string& path, bool isFolder)
{
    for (Rule& rule : rules()) {
        if (rule.operation != operation)
            continue;
        const bool matches = rule.pattern == "@dir" ? isFolder
                             : std::strcmp(operation, "rename") == 0
                                 ? path.size() >= rule.pattern.size() &&
                                       path.compare(path.size() - rule.pattern.size(),
                                                    std::string::npos, rule.pattern) == 0
                                 : path.find(rule.pattern) != std::string::npos;
        if (!matches)
            continue;
        ++rule.seen;
        if (rule.nth != 0 && rule.seen != rule.nth)
            continue;
        if (rule.stop) {
            ::kill(::getpid(), SIGSTOP);
            return -1;
        }
        if (rule.slow) {
            ::sleep(3);
            return -1;
        }
        if (rule.error == 0)
            ::kill(::getpid(), SIGKILL);
        return rule.error;
    }
    return -1;
}

std::string pathOfHandle(int fd, bool* isFolder)
{
    struct stat st;
    *isFolder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

template <typename F> F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int syncHit(const char* operation, int fd)
{
    bool isFolder = false;
    const std::string path = pathOfHandle(fd, &isFolder);
    return hit(operation, path, isFolder);
}

} // namespace

// Rules for reads and writes (see the header): kept apart from the others,
// with what each knows of the descriptors that came to its byte.
namespace {

enum DataOperation { Read, Pread, Write, Pwrite, kDataOperations };

const char* const kDataOperationNames[kDataOperations] = {"read", "pread", "write", "pwrite"};

// A descriptor that came to a rule's byte.
struct Descriptor
{
    dev_t device = 0;
    ino_t inode = 0;
    bool hit = false;   // the rule acts on it
    bool acted = false; // "kill", "stop" or "slow" done
};

struct DataRule
{
    DataOperation operation = Read;
    Rule rule;             // pattern (without @OFFSET and "$"), #N and action
    bool atEnd = false;    // the pattern ended in "$"
    long long offset = -1; // -1: no @OFFSET, calls are counted
    int passes = 0;        // descriptors that came to `offset`
    std::unordered_map<int, Descriptor> descriptors; // by number, until closed
};

// "5M" and the like: the bytes, or -1 when it is no such number.
long long parseOffset(const std::string& text)
{
    if (text.empty())
        return -1;
    long long value = 0;
    size_t k = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        value = value * 10 + (text[k] - '0');
    if (k == 0)
        return -1;
    const std::string unit = text.substr(k);
    const int shift = unit.empty()  ? 0
                      : unit == "K" ? 10
                      : unit == "M" ? 20
                      : unit == "G" ? 30
                                    : -1;
    return shift < 0 ? -1 : value << shift;
}

struct DataRules
{
    std::vector<DataRule> rules;
    bool any[kDataOperations] = {};
    bool offsets = false; // a rule that keeps descriptors
    std::mutex mutex;
};

// Made once and never destroyed: reads, writes and closes go on while the
// process ends.
DataRules& dataRules()
{
    static DataRules* const parsed = [] {
        auto* result = new DataRules;
        for (const Rule& rule : rules()) {
            for (int op = 0; op < kDataOperations; ++op) {
                if (rule.operation != kDataOperationNames[op])
                    continue;
                DataRule data;
                data.operation = DataOperation(op);
                data.rule = rule;
                const size_t at = rule.pattern.rfind('@');
                if (at != std::string::npos) {
                    data.offset = parseOffset(rule.pattern.substr(at + 1));
                    if (data.offset >= 0)
                        data.rule.pattern.erase(at);
                }
                std::string& pattern = data.rule.pattern;
                data.atEnd = pattern.size() > 1 && pattern.back() == '$';
                if (data.atEnd)
                    pattern.pop_back();
                result->any[op] = true;
                result->offsets = result->offsets || data.offset >= 0;
                result->rules.push_back(std::move(data));
            }
        }
        return result;
    }();
    return *parsed;
}

// The rules are read as the library is loaded, before any thread or signal
// handler of the program can make the first call.
__attribute__((constructor)) void loadDataRules()
{
    dataRules();
}

// Whether the rule names the file at `path` (`length` bytes).
bool names(const DataRule& data, const char* path, size_t length)
{
    const std::string& pattern = data.rule.pattern;
    if (data.atEnd)
        return length >= pattern.size() &&
               std::memcmp(path + length - pattern.size(), pattern.data(), pattern.size()) == 0;
    return std::strstr(path, pattern.c_str()) != nullptr;
}

// What a read or write may do: go on with `count` bytes (perhaps fewer than
// asked for), or fail with `error`.
struct Allowed
{
    size_t count = 0;
    int error = 0;
};

void actOnce(const Rule& rule)
{
    if (rule.stop)
        ::kill(::getpid(), SIGSTOP);
    else if (rule.slow)
        ::sleep(3);
    else if (rule.error == 0)
        ::kill(::getpid(), SIGKILL);
}

// A call of `count` bytes on `fd` at `position` (-1: the descriptor's own).
// Calls on files that no rule names go on untouched, with no lock taken and
// nothing allocated.
Allowed allowed(DataOperation operation, int fd, long long position, size_t count)
{
    DataRules& all = dataRules();
    if (!all.any[operation] || count == 0)
        return {count, 0};
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return {count, 0};
    path[length] = '\0';
    bool named = false;
    for (const DataRule& data : all.rules)
        named = named || (data.operation == operation && names(data, path, size_t(length)));
    if (!named)
        return {count, 0};

    const std::lock_guard<std::mutex> lock(all.mutex);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {count, 0};
    if (position < 0)
        position = ::lseek(fd, 0, SEEK_CUR);
    const bool reading = operation == Read || operation == Pread;
    // The end of what the call would move; a read ends where the file does.
    long long end = position + (long long)count;
    if (reading && end > (long long)st.st_size)
        end = st.st_size;
    Allowed result{count, 0};
    for (DataRule& data : all.rules) {
        if (data.operation != operation || !names(data, path, size_t(length)))
            continue;
        Rule& rule = data.rule;
        if (data.offset < 0) {
            ++rule.seen;
            if (rule.nth != 0 && rule.seen != rule.nth)
                continue;
            if (rule.error != 0)
                return {0, rule.error};
            actOnce(rule);
            continue;
        }
        if (position < 0)
            continue; // no place in a file: a pipe or the like
        auto known = data.descriptors.find(fd);
        if (known != data.descriptors.end() &&
            (known->second.device != st.st_dev || known->second.inode != st.st_ino)) {
            data.descriptors.erase(known); // the number went to another file
            known = data.descriptors.end();
        }
        if (known == data.descriptors.end()) {
            if (end <= data.offset)
                continue;
            ++data.passes;
            Descriptor descriptor;
            descriptor.device = st.st_dev;
            descriptor.inode = st.st_ino;
            descriptor.hit = rule.nth == 0 || data.passes == rule.nth;
            known = data.descriptors.emplace(fd, descriptor).first;
        }
        Descriptor& descriptor = known->second;
        if (!descriptor.hit || end <= data.offset)
            continue;
        if (position < data.offset) {
            result.count = std::min(result.count, size_t(data.offset - position));
            continue;
        }
        if (rule.error != 0)
            return {0, rule.error};
        if (!descriptor.acted) {
            descriptor.acted = true;
            actOnce(rule);
        }
    }
    return result;
}

// A closed descriptor's number may come back for another file.
void forget(int fd)
{
    DataRules& all = dataRules();
    if (!all.offsets)
        return;
    const std::lock_guard<std::mutex> lock(all.mutex);
    for (DataRule& data : all.rules)
        data.descriptors.erase(fd);
}

} // namespace

extern "C" {

ssize_t read(int fd, void* data, size_t count)
{
    const Allowed go = allowed(Read, fd, -1, count);
    if (go.error != 0) {
        errno = go.error;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    return real(fd, data, go.count);
}

ssize_t pread(int fd, void* data, size_t count, off_t offset)
{
    const Allowed go = allowed(Pread, fd, offset, count);
    if (go.error != 0) {
        errno = go.error;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return real(fd, data, go.count, offset);
}

ssize_t pread64(int fd, void* data, size_t count, off64_t offset)
{
    const Allowed go = allowed(Pread, fd, offset, count);
    if (go.error != 0) {
        errno = go.error;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    return real(fd, data, go.count, offset);
}

ssize_t write(int fd, const void* data, size_t count)
{
    const Allowed go = allowed(Write, fd, -1, count);
    if (go.error != 0) {
        errno = go.error;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, data, go.count);
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset)
{
    const Allowed go = allowed(Pwrite, fd, offset, count);
    if (go.error != 0) {
        errno = go.error;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return real(fd, data, go.count, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t count, off64_t offset)
{
    const Allowed go = allowed(Pwrite, fd, offset, count);
    if (go.error != 0) {
        errno = go.error;
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return real(fd, data, go.count, offset);
}

int close(int fd)
{
    forget(fd);
    static const auto real = next<int (*)(int)>("close");
    return real(fd);
}

} // extern "C"

extern "C" {

int rename(const char* from, const char* to)
{
    const int error = hit("rename", to ? to : "", false);
    if (error > 0) {
        errno = error;
        return -1;
    }
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int fsync(int fd)
{
    const int error = syncHit("fsync", fd);
    if (error > 0) {
        errno = error;
        return -1;
    }
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd)
{
    const int error = syncHit("fsync", fd);
    if (error > 0) {
        errno = error;
        return -1;
    }
    static const auto real = next<int (*)(int)>("fdatasync");
    return real(fd);
}

int flock(int fd, int operation)
{
    const int error = syncHit("flock", fd);
    if (error > 0) {
        errno = error;
        return -1;
    }
    static const auto real = next<int (*)(int, int)>("flock");
    return real(fd, operation);
}

int unlink(const char* path)
{
    const int error = hit("unlink", path, false);
    if (error > 0) {
        errno = error;
        return -1;
    }
    static const auto real = next<int (*)(const char*)>("unlink");
    return real(path);
}

} // extern "C"
