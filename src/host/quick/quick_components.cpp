#include "host/quick/quick_components.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <string>

#include "platform/automation_error.h"

namespace bv {

namespace {

constexpr int32_t kErrCannotCreate = 429;  // the platform's "cannot create object"

// The widgets show their tooltips as the platform does, after a pause under a still mouse (the
// tooltip made at the first hover, so that a calendar no one points at pays for none); their
// paddings are small, as the control's widgets are as tall as their text. The list turns with the
// wheel, as the platform's does.
constexpr const char* kSources[] = {
    R"(import QtQuick
import QtQuick.Controls
TextField {
    property string toolTipText
    hoverEnabled: true  // the tooltip needs the hover, whatever hover effects the platform shows
    onHoveredChanged: if (toolTipText !== "") { ToolTip.delay = 700; ToolTip.text = toolTipText; ToolTip.visible = hovered }
    topPadding: 0; bottomPadding: 0; leftPadding: 2; rightPadding: 2
    verticalAlignment: TextInput.AlignVCenter
})",
    R"(import QtQuick
import QtQuick.Controls
ComboBox {
    property string toolTipText
    hoverEnabled: true  // the tooltip needs the hover, whatever hover effects the platform shows
    onHoveredChanged: if (toolTipText !== "") { ToolTip.delay = 700; ToolTip.text = toolTipText; ToolTip.visible = hovered && !down }
    onDownChanged: if (down && toolTipText !== "") ToolTip.visible = false
    Accessible.name: displayText
    wheelEnabled: true
    topPadding: 0; bottomPadding: 0
})",
    R"(import QtQuick
import QtQuick.Controls
Button {
    property string toolTipText
    hoverEnabled: true  // the tooltip needs the hover, whatever hover effects the platform shows
    onHoveredChanged: if (toolTipText !== "") { ToolTip.delay = 700; ToolTip.text = toolTipText; ToolTip.visible = hovered }
    focusPolicy: Qt.TabFocus
    padding: 0
    // The host's picture takes its place; the style's own label is never made.
    contentItem: Item {}
})",
    R"(import QtQuick
import QtQuick.Controls
Label {
    color: "black"
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    verticalAlignment: Text.AlignTop
})",
    R"(import QtQuick
import QtQuick.Controls
Button {
})",
    R"(import QtQuick
TextInput {
    property string toolTipText
})",
};

}  // namespace

QuickComponents& QuickComponents::of(QQmlEngine& engine)
{
    if (auto* existing = engine.findChild<QuickComponents*>(QStringLiteral("brookvaleQuickComponents"),
                                                            Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    return *new QuickComponents(engine);
}

QuickComponents::QuickComponents(QQmlEngine& engine) : QObject(&engine), m_engine(engine)
{
    setObjectName(QStringLiteral("brookvaleQuickComponents"));
}

QQmlComponent& QuickComponents::component(QuickPart part)
{
    QQmlComponent*& made = m_components[static_cast<size_t>(part)];
    if (!made) {
        made = new QQmlComponent(&m_engine, this);
        made->setData(kSources[static_cast<size_t>(part)], QUrl(QStringLiteral("qrc:/brookvale/quick-host/widget.qml")));
    }
    return *made;
}

QQuickItem* QuickComponents::create(QuickPart part, QQuickItem* parent)
{
    QQmlComponent& source = component(part);
    QObject* object = source.isReady() ? source.beginCreate(m_engine.rootContext()) : nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        const std::string why = "Qt Quick Controls cannot make the control's widgets: " +
                                source.errorString().trimmed().toStdString();
        // Said here too: a control whose widgets cannot be made fails to be sited, and the
        // siting reports no more than that.
        qWarning("%s", why.c_str());
        throw AutomationError(kErrCannotCreate, kPlatformSource, why);
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(parent);
    item->setParentItem(parent);
    source.completeCreate();
    return item;
}

QQmlProperty QuickComponents::attached(QObject* object, const char* name)
{
    if (!m_importScope) {
        QQmlComponent scope(&m_engine);
        scope.setData("import QtQuick\nimport QtQuick.Controls\nQtObject {}",
                      QUrl(QStringLiteral("qrc:/brookvale/quick-host/attached-scope.qml")));
        m_importScope = scope.create();
        if (m_importScope) m_importScope->setParent(this);
    }
    return m_importScope ? QQmlProperty(object, QString::fromLatin1(name), qmlContext(m_importScope)) : QQmlProperty();
}

}  // namespace bv
