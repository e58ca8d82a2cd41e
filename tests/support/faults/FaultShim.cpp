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
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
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
