// The Qt Quick Controls items the Qt Quick host makes its widgets and dialog parts of, compiled
// once per QML engine from the few lines of QML below each kind; and access to attached
// properties (Accessible, LayoutMirroring) of any item, which QML resolves by its type names.
#pragma once

#include <QObject>
#include <QQmlProperty>

#include <array>
#include <memory>

#include "platform/export.h"

class QQmlComponent;
class QQmlEngine;
class QQuickItem;

namespace bv {

// HiddenTextBox: a text box placed where it is never seen (the calendar's focus box) needs no
// look, and is Qt Quick's plain TextInput rather than a Controls TextField.
enum class QuickPart { TextBox, DropDownList, PictureButton, DialogLabel, DialogButton, HiddenTextBox };

class BV_EXPORT QuickComponents : public QObject {
public:
    // The components of an engine, made on first use and owned by the engine.
    static QuickComponents& of(QQmlEngine& engine);

    // A new item of the kind, a child (as item and as object) of `parent`, not yet placed. When
    // the engine cannot make one (Qt Quick Controls is not installed, say) this throws an
    // AutomationError that says why.
    QQuickItem* create(QuickPart part, QQuickItem* parent);
    // An attached property of `object` by its QML name, such as "Accessible.name" or "ToolTip.text".
    QQmlProperty attached(QObject* object, const char* name);

private:
    explicit QuickComponents(QQmlEngine& engine);
    QQmlComponent& component(QuickPart part);

    QQmlEngine& m_engine;
    std::array<QQmlComponent*, 6> m_components{};  // children of this object
    QObject* m_importScope{};  // an object of a document that imports QtQuick
};

}  // namespace bv
