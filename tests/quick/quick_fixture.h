// A Calendar of the QML module Brookvale.Calendar in a real QQuickView on the offscreen platform,
// loaded by Qt's own QML engine from the build's import folder, beside the helpers that compare
// it with brookvale::CalendarWidget.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>
#include <string>

#include "calendaritem.h"
#include "control/calendar.h"
#include "host/qt/sited_object.h"
#include "host/quick/quick_control_host.h"
#include "host/quick/site_item.h"

namespace bv::test {

// The QML of an Item holding one Calendar, id `calendar`, at its top-left; `settings` are more
// lines of the Calendar's body (properties, handlers).
inline QByteArray CalendarDocument(const QByteArray& settings, QSize size = {232, 176})
{
    return "import QtQuick\nimport Brookvale.Calendar\nItem {\n width: " + QByteArray::number(size.width()) +
           "; height: " + QByteArray::number(size.height()) + "\n property alias calendar: calendar\n Calendar {\n  id: calendar\n  width: parent.width; height: parent.height\n" +
           settings + "\n }\n}\n";
}

class QuickCalendarView {
public:
    // Shows the document's root in a view of its size, or of `viewSize`; fails the test when
    // QML refuses it.
    explicit QuickCalendarView(const QByteArray& document, QSize viewSize = {})
    {
        m_view.engine()->addImportPath(QStringLiteral(BROOKVALE_QML_IMPORT_DIR));
        QQmlComponent component(m_view.engine());
        component.setData(document, QUrl(QStringLiteral("file:///quick-test.qml")));
        m_root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!m_root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        m_root->setParentItem(m_view.contentItem());
        m_view.resize(viewSize.isValid() ? viewSize : m_root->size().toSize());
        m_view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_view));
        m_view.requestActivate();
        QApplication::processEvents();
    }
    ~QuickCalendarView() { m_root.reset(); }

    bool isLoaded() const { return m_root != nullptr; }
    QQuickView& view() { return m_view; }
    QQuickItem& root() { return *m_root; }
    brookvale::CalendarItem& item() { return *m_root->property("calendar").value<brookvale::CalendarItem*>(); }
    QuickControlHost& host() { return item().controlHost(); }
    Calendar& control() { return dynamic_cast<Calendar&>(SitedObject::Of(host().control())->Callbacks()); }
    QQuickItem* part(const char* name) { return host().quickItem(name); }
    // The window as Qt Quick renders it, in device pixels.
    QImage grab()
    {
        QApplication::processEvents();
        return m_view.grabWindow().convertToFormat(QImage::Format_RGB32);
    }

private:
    QQuickView m_view;
    std::unique_ptr<QQuickItem> m_root;
};

// Where two pictures of the same size first differ inside `area` (device pixels), or "" when
// they are the same there.
inline std::string FirstDifference(const QImage& a, const QImage& b, const QRect& area)
{
    if (a.size() != b.size()) {
        return "sizes " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                       QColor(a.pixel(x, y)).name().toStdString() + " and " + QColor(b.pixel(x, y)).name().toStdString();
            }
        }
    }
    return {};
}

}  // namespace bv::test
