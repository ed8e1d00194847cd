/* Preloaded into a program under measurement: at its first buffer swap, writes
 * "first-frame <CLOCK_MONOTONIC nanoseconds>" to the file named by the
 * environment variable FIRST_FRAME_PROBE_OUT (a benchmark-only variable, read
 * by this probe, never by Telvora). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int reported = 0;

static void report(void)
{
    if (reported)
        return;
    reported = 1;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char *path = getenv("FIRST_FRAME_PROBE_OUT");
    FILE *out = path ? fopen(path, "w") : stderr;
    if (!out)
        return;
    fprintf(out, "first-frame %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    if (out != stderr)
        fclose(out);
}

void glXSwapBuffers(void *display, unsigned long drawable)
{
    static void (*next)(void *, unsigned long) = NULL;
    if (!next)
        next = (void (*)(void *, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
    next(display, drawable);
    report();
}

unsigned int eglSwapBuffers(void *display, void *surface)
{
    static unsigned int (*next)(void *, void *) = NULL;
    if (!next)
        next = (unsigned int (*)(void *, void *))dlsym(RTLD_NEXT, "eglSwapBuffers");
    unsigned int result = next(display, surface);
    report();
    return result;
}
__attribute__((constructor)) static void loaded(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (getenv("FIRST_FRAME_PROBE_TRACE"))
        fprintf(stderr, "probe-loaded %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
}
