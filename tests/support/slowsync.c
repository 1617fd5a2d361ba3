/*
 * A preloaded library that makes fsync and fdatasync slow, held or observable,
 * so tests and measurements can see what the game does while its settings
 * file is being written to a slow disk:
 *
 *     LD_PRELOAD=libnumbrava_slowsync.so numbrava
 *
 *   NUMBRAVA_SLOW_SYNC_MS=N       every sync first sleeps N milliseconds.
 *   NUMBRAVA_HOLD_SYNC_FILE=PATH  every sync waits while PATH exists; delete
 *                                 the file to let the held syncs through.
 *   NUMBRAVA_SYNC_LOG=PATH        every sync appends "--- sync <bytes>\n",
 *                                 the file's whole content and "\n" to PATH,
 *                                 at the moment the real sync starts.
 *
 * The variables are read once, when the library is loaded. With none of them
 * set the calls go straight to the C library's. The program syncs from more
 * than one thread, so nothing changes after loading; and since fsync may be
 * called from a signal handler, the hooks use system calls only (no malloc,
 * no stdio).
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

typedef int (*sync_function)(int);

static pthread_once_t once = PTHREAD_ONCE_INIT;
static sync_function real_fsync;
static sync_function real_fdatasync;
static long delay_ms = -1;
static const char *hold_file;
static const char *log_file;

static void write_all(int fd, const char *data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= (size_t)n;
    }
}

static void say(const char *text)
{
    write_all(STDERR_FILENO, text, strlen(text));
}

static const char *non_empty(const char *value)
{
    return value && *value ? value : NULL;
}

static void set_up(void)
{
    real_fsync = (sync_function)dlsym(RTLD_NEXT, "fsync");
    real_fdatasync = (sync_function)dlsym(RTLD_NEXT, "fdatasync");

    const char *delay = non_empty(getenv("NUMBRAVA_SLOW_SYNC_MS"));
    if (delay) {
        char *end;
        errno = 0;
        long value = strtol(delay, &end, 10);
        if (errno || *end || value < 0) {
            say("slowsync: ignoring NUMBRAVA_SLOW_SYNC_MS=");
            say(delay);
            say(": not a number of milliseconds\n");
        } else {
            delay_ms = value;
        }
    }
    hold_file = non_empty(getenv("NUMBRAVA_HOLD_SYNC_FILE"));
    log_file = non_empty(getenv("NUMBRAVA_SYNC_LOG"));
}

/* Before main, so the first sync does not have to. */
__attribute__((constructor)) static void load(void)
{
    pthread_once(&once, set_up);
}

static void sleep_ms(long ms)
{
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {}
}

static size_t format_size(char *out, size_t value)
{
    char digits[24];
    size_t n = 0;
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    for (size_t i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

static size_t read_at_most(int fd, char *out, size_t size)
{
    size_t got = 0;
    while (got < size) {
        ssize_t n = pread(fd, out + got, size - got, (off_t)got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += (size_t)n;
    }
    return got;
}

/* A file opened write-only is read again through /proc. */
static size_t read_from_start(int fd, char *out, size_t size)
{
    errno = 0;
    size_t got = read_at_most(fd, out, size);
    if (got > 0 || size == 0 || errno != EBADF)
        return got;
    static const char proc[] = "/proc/self/fd/";
    char path[sizeof proc + 24];
    memcpy(path, proc, sizeof proc - 1);
    path[sizeof proc - 1 + format_size(path + sizeof proc - 1, (size_t)fd)] = '\0';
    int again = open(path, O_RDONLY | O_CLOEXEC);
    if (again == -1)
        return 0;
    got = read_at_most(again, out, size);
    close(again);
    return got;
}

static void log_content(int fd)
{
    struct stat st;
    if (fstat(fd, &st) == -1)
        return;
    size_t size = S_ISREG(st.st_mode) && st.st_size > 0 ? (size_t)st.st_size : 0;

    /* Room in front of the content for the header, so one write carries the
     * whole record and records from two threads cannot interleave. */
    enum { header_room = 40 };
    size_t capacity = header_room + size + 1;
    char *buffer = mmap(NULL, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED)
        return;
    char *content = buffer + header_room;
    size_t got = read_from_start(fd, content, size);
    content[got] = '\n';

    char header[header_room];
    static const char start[] = "--- sync ";
    size_t length = sizeof start - 1;
    memcpy(header, start, length);
    length += format_size(header + length, got);
    header[length++] = '\n';
    char *record = content - length;
    memcpy(record, header, length);

    int out = open(log_file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out != -1) {
        write_all(out, record, length + got + 1);
        close(out);
    }
    munmap(buffer, capacity);
}

static int slow_sync(sync_function real, int fd)
{
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    /* The caller sees errno as the real call leaves it, not as ours did. */
    int saved = errno;
    if (delay_ms > 0)
        sleep_ms(delay_ms);
    if (hold_file) {
        while (access(hold_file, F_OK) == 0)
            sleep_ms(5);
    }
    if (log_file)
        log_content(fd);
    errno = saved;
    return real(fd);
}

EXPORT int fsync(int fd)
{
    pthread_once(&once, set_up);
    return slow_sync(real_fsync, fd);
}

EXPORT int fdatasync(int fd)
{
    pthread_once(&once, set_up);
    return slow_sync(real_fdatasync, fd);
}
