/* The floor for a channel switch: libmpv alone in a running process, in its
 * own 1280x720 window, loading one address after another. Prints the time
 * from each `loadfile` to mpv's "first video frame after restart shown",
 * once per run; the first load, which opens the window and the decoders, is
 * not counted. Runs alternate between the two addresses. Then, as a player
 * page's release does, ends the handle while it plays and prints how long
 * mpv_terminate_destroy took ("terminate").
 *   bare_mpv_loadfile RUNS URL_A URL_B
 * Options as for the mpv command line it stands beside: --vo=gpu
 * --gpu-sw=yes --ao=null --geometry=1280x720 --force-window=yes. */
#include <mpv/client.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/* Loads the address and waits for its first frame on screen; the time taken
 * in milliseconds, or a negative number when mpv gives up or 15 s pass. */
static double load_until_first_frame(mpv_handle *mpv, const char *url)
{
    const char *command[] = {"loadfile", url, "replace", NULL};
    const double start = now_ms();
    if (mpv_command(mpv, command) < 0)
        return -1;
    while (now_ms() - start < 15000) {
        mpv_event *event = mpv_wait_event(mpv, 1.0);
        if (event->event_id == MPV_EVENT_LOG_MESSAGE) {
            const mpv_event_log_message *message = event->data;
            if (strcmp(message->prefix, "cplayer") == 0
                && strstr(message->text, "first video frame after restart shown"))
                return now_ms() - start;
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            const mpv_event_end_file *end = event->data;
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                return -1;
        } else if (event->event_id == MPV_EVENT_SHUTDOWN) {
            return -1;
        }
    }
    return -1;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: bare_mpv_loadfile RUNS URL_A URL_B\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return 1;
    const char *options[][2] = {{"vo", "gpu"}, {"gpu-sw", "yes"}, {"ao", "null"}, {"geometry", "1280x720"},
                                {"force-window", "yes"}, {"idle", "yes"}, {"terminal", "no"}};
    for (size_t i = 0; i < sizeof options / sizeof options[0]; ++i)
        mpv_set_option_string(mpv, options[i][0], options[i][1]);
    if (mpv_initialize(mpv) < 0 || mpv_request_log_messages(mpv, "v") < 0)
        return 1;
    for (int run = -1; run < runs; ++run) {
        const double ms = load_until_first_frame(mpv, argv[2 + (run + 1) % 2]);
        if (ms < 0) {
            fprintf(stderr, "no frame\n");
            mpv_terminate_destroy(mpv);
            return 1;
        }
        if (run >= 0)
            printf("loadfile %.1f\n", ms);
        fflush(stdout);
        /* The address plays a while before the next, as a viewer's channel does. */
        const struct timespec playing = {0, 300 * 1000 * 1000};
        nanosleep(&playing, NULL);
    }
    const double start = now_ms();
    mpv_terminate_destroy(mpv);
    printf("terminate %.1f\n", now_ms() - start);
    return 0;
}
