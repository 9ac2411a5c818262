#include "host/qt/qt_drop_down_list.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace bv {

bool IsSelectingInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<const QKeyEvent&>(event).key();
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    default:
        return false;
    }
}

QtDropDownList::QtDropDownList(std::string name, FontRef font, QWidget* parent)
    : QtWidget(std::move(name), std::move(font), parent)
{
    setEditable(false);
    installEventFilter(this);
    // The last of the two signals of a pick, so that Qt emits nothing more of a list whose control
    // a handler closed; Qt's popup still handles its key or click after it, so such a list is
    // deleted later (ControlHost).
    connect(this, &QComboBox::textActivated, this, [this] {
        const QPointer<QtDropDownList> alive(this);
        m_isReportingPick = true;
        RaiseWidgetEvent(onClick);
        if (alive) {
            m_isReportingPick = false;
        }
    });
}

void QtDropDownList::AddItem(const std::string& text)
{
    const bool wasEmpty = count() == 0;
    addItem(QString::fromStdString(text));
    // QComboBox selects the first item added; the platform's list keeps "no selection".
    if (wasEmpty) {
        setCurrentIndex(-1);
    }
    keepTextWhole();
}

QSize QtDropDownList::textExtent(const QFont& font) const
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    constexpr int kArrow = 16;  // the drop-down arrow beside the text
    return {widest + kArrow, metrics.height()};
}

std::string QtDropDownList::ItemText(int index) const
{
    if (index < 0 || index >= count()) {
        RaisePlatformError(kErrSubscriptOutOfRange);
    }
    return itemText(index).toStdString();
}

int32_t QtDropDownList::ItemData(int index) const
{
    if (index < 0 || index >= count()) {
        RaisePlatformError(kErrSubscriptOutOfRange);
    }
    return itemData(index).toInt();
}

void QtDropDownList::SetItemData(int index, int32_t data)
{
    if (index < 0 || index >= count()) {
        RaisePlatformError(kErrSubscriptOutOfRange);
    }
    setItemData(index, data);
}

void QtDropDownList::SetListIndex(int index)
{
    if (index < -1 || index >= count()) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
    if (index == currentIndex()) {
        return;
    }
    setCurrentIndex(index);
    RaiseWidgetEvent(onClick);
}

void QtDropDownList::SetLocked(bool locked)
{
    m_isLocked = locked;
    if (locked) {
        hidePopup();
    }
}

bool QtDropDownList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && m_isLocked && IsSelectingInput(*event)) {
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace bv
