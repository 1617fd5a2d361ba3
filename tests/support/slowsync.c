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
 *   NUMBRAVA_HOLD_SYNC_MARK=PATH  a sync about to wait for
 *                                 NUMBRAVA_HOLD_SYNC_FILE first makes PATH
 *                                 (empty), so a test can tell that a sync
 *                                 waits.
 *   NUMBRAVA_HOLD_FOLDER_SYNC_FILE=PATH
 *                                 the same for the syncs of folders alone.
 *   NUMBRAVA_SYNC_LOG=PATH        every sync of a file appends
 *                                 "--- sync <bytes>\n", the file's whole
 *                                 content and "\n" to PATH, at the moment the
 *                                 real sync starts.
 *   NUMBRAVA_SYNC_ORDER_LOG=PATH  every rename and link that puts a name in
 *                                 place, and every sync, appends a line to
 *                                 PATH once it has succeeded: "rename NEW",
 *                                 "link NEW", "sync FILE" or
 *                                 "sync-folder FOLDER" (the paths as the
 *                                 kernel names the synced descriptor).
 *   NUMBRAVA_REFUSE_THREADS_FILE=PATH
 *                                 while PATH exists, every thread the C++
 *                                 library would start (std::thread,
 *                                 std::async) is refused with EAGAIN, as
 *                                 when the user's limit of processes is
 *                                 reached; the toolkit's threads are made.
 *                                 Each refusal appends "refuse-thread" to
 *                                 the order log.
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
#include <limits.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

typedef int (*sync_function)(int);
typedef int (*rename_function)(const char *, const char *);
typedef int (*renameat_function)(int, const char *, int, const char *);
typedef int (*renameat2_function)(int, const char *, int, const char *, unsigned int);
typedef int (*link_function)(const char *, const char *);
typedef int (*linkat_function)(int, const char *, int, const char *, int);
typedef void *(*thread_start)(void *);
typedef int (*pthread_create_function)(pthread_t *, const pthread_attr_t *, thread_start, void *);

static pthread_once_t once = PTHREAD_ONCE_INIT;
static sync_function real_fsync;
static sync_function real_fdatasync;
static rename_function real_rename;
static renameat_function real_renameat;
static renameat2_function real_renameat2;
static link_function real_link;
static linkat_function real_linkat;
static pthread_create_function real_pthread_create;
static long delay_ms = -1;
static const char *hold_file;
static const char *hold_mark;
static const char *hold_folder_file;
static const char *log_file;
static const char *order_log_file;
static const char *refuse_threads_file;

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
    real_rename = (rename_function)dlsym(RTLD_NEXT, "rename");
    real_renameat = (renameat_function)dlsym(RTLD_NEXT, "renameat");
    real_renameat2 = (renameat2_function)dlsym(RTLD_NEXT, "renameat2");
    real_link = (link_function)dlsym(RTLD_NEXT, "link");
    real_linkat = (linkat_function)dlsym(RTLD_NEXT, "linkat");
    real_pthread_create = (pthread_create_function)dlsym(RTLD_NEXT, "pthread_create");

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
    hold_mark = non_empty(getenv("NUMBRAVA_HOLD_SYNC_MARK"));
    hold_folder_file = non_empty(getenv("NUMBRAVA_HOLD_FOLDER_SYNC_FILE"));
    log_file = non_empty(getenv("NUMBRAVA_SYNC_LOG"));
    order_log_file = non_empty(getenv("NUMBRAVA_SYNC_ORDER_LOG"));
    refuse_threads_file = non_empty(getenv("NUMBRAVA_REFUSE_THREADS_FILE"));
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

/* One line "WHAT PATH\n" in the order log, in one write, so that lines of
 * two threads cannot interleave. */
static void log_order(const char *what, const char *path)
{
    char line[PATH_MAX + 32];
    size_t what_length = strlen(what);
    size_t path_length = strnlen(path, PATH_MAX);
    memcpy(line, what, what_length);
    line[what_length] = ' ';
    memcpy(line + what_length + 1, path, path_length);
    line[what_length + 1 + path_length] = '\n';
    int out = open(order_log_file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out != -1) {
        write_all(out, line, what_length + path_length + 2);
        close(out);
    }
}

/* The path the kernel knows a descriptor by. */
static void fd_path(int fd, char *out, size_t size)
{
    static const char proc[] = "/proc/self/fd/";
    char link[sizeof proc + 24];
    memcpy(link, proc, sizeof proc - 1);
    link[sizeof proc - 1 + format_size(link + sizeof proc - 1, (size_t)fd)] = '\0';
    ssize_t length = readlink(link, out, size - 1);
    out[length > 0 ? (size_t)length : 0] = '\0';
}

static void log_content(int fd, const struct stat *st)
{
    size_t size = st->st_size > 0 ? (size_t)st->st_size : 0;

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

static void hold_while(const char *file)
{
    if (file) {
        while (access(file, F_OK) == 0)
            sleep_ms(5);
    }
}

static int slow_sync(sync_function real, int fd)
{
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    /* The caller sees errno as the real call leaves it, not as ours did. */
    int saved = errno;
    struct stat st;
    int known = fstat(fd, &st) == 0;
    int folder = known && S_ISDIR(st.st_mode);
    if (delay_ms > 0)
        sleep_ms(delay_ms);
    if (hold_mark && hold_file && access(hold_file, F_OK) == 0) {
        int mark = open(hold_mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (mark != -1)
            close(mark);
    }
    hold_while(hold_file);
    if (folder)
        hold_while(hold_folder_file);
    if (log_file && known && S_ISREG(st.st_mode))
        log_content(fd, &st);
    errno = saved;
    int result = real(fd);
    if (result == 0 && order_log_file) {
        char path[PATH_MAX];
        fd_path(fd, path, sizeof path);
        log_order(folder ? "sync-folder" : "sync", path);
        errno = saved;
    }
    return result;
}

/* Logs a name put in place once the call that put it there succeeded. */
static int logged(int result, const char *what, const char *path)
{
    if (result == 0 && order_log_file) {
        int saved = errno;
        log_order(what, path);
        errno = saved;
    }
    return result;
}

static int missing(void)
{
    errno = ENOSYS;
    return -1;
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

EXPORT int rename(const char *old_path, const char *new_path)
{
    pthread_once(&once, set_up);
    return real_rename ? logged(real_rename(old_path, new_path), "rename", new_path) : missing();
}

EXPORT int renameat(int old_dir, const char *old_path, int new_dir, const char *new_path)
{
    pthread_once(&once, set_up);
    return real_renameat
        ? logged(real_renameat(old_dir, old_path, new_dir, new_path), "rename", new_path)
        : missing();
}

EXPORT int renameat2(int old_dir, const char *old_path, int new_dir, const char *new_path,
                     unsigned int flags)
{
    pthread_once(&once, set_up);
    return real_renameat2
        ? logged(real_renameat2(old_dir, old_path, new_dir, new_path, flags), "rename", new_path)
        : missing();
}

EXPORT int link(const char *old_path, const char *new_path)
{
    pthread_once(&once, set_up);
    return real_link ? logged(real_link(old_path, new_path), "link", new_path) : missing();
}

EXPORT int linkat(int old_dir, const char *old_path, int new_dir, const char *new_path, int flags)
{
    pthread_once(&once, set_up);
    return real_linkat
        ? logged(real_linkat(old_dir, old_path, new_dir, new_path, flags), "link", new_path)
        : missing();
}

/* A thread of the C++ library starts in that library's own routine. */
static int started_by_cxx_library(thread_start start)
{
    Dl_info info;
    if (!dladdr((void *)start, &info) || !info.dli_fname)
        return 0;
    return strstr(info.dli_fname, "libstdc++") != NULL || strstr(info.dli_fname, "libc++") != NULL;
}

EXPORT int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, thread_start start,
                          void *argument)
{
    pthread_once(&once, set_up);
    if (!real_pthread_create)
        return ENOSYS;
    int saved = errno;
    int refused = refuse_threads_file && access(refuse_threads_file, F_OK) == 0 &&
        started_by_cxx_library(start);
    if (refused && order_log_file)
        log_order("refuse-thread", "std");
    errno = saved;
    return refused ? EAGAIN : real_pthread_create(thread, attributes, start, argument);
}
