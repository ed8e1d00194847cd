#pragma once

#include "engine/player_backend.h"

#include <mpv/client.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <array>

namespace telvora::mpv {

// libmpv's "loadfile ADDRESS replace" with per-file options that make every
// request of that file (an HLS playlist's reloads and its segments included)
// carry the given request headers: User-Agent as "user-agent", Referer as
// "referrer", any other as an item of "http-header-fields". The options are
// a map node, so their values need no quoting; libmpv writes them onto the
// wire as given, so the values must be checked beforehand (no CR or LF).
//
// The options map is the command's third argument up to libmpv 0.37 and its
// fourth from 0.38 on, after an insertion index.
class LoadfileCommand {
public:
    LoadfileCommand(const QString &address, const RequestHeaders &headers, bool optionsAfterIndex);
    LoadfileCommand(const LoadfileCommand &) = delete;
    LoadfileCommand &operator=(const LoadfileCommand &) = delete;

    // The command as libmpv's mpv_command_node takes it; valid while this object lives.
    mpv_node *node() { return &m_command; }

    // Whether the libmpv of this "mpv-version" text ("mpv 0.35.1", "mpv
    // v0.38.0-dirty") takes the options after an index. A text without a
    // version number counts as a current libmpv.
    static bool optionsFollowIndex(QByteArrayView mpvVersion);

    // The value of "http-header-fields" for these "Name: value" items: a
    // comma-separated list in which a comma inside an item is written "\,".
    static QByteArray headerFieldsValue(const QList<QByteArray> &fields);

private:
    static constexpr int maxOptions = 3;

    QByteArray m_address;
    std::array<QByteArray, maxOptions> m_values;
    std::array<char *, maxOptions> m_keys{};
    std::array<mpv_node, maxOptions> m_optionNodes{};
    mpv_node_list m_optionList{};
    std::array<mpv_node, 5> m_arguments{};
    mpv_node_list m_argumentList{};
    mpv_node m_command{};
};

} // namespace telvora::mpv
