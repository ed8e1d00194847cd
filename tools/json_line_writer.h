#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

// Writes JSON objects of string values (and of flat objects of string
// values), one a line, to a stream through a
// buffer of its own, so that a long listing costs a few large writes. The text
// is the one nlohmann::json's dump() gives for the same object: UTF-8, no
// spaces, and only " \ and the control characters escaped (\b \f \n \r \t,
// \u00xx for the others).
class JsonLineWriter {
public:
    explicit JsonLineWriter(std::FILE *out);

    void beginObject();
    // key is written as it is: it must need no escaping.
    void field(std::string_view key, QStringView value);
    // A field whose value is an object of the given names and string values.
    void field(std::string_view key, const QList<std::pair<QString, QString>> &members);
    void endObject();

    // Writes what is buffered and flushes the stream; false when any write failed.
    bool finish();

private:
    // Room for at least bytes more, writing out what is buffered if needed.
    char *reserve(size_t bytes);
    void flush();
    void appendKey(std::string_view key);
    void appendString(QStringView text);
    void appendChar(char c);

    static constexpr size_t bufferSize = 64 * 1024;

    std::FILE *m_out;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = bufferSize;
    size_t m_used = 0;
    bool m_firstField = true;
    bool m_failed = false;
};
