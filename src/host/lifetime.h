// What code that calls out (to an event handler, say) asks on return: does the object it runs on
// still exist? A handler may destroy the object's owner, and then nothing of the object may be
// touched again: the caller stops where it is.
#pragma once

#include <memory>

namespace bv {

class Lifetime {
public:
    // Reads true while the object whose Lifetime made it lives; cheap to copy and to keep.
    class Tracker {
    public:
        explicit operator bool() const { return *m_isAlive; }

    private:
        friend class Lifetime;
        explicit Tracker(std::shared_ptr<const bool> isAlive) : m_isAlive(std::move(isAlive)) {}
        std::shared_ptr<const bool> m_isAlive;
    };

    Lifetime() = default;
    ~Lifetime() { *m_isAlive = false; }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Tracker Track() const { return Tracker(m_isAlive); }

private:
    std::shared_ptr<bool> m_isAlive = std::make_shared<bool>(true);
};

}  // namespace bv
