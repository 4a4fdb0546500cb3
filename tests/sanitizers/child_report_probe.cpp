// A program whose child commits one sanitizer fault while the parent looks away: the parent
// starts itself again with the fault's name, sends the child's output to /dev/null (like a pipe
// a test never reads), ignores how it ended and exits 0. Only run_checked.sh can see the fault.
//
//   child_report_probe FAULT           the parent
//   child_report_probe --child FAULT   the child; FAULT is none, leak, overflow or ub

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Kept in a global so the compiler cannot drop the allocation; cleared so nothing reaches it.
void* volatile g_lost = nullptr;

int commit(const char* fault) {
    if (std::strcmp(fault, "none") == 0) return 0;
    if (std::strcmp(fault, "leak") == 0) {
        g_lost = std::malloc(64);
        g_lost = nullptr;
        return 0;
    }
    if (std::strcmp(fault, "overflow") == 0) {
        // Through memset, which ASan checks, so that UBSan's own bounds check does not come first.
        char* bytes = static_cast<char*>(std::malloc(8));
        const volatile std::size_t size = 9;
        std::memset(bytes, 0, size);
        const int first = bytes[0];
        std::free(bytes);
        return first;
    }
    if (std::strcmp(fault, "ub") == 0) {
        volatile int big = INT_MAX;
        volatile int one = 1;
        return big + one == 0 ? 3 : 0;
    }
    std::fprintf(stderr, "unknown fault: %s\n", fault);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return commit(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s none|leak|overflow|ub\n", argv[0]);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execl("/proc/self/exe", argv[0], "--child", argv[1], static_cast<char*>(nullptr));
        _exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return 0;
}
