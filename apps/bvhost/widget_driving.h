// Child widgets of the container as a script's user reaches them: a pick from a drop-down list
// through its popup, a click on a check box, and what a script reads of any widget. Shared by the
// controls' widgets (Host) and those of property pages.
#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <Qt>

class QCheckBox;
class QComboBox;
class QWidget;

namespace bv {
class Widget;
}

namespace bv::bvhost {

// Opens the list with the mouse and picks entry `index` in its popup with Enter, so the list's
// activation reaches its owner; false when the list does not open for the user (hidden, locked
// or disabled). `index` must name an entry.
bool PickFromList(QComboBox& list, int index);

// One mouse click on the box's indicator; false when no user could click it (hidden, disabled).
bool ClickCheckBox(QCheckBox& box);

// A key pressed and released at `target`, as QTest::keyClick sends it; a handler of the press may
// close the control and delete the target, and then the release goes nowhere.
void ClickKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void ClickKey(QWidget* target, char character, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// {visible, enabled, left, top, width, height, locked, text, index, items, value}; `widget` is the
// contract's side of `qt`, nullptr for a Qt part that is none (a nested control, a frame button).
// text is a box's text, a list's selected entry or a caption; value a check box's 0, 1 or 2.
QJSValue DescribeWidget(QJSEngine& engine, const Widget* widget, const QWidget& qt);

}  // namespace bv::bvhost
