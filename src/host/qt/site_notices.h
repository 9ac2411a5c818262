// What a container hears from its control for its own users, kept alike by both containers: the
// events (the date's veto, the clicks), the setting notices and the change notices of bound
// properties. Listeners are called synchronously, in the order added; a listener may write to
// by-reference arguments. Each add returns an id for the removal.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/qt/listener_list.h"
#include "platform/variant.h"
#include "platform/export.h"

namespace bv {

class BV_EXPORT SiteNotices {
public:
    using EventListener = std::function<void(int32_t dispid, std::vector<Variant>& args)>;
    using SettingListener = std::function<void(int32_t setting)>;

    int addEventListener(EventListener listener) { return m_events.add(std::move(listener)); }
    void removeEventListener(int id) { m_events.remove(id); }
    int addSettingListener(SettingListener listener) { return m_settings.add(std::move(listener)); }
    void removeSettingListener(int id) { m_settings.remove(id); }

    // The change notices received since the last call, in order; only the last
    // kKeptChangeNotices of them, so that a host that never asks keeps no growing list.
    static constexpr size_t kKeptChangeNotices = 1000;
    std::vector<std::string> takeChangeNotices()
    {
        std::vector<std::string> notices(m_changeNotices.begin(), m_changeNotices.end());
        m_changeNotices.clear();
        return notices;
    }

protected:
    void raiseToListeners(int32_t dispid, std::vector<Variant>& args) const { m_events.call(dispid, args); }
    void settingToListeners(int32_t setting) const { m_settings.call(setting); }
    void keepChangeNotice(const std::string& property)
    {
        m_changeNotices.push_back(property);
        if (m_changeNotices.size() > kKeptChangeNotices) m_changeNotices.pop_front();
    }
    // No listener runs once the control that raises them has gone.
    void dropListeners()
    {
        m_events.clear();
        m_settings.clear();
    }

private:
    ListenerList<int32_t, std::vector<Variant>&> m_events;
    ListenerList<int32_t> m_settings;
    std::deque<std::string> m_changeNotices;
};

}  // namespace bv
