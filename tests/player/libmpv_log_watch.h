#pragma once
// A second libmpv client on a player's core that keeps the core's log lines
// of one level, read on its own thread, until the core shuts down. What
// libmpv says about itself (its video output waiting for a frame, say) is
// nowhere else to be seen from outside.

#include "engine/libmpv.h"

#include <QStringList>
#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <thread>

class LibmpvLogWatch {
public:
    // The engine opens libmpv by name; the client functions it does not use
    // are looked up in that same library.
    LibmpvLogWatch(mpv_handle *core, const char *level)
    {
        void *library = nullptr;
        for (const QString &name : telvora::mpv::defaultLibraryNames())
            if ((library = dlopen(name.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD)))
                break;
        if (!library)
            return;
        createClient = reinterpret_cast<decltype(createClient)>(dlsym(library, "mpv_create_client"));
        destroyClient = reinterpret_cast<decltype(destroyClient)>(dlsym(library, "mpv_destroy"));
        wakeUp = reinterpret_cast<decltype(wakeUp)>(dlsym(library, "mpv_wakeup"));
        dlclose(library); // the engine keeps it loaded
        if (!createClient || !destroyClient || !wakeUp || !(client = createClient(core, "log-watch")))
            return;
        const auto &api = telvora::mpv::api();
        api.request_log_messages(client, level);
        reader = std::thread([this, &api] {
            for (;;) {
                const mpv_event *event = api.wait_event(client, -1);
                if (event->event_id == MPV_EVENT_SHUTDOWN || stopping)
                    break;
                if (event->event_id == MPV_EVENT_LOG_MESSAGE) {
                    const auto *message = static_cast<const mpv_event_log_message *>(event->data);
                    std::lock_guard lock(mutex);
                    lines << QStringLiteral("[%1] %2").arg(QString::fromUtf8(message->prefix),
                                                           QString::fromUtf8(message->text).trimmed());
                }
            }
            // The core's end waits for every client to go.
            std::lock_guard lock(mutex);
            ended = true;
            destroyClient(client);
        });
    }

    ~LibmpvLogWatch()
    {
        if (!reader.joinable())
            return;
        stopping = true;
        {
            std::lock_guard lock(mutex);
            if (!ended)
                wakeUp(client);
        }
        reader.join();
    }

    LibmpvLogWatch(const LibmpvLogWatch &) = delete;
    LibmpvLogWatch &operator=(const LibmpvLogWatch &) = delete;

    bool isWatching() const { return reader.joinable(); }

    QStringList linesContaining(const QString &text) const
    {
        std::lock_guard lock(mutex);
        return lines.filter(text);
    }

private:
    mpv_handle *(*createClient)(mpv_handle *, const char *) = nullptr;
    void (*destroyClient)(mpv_handle *) = nullptr;
    void (*wakeUp)(mpv_handle *) = nullptr;
    mpv_handle *client = nullptr;
    std::thread reader;
    std::atomic<bool> stopping{false};
    bool ended = false; // under the mutex, with the client's end
    mutable std::mutex mutex;
    QStringList lines;
};
