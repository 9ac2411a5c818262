// The container's property-page frame as a script drives it (Host.propertyPages): the frame shown
// without a modal loop, so the script goes on, and its pages' inputs worked as a user works them:
// check boxes clicked, list entries picked through the popup, Apply pressed. The page's preview
// calendar is an object of the script's like any other, by late binding.
#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/date_services.h"
#include "host/qt/property_page_frame.h"
#include "host/server_exports.h"

class QWidget;

namespace bv {
class Widget;
}

namespace bv::bvhost {

class ScriptSession;

class PropertyPagesDriver : public QObject {
    Q_OBJECT

public:
    struct Opening {
        std::string controlName;          // the frame's title is "<name> Properties"
        std::vector<IDispatch*> objects;  // the selection, index 0 first
        DateServices dates;               // as the first control sees them
        QtPageSite::ClassObjectGetter classObjects{&DllGetClassObject};  // of the objects' library
    };

    // Shows the frame; AutomationError when a page fails to load.
    PropertyPagesDriver(ScriptSession& session, const Opening& opening);
    ~PropertyPagesDriver() override;

    // The nested preview calendar of the pages, nullptr when they have none; valid until Close.
    IDispatch* PreviewDispatch() const;
    // Its form, whose dialogs the script answers too.
    QWidget* PreviewForm() const;
    void SetPreviewId(int id) { m_previewId = id; }

    // Releases the preview and closes the frame without applying; later calls fail.
    void Close();

    // False when no user could click the box (hidden, disabled).
    Q_INVOKABLE QJSValue check(const QString& name, double value);
    // False when the list does not open for the user.
    Q_INVOKABLE QJSValue pick(const QString& name, double index);
    // Presses Apply; false when it is disabled, with nothing to apply.
    Q_INVOKABLE QJSValue apply();
    Q_INVOKABLE QJSValue changed();
    Q_INVOKABLE QJSValue widget(const QString& name);
    Q_INVOKABLE QJSValue preview();
    Q_INVOKABLE QJSValue close();

private:
    struct Part {
        int tab = -1;  // of a page's part; -1 for one of the frame's own buttons
        Widget* widget = nullptr;
        QWidget* qt = nullptr;
    };

    PropertyPageFrame& Frame() const;
    // A part of the pages in tab order, else a frame button; error 5 when there is none.
    Part PartOf(const QString& name) const;
    // The user turns to the part's page first, as its widgets show only there.
    void ShowTabOf(const Part& part);

    ScriptSession& m_session;
    std::unique_ptr<PropertyPageFrame> m_frame;
    int m_previewId = 0;
};

}  // namespace bv::bvhost
