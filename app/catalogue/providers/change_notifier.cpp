#include "catalogue/providers/change_notifier.h"

#include <algorithm>

namespace telvora {

ChangeNotifier::ChangeNotifier(QObject *parent) : QObject(parent) {}

ChangeNotifier::ListenerId ChangeNotifier::addListener(Listener listener)
{
    Q_ASSERT(!m_disposed);
    const ListenerId id = m_nextId++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void ChangeNotifier::removeListener(ListenerId id)
{
    std::erase_if(m_listeners, [id](const Entry &e) { return e.id == id; });
}

void ChangeNotifier::dispose()
{
    m_listeners.clear();
    m_disposed = true;
}

void ChangeNotifier::notifyListeners()
{
    if (m_disposed)
        return;
    // A listener may remove itself or others while we call: walk a snapshot of ids.
    std::vector<ListenerId> ids;
    ids.reserve(m_listeners.size());
    for (const Entry &e : m_listeners)
        ids.push_back(e.id);
    for (ListenerId id : ids) {
        auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                               [id](const Entry &e) { return e.id == id; });
        if (it != m_listeners.end()) {
            Listener listener = it->listener;
            listener();
        }
    }
    emit changed();
}

} // namespace telvora

// Compiled here rather than in one shared unit, so that a program linking only
// part of the catalogue (the parser, say) does not pull in the rest.
#include "moc_change_notifier.cpp"
