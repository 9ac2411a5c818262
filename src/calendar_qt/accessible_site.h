// What the accessible tree of a sited Calendar asks of the container it is sited in, so that both
// containers (widgets and Qt Quick) give screen readers the same tree from the same code.
//
// An interface of the tree (the control's window, the day grid) is a FacedAccessible: the toolkit
// gives the object-level part (object, window, parent, states, actions) as a "face", Qt's
// QAccessibleWidget for a widget or the Qt Quick container's own for an item, and the tree adds
// what the Calendar is: its names, children, rectangles and table.
#pragma once

#include <QAccessibleInterface>
#include <QPoint>
#include <QRect>

#include <memory>
#include <utility>

#include "platform/export.h"

namespace bv {

class Calendar;
class DateServices;
class Widget;

class BV_EXPORT CalendarAccessSite {
public:
    virtual ~CalendarAccessSite() = default;
    // The same site for another interface of the tree (each owns its own).
    virtual std::unique_ptr<CalendarAccessSite> clone() const = 0;
    // The Calendar sited, or nullptr once it has gone (or when the control is no Calendar).
    virtual const Calendar* calendar() const = 0;
    virtual const DateServices& dates() const = 0;
    // A point of the control's client area on the screen, and back.
    virtual QPoint toGlobal(QPoint client) const = 0;
    virtual QPoint fromGlobal(QPoint global) const = 0;
    // The toolkit's object of a child widget (a QWidget, a QQuickItem), nullptr for none.
    virtual QObject* objectOf(const Widget* widget) const = 0;
    // Where a child widget stands on the screen.
    virtual QRect globalRectOf(const Widget* widget) const = 0;
    // A left click at a point of the client area, as the mouse gives one: MouseDown, then Click.
    virtual void clickAt(float x, float y) = 0;
};

// The toolkit's interface made to be a face, owned by the one interface it is the face of. Qt's
// interfaces are deleted only by Qt's cache; a face is no part of the cache, so it is made as a
// kind of its own that may be deleted.
class BV_EXPORT AccessibleFace {
public:
    template <class Face, class... Args>
    static AccessibleFace make(Args&&... args)
    {
        struct Owned final : Face {
            using Face::Face;
            ~Owned() override = default;
        };
        return AccessibleFace(new Owned(std::forward<Args>(args)...),
                              [](QAccessibleInterface* face) { delete static_cast<Owned*>(face); });
    }
    AccessibleFace(AccessibleFace&& other) noexcept
        : m_face(std::exchange(other.m_face, nullptr)), m_delete(other.m_delete)
    {
    }
    AccessibleFace& operator=(AccessibleFace&&) = delete;
    ~AccessibleFace()
    {
        if (m_face) m_delete(m_face);
    }

    QAccessibleInterface* operator->() const { return m_face; }

private:
    AccessibleFace(QAccessibleInterface* face, void (*destroy)(QAccessibleInterface*)) : m_face(face), m_delete(destroy) {}

    QAccessibleInterface* m_face;
    void (*m_delete)(QAccessibleInterface*);
};

class BV_EXPORT FacedAccessible : public QAccessibleInterface {
public:
    FacedAccessible(AccessibleFace face, std::unique_ptr<CalendarAccessSite> site);

    bool isValid() const override;
    QObject* object() const override { return m_face->object(); }
    QWindow* window() const override { return m_face->window(); }
    QAccessibleInterface* parent() const override { return m_face->parent(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return m_face->relations(match);
    }
    QRect rect() const override { return m_face->rect(); }
    QAccessible::Role role() const override { return m_face->role(); }
    QAccessible::State state() const override { return m_face->state(); }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override { return m_face->interface_cast(type); }

    CalendarAccessSite& site() const { return *m_site; }
    const Calendar* calendar() const { return m_site->calendar(); }

protected:
    // The face's own text, as the toolkit has it (an accessible name set on the widget, say).
    QString faceText(QAccessible::Text t) const { return m_face->text(t); }

private:
    AccessibleFace m_face;
    std::unique_ptr<CalendarAccessSite> m_site;
};

}  // namespace bv
