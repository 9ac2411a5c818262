// The listeners a host keeps for one kind of call (the control's events, its setting notices):
// called synchronously in the order added, each by an id for its removal. And the hooks a
// program adds to every host of a kind.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "host/guard.h"
#include "host/lifetime.h"

namespace bv {

template <class... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    int add(Listener listener)
    {
        const int id = m_nextId++;
        m_listeners.emplace_back(id, std::move(listener));
        return id;
    }
    void remove(int id)
    {
        std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
    }
    void clear() { m_listeners.clear(); }

    // A copy is called, so a listener may add or remove listeners; what a listener throws is its own.
    // A listener may also destroy the list's owner (close the control): the rest then hear nothing.
    void call(Args... args) const
    {
        const auto listeners = m_listeners;
        const Lifetime::Tracker alive = m_lifetime.Track();
        for (const auto& entry : listeners) {
            IgnoringAnyError([&] { entry.second(args...); });
            if (!alive) return;
        }
    }

private:
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextId{1};
    Lifetime m_lifetime;
};

// Functions a program adds for the whole process, each once however often it is added, called
// in the order added; a hook may add another, which runs from the next call on.
template <class... Args>
class HookList {
public:
    using Hook = void (*)(Args...);

    void add(Hook hook)
    {
        if (hook && std::find(m_hooks.begin(), m_hooks.end(), hook) == m_hooks.end()) m_hooks.push_back(hook);
    }
    void call(Args... args) const
    {
        const auto hooks = m_hooks;
        for (const Hook hook : hooks) hook(args...);
    }

private:
    std::vector<Hook> m_hooks;
};

}  // namespace bv
