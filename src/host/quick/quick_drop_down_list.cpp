/*
 * Shows a string list in a ComboBox, keeps one number per entry beside it, and reports picks as
 * the widget's click. Text and numbers sit in two parallel stores that grow and empty together, so
 * an index checked against one holds for the other. The selection is not cached: the ComboBox's
 * currentIndex is read whenever it is needed.
 */
#include "host/quick/quick_drop_down_list.h"

#include <QKeyEvent>

#include "host/qt/qt_drop_down_list.h"
#include "host/quick/signal_relay.h"

namespace bv {

QuickDropDownList::QuickDropDownList(std::string name, FontRef font, QQuickItem* comboBox)
    : QuickWidget(std::move(name), std::move(font), comboBox)
{
    comboBox->setProperty("textRole", QStringLiteral("display"));
    comboBox->setProperty("model", QVariant::fromValue<QObject*>(&m_entries));
    comboBox->setProperty("currentIndex", -1);
    // The user's pick, by the mouse or the keys.
    new SignalRelay(comboBox, SIGNAL(activated(int)), [this] { raise(onClick); });
}

void QuickDropDownList::AddItem(const std::string& text)
{
    // The count before the insertion is the new entry's row: with two entries present it is 2.
    const int row = m_entries.rowCount();
    const int selected = ListIndex();
    m_entries.insertRows(row, 1);
    m_entries.setData(m_entries.index(row), QString::fromStdString(text));
    m_data.push_back(0);
    // The ComboBox selects the first entry added; the platform's list keeps "no selection".
    if (item() && ListIndex() != selected) item()->setProperty("currentIndex", selected);
}

void QuickDropDownList::Clear()
{
    m_entries.setStringList({});
    m_data.clear();
    if (item()) item()->setProperty("currentIndex", -1);
}

void QuickDropDownList::checkIndex(int index) const
{
    // Callers index the two stores right after this check, with no test of their own.
    if (index < 0 || index >= Count()) RaisePlatformError(kErrSubscriptOutOfRange);
}

std::string QuickDropDownList::ItemText(int index) const
{
    checkIndex(index);
    return m_entries.data(m_entries.index(index)).toString().toStdString();
}

int32_t QuickDropDownList::ItemData(int index) const
{
    checkIndex(index);
    return m_data[static_cast<size_t>(index)];
}

void QuickDropDownList::SetItemData(int index, int32_t data)
{
    checkIndex(index);
    m_data[static_cast<size_t>(index)] = data;
}

int QuickDropDownList::ListIndex() const { return item() ? item()->property("currentIndex").toInt() : -1; }

void QuickDropDownList::SetListIndex(int index)
{
    // -1 is accepted and clears the selection; with three entries, -1 to 2 pass.
    if (index < -1 || index >= Count()) RaisePlatformError(kErrInvalidPropertyValue);
    if (index == ListIndex()) return;
    if (item()) item()->setProperty("currentIndex", index);
    // Comes last, because a click handler may close the control and this widget with it.
    RaiseWidgetEvent(onClick);
}

void QuickDropDownList::SetLocked(bool locked)
{
    m_isLocked = locked;
    if (locked) closePopup();
}

void QuickDropDownList::closePopup()
{
    if (!item()) return;
    if (QObject* popup = item()->property("popup").value<QObject*>()) QMetaObject::invokeMethod(popup, "close");
}

// Only input events pass through here, so SetListIndex still works while locked.
bool QuickDropDownList::filterItemEvent(QEvent* event) { return m_isLocked && IsSelectingInput(*event); }

}  // namespace bv
