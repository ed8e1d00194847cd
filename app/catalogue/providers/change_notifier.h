#pragma once

#include <QObject>
#include <functional>
#include <vector>

namespace telvora {

// Base of the state objects that screens listen to. Listeners are called
// synchronously, in the order they were added; the changed() signal follows so
// that QML bindings re-evaluate as well.
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<void()>;
    using ListenerId = quint64;

    explicit ChangeNotifier(QObject *parent = nullptr);

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);
    void dispose();
    bool isDisposed() const { return m_disposed; }

signals:
    void changed();

protected:
    void notifyListeners();

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> m_listeners;
    ListenerId m_nextId = 1;
    bool m_disposed = false;
};

} // namespace telvora
