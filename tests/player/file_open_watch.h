#pragma once

#include <QFile>
#include <QString>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

// Watches one file for being opened or read (inotify IN_OPEN, IN_ACCESS), by
// this process or any other, from the moment it is made.
class FileOpenWatch {
public:
    explicit FileOpenWatch(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FileOpenWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileOpenWatch(const FileOpenWatch &) = delete;
    FileOpenWatch &operator=(const FileOpenWatch &) = delete;

    bool isWatching() const { return m_fd >= 0 && m_watch >= 0; }

    // True once anything has opened or read the file since the watch began.
    bool wasOpened() const
    {
        alignas(inotify_event) char buffer[4096];
        const ssize_t read = ::read(m_fd, buffer, sizeof buffer);
        return read > 0 || (read < 0 && errno != EAGAIN);
    }

private:
    int m_fd = -1;
    int m_watch = -1;
};
