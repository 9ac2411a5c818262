/*
 * Works real Qt widgets with simulated mouse clicks and keys instead of setting their values, so
 * their own handlers and signals run. The pick and the check box click first make sure the widget
 * can take the input, and handle pending events before returning, so that the script sees the
 * outcome. DescribeWidget only reads, joining what the container's widget and the Qt widget each
 * know into one script object.
 */
#include "widget_driving.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "host/dialog_services.h"
#include "host/property_page.h"
#include "host/widgets.h"

namespace bv::bvhost {

bool PickFromList(QComboBox& list, int index)
{
    // A hidden list cannot be clicked, and a locked or disabled one refuses the click and stays
    // closed.
    if (!list.isVisible()) {
        return false;
    }
    QTest::mouseClick(&list, Qt::LeftButton);
    QApplication::processEvents();
    if (!list.view()->isVisible()) {
        return false;
    }
    // The entry is looked up in the column and under the root that the list shows, which need not
    // be the model's first column or top level. Making it current does not choose it yet; the
    // Enter key below does.
    list.view()->setCurrentIndex(list.model()->index(index, list.modelColumn(), list.rootModelIndex()));
    ClickKey(list.view(), Qt::Key_Return);
    QApplication::processEvents();
    return true;
}

bool ClickCheckBox(QCheckBox& box)
{
    if (!box.isVisible() || !box.isEnabled()) {
        return false;
    }
    // On the indicator: the box's centre may lie past the end of a short caption.
    QStyleOptionButton option;
    // The style works out the indicator's place from the box's own size, state and font, so the
    // option has to be filled from the box first.
    option.initFrom(&box);
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    // A style that reports no indicator area leaves an empty rectangle, and the click then falls
    // on the middle of the box.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, indicator.isEmpty() ? box.rect().center() : indicator.center());
    QApplication::processEvents();
    return true;
}

namespace {

// Serves both overloads, since QTest takes a key code or a character. The QPointer turns null when
// Qt deletes the widget, so the second test catches a target destroyed by the press; a null target
// gets neither event.
template <class Key>
void ClickKeyAt(QWidget* target, Key key, Qt::KeyboardModifiers modifiers)
{
    const QPointer<QWidget> alive(target);
    if (alive) QTest::keyPress(alive, key, modifiers);
    if (alive) QTest::keyRelease(alive, key, modifiers);
}

}  // namespace

void ClickKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) { ClickKeyAt(target, key, modifiers); }

void ClickKey(QWidget* target, char character, Qt::KeyboardModifiers modifiers)
{
    ClickKeyAt(target, character, modifiers);
}

QJSValue DescribeWidget(QJSEngine& engine, const Widget* widget, const QWidget& qt)
{
    QJSValue info = engine.newObject();
    const QRect place = qt.geometry();
    // isHidden tells whether the Qt part itself was hidden, so a part whose parent is merely not
    // on screen yet still counts as visible.
    info.setProperty(QStringLiteral("visible"), widget ? widget->Visible() : !qt.isHidden());
    info.setProperty(QStringLiteral("enabled"), qt.isEnabled());
    info.setProperty(QStringLiteral("left"), widget ? widget->Left() : place.left());
    info.setProperty(QStringLiteral("top"), widget ? widget->Top() : place.top());
    info.setProperty(QStringLiteral("width"), widget ? widget->Width() : place.width());
    info.setProperty(QStringLiteral("height"), widget ? widget->Height() : place.height());
    // These defaults stand for whatever the kind of widget lacks, so a script finds the same
    // properties on each widget: index -1, value null, items an empty array.
    bool locked = false;
    QString text;
    int listIndex = -1;
    QJSValue value(QJSValue::NullValue);
    QJSValue items = engine.newArray();
    // A cast of a null widget gives null, so a plain Qt part falls through all the container's
    // kinds to the button test at the end.
    if (const auto* box = dynamic_cast<const TextBox*>(widget)) {
        locked = box->Locked();
        text = QString::fromStdString(box->Text());
    } else if (const auto* list = dynamic_cast<const DropDownList*>(widget)) {
        locked = list->Locked();
        listIndex = list->ListIndex();
        for (int i = 0; i < list->Count(); ++i) {
            items.setProperty(static_cast<quint32>(i), QString::fromStdString(list->ItemText(i)));
        }
        // With nothing selected the index is below zero and the text stays empty; with index 1 it
        // is the second entry's text.
        text = listIndex >= 0 ? QString::fromStdString(list->ItemText(listIndex)) : QString();
    } else if (const auto* button = dynamic_cast<const PictureButton*>(widget)) {
        // Replaces the Qt widget's answer set above with the picture button's own state.
        info.setProperty(QStringLiteral("enabled"), button->Enabled());
    } else if (const auto* check = dynamic_cast<const CheckBox*>(widget)) {
        text = QString::fromStdString(check->Caption());
        value = check->Value();
    } else if (const auto* label = dynamic_cast<const Label*>(widget)) {
        text = QString::fromStdString(label->Caption());
    } else if (const auto* frame = dynamic_cast<const Frame*>(widget)) {
        text = QString::fromStdString(frame->Caption());
    } else if (const auto* qtButton = qobject_cast<const QAbstractButton*>(&qt)) {
        // Qt returns the caption with its mnemonic mark, so a button shown as OK may read "&OK".
        text = qtButton->text();
    }
    info.setProperty(QStringLiteral("locked"), locked);
    info.setProperty(QStringLiteral("text"), text);
    info.setProperty(QStringLiteral("index"), listIndex);
    info.setProperty(QStringLiteral("items"), items);
    info.setProperty(QStringLiteral("value"), value);
    return info;
}

}  // namespace bv::bvhost
